#ifndef CFG2XCF_CLIENTCONFIG_CLIENTCONFIG_H_
#define CFG2XCF_CLIENTCONFIG_CLIENTCONFIG_H_

#include <cstdint>
#include <string>

#include "clientconfig/ClientConfigEntries.h"
#include "clientconfig/VisualisationSettings.h"
#include "platform/AtomicStore.h"
#include "platform/Platform.h"
#include "util/LegacyStream.h"
#include "util/LockedList.h"
#include "util/String.h"

// The bytes every legacy client configuration begins with.
constexpr char kClientConfigSignature[] = "JARVUICFG1001";

// The main configuration of the player client, and its converter from the
// legacy "jarvui.cfg" to the document jarvui.xcf.
//
// Fields bear the names of the document's elements and attributes that
// carry them; modified, configdir and rawblock are in no document. Bools
// are one byte, stored as read (any non-zero byte is true) and written "1"
// or "0". The lists own their items; items enter them only at the tail, so
// list order is file order.
//
//   ClientConfig config;  // every default
//   if (config.LoadLegacy(nullptr) && config.SaveXml(nullptr)) ... delete the legacy file ...
class ClientConfig {
 public:
  ClientConfig();
  ClientConfig(const ClientConfig&) = delete;
  ClientConfig& operator=(const ClientConfig&) = delete;

  // Gives every field its default, except layoutname, themename, configdir,
  // convertchars, lastprimarylistname, rawblock, activereverb and the eight
  // lists, which keep what they hold; then resets the five plug-in records.
  void Reset();

  // Reads the legacy file `legacyName` (null: "jarvui.cfg", relative to the
  // current directory) over the fields. False when the file cannot be
  // opened, lacks the signature (the model is then untouched), or memory ran
  // out for a list item, a read failed or another program wrote or replaced
  // the file while it was read (kChangedWhileRead; what was read stays). A
  // file cut short reads true: the fields after its end keep their values.
  // `*read` (when given) tells how it went, and on true which file was read.
  // Never throws.
  bool LoadLegacy(const char* legacyName, LegacyRead* read = nullptr);

  // Stores the document for `legacyName` (null: "jarvui.cfg") under its name
  // with ".xcf" in place of every ".cfg", written while configdir is the
  // current directory (when it can be entered; see StoreDocument). Without
  // a `group`, true only when the whole document is durably stored; with
  // one, its file joins the group, which SaveXml then commits, so that the
  // file is closed before configdir is left: true when it joined, and the
  // group's result for it says whether it was stored; the caller syncs the
  // folder. False for a name without ".cfg" (nothing is written) and for
  // any error. Clears modified once the document is stored or joined.
  // `*stored` (when given) tells how storing went, once it was tried. Never
  // throws.
  bool SaveXml(const char* legacyName, platform::StoreGroup* group = nullptr,
               platform::StoreResult* stored = nullptr);

  // Sets `*document` to the bytes SaveXml stores for the model as it is now,
  // CR LF line ends included, without storing anything or changing a field.
  // False, leaving `*document` as it was, when memory runs out. Never throws.
  bool BuildXml(std::string* document) const;

  uint8_t modified;  // unsaved changes; nothing here sets it
  uint8_t autosaveconfigonexit;
  uint8_t advancedsearch;
  uint8_t advancedcustomization;
  String layoutname;
  String themename;
  String skinname;
  String layoutdir;
  String presetsdir;
  String skindir;
  String configdir;  // current while the document is stored; empty in a conversion
  String filenamepattern;
  int32_t pattern_mode;
  uint8_t rawblock[28] = {};  // carried from the legacy file, never interpreted
  int32_t onstartup;
  int32_t stickyness;
  uint8_t relativepaths;
  uint8_t assigndefaultduration;
  uint8_t storevolume;
  uint8_t overwritevolume;
  uint8_t restorevolume;
  uint8_t restoreplaylistsviews;
  uint8_t recordplaylist;
  uint8_t playsubsongs;
  uint8_t randomplay;
  uint8_t randomsubsong;
  int32_t repeatmode;
  int32_t sortmode;
  uint8_t removeunidentified;
  uint8_t removecorrupt;
  uint8_t removeunloadable;
  uint8_t autoevaluate;
  uint8_t lowercasesongname;
  uint8_t uppercasefirstletter;
  uint8_t stripleadingspaces;
  String convertchars;
  int32_t stoponnumerrors;
  int32_t calcnumetas;
  int32_t baserepeat;
  int32_t column[4];
  int32_t relation[4];
  int32_t usage[3];
  int32_t resultmode;
  int32_t rangemode;
  int32_t matchmode;
  uint8_t casesensitive;
  int32_t x;
  int32_t y;
  LockedList<PatternEntry> pattern1;
  LockedList<PatternEntry> pattern2;
  LockedList<PatternEntry> pattern3;
  LockedList<PatternEntry> pattern4;
  uint8_t forceifhung;
  uint8_t forceshutdown;
  uint8_t respectplaylists;
  uint8_t respectminutes;
  uint8_t respectsongends;
  uint8_t warn;
  int32_t numseconds;
  int32_t numminutes;
  int32_t numsongends;
  int32_t numplaylists;
  int32_t shutdownmode;
  LockedList<RecentEntry> recentplaylist;
  LockedList<RecentEntry> recentfile;
  // Position in `equalizer` of the selected preset; none when out of range.
  int32_t activeequalizer;
  LockedList<EqualizerPreset> equalizer;
  // Position in `reverb` of the selected preset; none when out of range.
  int32_t activereverb = 0;
  LockedList<ReverbPreset> reverb;
  uint8_t warnremovenode;
  uint8_t warn_removesublists;
  uint8_t warnreevaluate;
  uint8_t abbreviatenumbers;
  WaveScopeSettings wavescope;
  LevelMeterSettings levelmeter;
  FrequencyScopeSettings frequencyscope;
  SonogramSettings sonogram;
  StereoScopeSettings stereoscope;
  String lastprimarylistname;
  uint8_t createsublistsfordirectories;
  uint8_t createsublistsforarchives;
  uint8_t createsublistsforsubsongs;
  uint8_t createsublistsforcuesheets;
  uint8_t infodumpactive;
  String infodumpfilename;
  String infodumptemplate;
  int32_t backlog;
  String traytemplate;
  int32_t configwindowposition[4];  // four integers in stored order

 private:
  // Adds the whole document to `writer`, which holds nothing yet: the one
  // description of the document, for BuildXml and SaveXml alike. Throws
  // std::bad_alloc when memory runs out.
  void AddDocument(XmlWriter* writer) const;
};

#endif  // CFG2XCF_CLIENTCONFIG_CLIENTCONFIG_H_
