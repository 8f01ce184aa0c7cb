#ifndef CFG2XCF_TESTS_SUPPORT_PLAYLISTWINDOWLEGACY_H_
#define CFG2XCF_TESTS_SUPPORT_PLAYLISTWINDOWLEGACY_H_

#include <cstdint>
#include <string>
#include <vector>

#include "support/LegacyBytes.h"

// One column entry as a legacy preset holds it: caption, then width, then
// alignment code.
struct LegacyColumn {
  std::string name;
  int32_t width;
  int32_t align;
};

// The 29 columns of a preset the client made with its default settings.
std::vector<LegacyColumn> DefaultLegacyColumns();

// Appends one column entry to `bytes`.
LegacyBytes& AppendColumn(LegacyBytes& bytes, const LegacyColumn& column);

// The fields of a legacy playlist window preset file, holding the values of
// a preset with the client's default settings. Bytes() lays them out as the
// file does; Head() and AppendTail() give the parts around the three counted
// lists, for files whose lists are written by hand.
struct PlaylistWindowLegacy {
  // The signature and the fields up to `inactivonly`, in file order.
  LegacyBytes Head() const;
  // The column entries, visible column indices and sort keys, each counted.
  LegacyBytes& AppendLists(LegacyBytes& bytes) const;
  // The fields after the sort keys, from `showbackgroundimage` on.
  LegacyBytes& AppendTail(LegacyBytes& bytes) const;
  // The whole file.
  std::string Bytes() const;

  std::string currentlist = "default.playlist";
  std::string lists;
  std::string add;
  std::string backimages;
  uint8_t autoload = 1;
  uint8_t autosave = 1;
  uint8_t saveconfigonclose = 1;
  uint8_t listfollowsprogress = 1;
  uint8_t reversesort = 0;
  uint8_t autosort = 0;
  uint8_t openwindow = 1;
  uint8_t alwaysontop = 0;
  uint8_t hidecaption = 0;
  uint8_t hidefromtaskbar = 0;
  int32_t fontheight = 80;
  int32_t fontweight = 0;
  uint8_t fontitalic = 0;
  uint8_t fontunderline = 0;
  uint8_t fontstrikeout = 0;
  std::string fontfacename = "MS Sans Serif";
  std::string backgroundimagename;
  std::string title;
  int32_t colormode = 0;
  uint32_t normalbackcolor = 0x000000;
  uint32_t normaltextcolor = 0xE6E6E6;
  uint32_t playingtextcolor = 0xE6E6E6;
  uint32_t playingbackcolor = 0x646464;
  uint32_t selectedtextcolor = 0xFFFFFF;
  uint32_t selectedbackcolor = 0x500000;
  uint8_t showhgrid = 0;
  uint8_t showvgrid = 0;
  uint8_t bubblecomplete = 1;
  float opacity = 0.0f;
  uint8_t inactivonly = 0;
  std::vector<LegacyColumn> fields = DefaultLegacyColumns();
  std::vector<int32_t> columns = {6, 21, 5, 23};
  std::vector<int32_t> sorthierarchy = {16, 6, 23};
  uint8_t showbackgroundimage = 0;
  char shortcut = 0;
  uint32_t gridcolor = 0xE6E6E6;
  uint8_t stickyroot = 0;
  uint32_t sublisttextcolor = 0xE6E6E6;
  uint32_t sublistbackcolor = 0x005000;
};

#endif  // CFG2XCF_TESTS_SUPPORT_PLAYLISTWINDOWLEGACY_H_
