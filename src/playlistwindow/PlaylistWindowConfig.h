#ifndef CFG2XCF_PLAYLISTWINDOW_PLAYLISTWINDOWCONFIG_H_
#define CFG2XCF_PLAYLISTWINDOW_PLAYLISTWINDOWCONFIG_H_

#include <cstdint>
#include <string>

#include "platform/AtomicStore.h"
#include "platform/Platform.h"
#include "playlistwindow/ColumnDef.h"
#include "playlistwindow/ColumnIndex.h"
#include "util/LegacyStream.h"
#include "util/PtrArray.h"
#include "util/String.h"

class XmlWriter;

// The bytes every legacy playlist window preset begins with.
constexpr char kPresetSignature[] = "JARVCLIENTCONTROL_PLAYLIST11";

// One playlist window preset of the player client and its converter: the
// window's paths, flags, font, colours, opacity and column layout, read from
// a legacy preset file by LoadLegacy and written as XML by SaveXml.
//
//   PlaylistWindowConfig preset;  // every default
//   if (preset.LoadLegacy("rock.cfg") && preset.SaveXml("rock.cfg")) ... rock.xcf stored ...
//
// Flags are one byte each, 0 false and any other value true, kept exactly
// as read. Colours hold red in bits 0-7, green in 8-15, blue in 16-23; bits
// 24-31 are kept and copied but never written. The preset owns its texts,
// its arrays and their elements. Arrays that hold equal elements may share
// them until one of them changes (PtrArray::Share): the saved arrays share
// the live ones' after a read, and a new preset's arrays the default ones of
// every new preset; what a preset holds looks the same either way, but
// read its arrays through const references to keep them shared. Presets
// are made, used and destroyed on one thread.
class PlaylistWindowConfig {
 public:
  // Without a source every field takes its default (see the .cpp for the
  // default column table, which every new preset shares); with one, every
  // field is copied from it as by CopyFrom. Throws std::bad_alloc when
  // memory runs out.
  explicit PlaylistWindowConfig(const PlaylistWindowConfig* source = nullptr);
  PlaylistWindowConfig(const PlaylistWindowConfig&) = delete;
  PlaylistWindowConfig& operator=(const PlaylistWindowConfig&) = delete;

  // Makes every field, the state flags and the saved arrays included, a copy
  // of `source`'s; each array gets new elements. Throws std::bad_alloc when
  // memory runs out, leaving the preset partly copied. For a preset made
  // from another (see the constructor); the converter itself never copies a
  // preset.
  PlaylistWindowConfig& CopyFrom(const PlaylistWindowConfig& source);

  // Reads the legacy preset `legacyName` (relative to the current
  // directory) into this preset, overwriting only the fields the file
  // reaches. False, with the preset untouched, when the file cannot be
  // opened or does not begin with the preset signature; false, keeping what
  // was read, when memory runs out, a read fails or another program wrote
  // or replaced the file while it was read (kChangedWhileRead). A file cut
  // short still gives true. `*read` (when given) tells how it went, and on
  // true which file was read. The file is closed on return. Throws nothing.
  bool LoadLegacy(const char* legacyName, LegacyRead* read = nullptr);

  // Stores the preset as the XML file named after `legacyName` with every
  // ".cfg" replaced by ".xcf" (see StoreDocument). Without a `group`, true
  // only when the whole document is durably stored; with one, true when its
  // file, written in full, joined the group, which stores it when it
  // commits. False, writing nothing, for a name holding no ".cfg". Raises
  // `opacity` to its floor; clears `modified` when stored or joined.
  // `*stored` (when given) tells how storing went, once it was tried.
  // Throws nothing.
  bool SaveXml(const char* legacyName, platform::StoreGroup* group = nullptr,
               platform::StoreResult* stored = nullptr);

  // Sets `*document` to the bytes SaveXml would store, CR LF line ends
  // included, without storing anything. Raises `opacity` to its floor as
  // SaveXml does, and changes nothing else (`modified` stays). False,
  // leaving `*document` as it was, when memory runs out. Throws nothing.
  bool BuildXml(std::string* document);

  uint8_t modified = 0;   // unsaved changes; nothing in the converter sets it
  uint8_t extraflag = 0;  // second state flag; only copied
  uint8_t autoload = 0;
  uint8_t autosave = 0;
  uint8_t saveconfigonclose = 0;
  String currentlist;
  String lists;
  String add;
  String backimages;
  String title;
  uint8_t listfollowsprogress = 0;
  uint8_t reversesort = 0;
  uint8_t autosort = 0;
  uint8_t openwindow = 0;
  uint8_t alwaysontop = 0;
  uint8_t hidecaption = 0;
  uint8_t hidefromtaskbar = 0;
  int32_t colormode = 0;
  int32_t fontheight = 0;
  int32_t fontweight = 0;
  uint8_t fontitalic = 0;
  uint8_t fontunderline = 0;
  uint8_t fontstrikeout = 0;
  String fontfacename;
  uint32_t normalbackcolor = 0;
  uint32_t normaltextcolor = 0;
  uint32_t playingtextcolor = 0;
  uint32_t playingbackcolor = 0;
  uint32_t selectedtextcolor = 0;
  uint32_t selectedbackcolor = 0;
  uint32_t sublisttextcolor = 0;
  uint32_t sublistbackcolor = 0;
  uint32_t gridcolor = 0;
  String backgroundimagename;
  uint8_t showbackgroundimage = 0;
  uint8_t showhgrid = 0;
  uint8_t showvgrid = 0;
  uint8_t bubblecomplete = 0;
  // Never below kOpacityFloor once read or written; a value that is not a
  // number is kept as it is.
  float opacity = 0.0f;
  uint8_t inactivonly = 0;
  char shortcut = 0;  // a zero byte: no shortcut
  uint8_t stickyroot = 0;
  // Every slot holds an element. The indices in `columns` (visible columns)
  // and `sorthierarchy` (sort keys) point into `fields` but are carried as
  // plain numbers, never checked against its length.
  PtrArray<ColumnDef> fields;
  PtrArray<ColumnIndex> columns;
  PtrArray<ColumnIndex> sorthierarchy;
  // Copies of the three arrays as they were when the preset was made or
  // read, with their flag; never written. Shared with the live arrays (see
  // above) until either changes.
  uint8_t savedflag = 0;
  PtrArray<ColumnDef> savedfields;
  PtrArray<ColumnIndex> savedcolumns;
  PtrArray<ColumnIndex> savedsorthierarchy;

  // The lowest opacity a preset keeps.
  static constexpr float kOpacityFloor = 0.2f;
  // The built-in columns: a new preset's `fields`, and the first column
  // entries of a legacy file, in the order of the column indices.
  static constexpr uint32_t kBuiltInColumnCount = 29;

 private:
  void SetDefaults();
  // Raises an opacity below kOpacityFloor to it; a value that is not a
  // number compares false and stays.
  void ApplyOpacityFloor();
  // Makes the saved arrays copies of the live ones, sharing their elements,
  // and clears savedflag.
  void SaveArrays();
  // Adds the whole document to `writer`, which holds nothing yet: the one
  // description of the document, for BuildXml and SaveXml alike, which
  // raise the opacity to its floor first. Reads the arrays through const,
  // so that shared ones stay shared (see PtrArray::Share). Throws
  // std::bad_alloc.
  void AddDocument(XmlWriter* writer) const;
};

#endif  // CFG2XCF_PLAYLISTWINDOW_PLAYLISTWINDOWCONFIG_H_
