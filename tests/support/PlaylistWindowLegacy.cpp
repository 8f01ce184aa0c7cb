/*
 * Serializes a playlist window preset to the legacy byte layout. Head() starts a LegacyBytes with
 * the raw signature and the settings up to `inactivonly`, AppendLists() adds the three counted
 * lists, and AppendTail() adds the settings after them. Bytes() chains the three in that order;
 * the parts work on one LegacyBytes, so a test can write its own lists between Head() and
 * AppendTail().
 */
#include "support/PlaylistWindowLegacy.h"

std::vector<LegacyColumn> DefaultLegacyColumns() {
  return {
      {"Album", 110, 0},       {"Artist", 110, 0},      {"Channels", 35, 1},
      {"Comment", 110, 0},     {"Copyright", 220, 0},   {"Duration", 50, 1},
      {"Filename", 150, 0},    {"Filesize", 80, 1},     {"Format", 110, 0},
      {"Frequency", 80, 1},    {"Full Path", 250, 0},   {"Genre", 110, 0},
      {"Homepage", 110, 0},    {"Last Played", 140, 1}, {"Location", 110, 0},
      {"Track No", 50, 1},     {"Path", 150, 0},        {"Rating", 50, 1},
      {"Realsize", 80, 1},     {"Releasedate", 100, 0}, {"Resolution", 60, 1},
      {"Songname", 220, 0},    {"Songs", 40, 1},        {"Time Played", 60, 1},
      {"Times Played", 40, 1}, {"Volume", 50, 1},       {"Song No.", 40, 1},
      {"T.Start", 80, 1},      {"T.End", 80, 1},
  };
}

// Field order must match the reader: caption, width, then alignment code.
LegacyBytes& AppendColumn(LegacyBytes& bytes, const LegacyColumn& column) {
  return bytes.Text(column.name).Int32(column.width).Int32(column.align);
}

LegacyBytes PlaylistWindowLegacy::Head() const {
  LegacyBytes bytes;
  // The signature goes in with Raw, not Text, so no count precedes it; the fields after it follow
  // the file order exactly, and moving one shifts every later field.
  bytes.Raw("JARVCLIENTCONTROL_PLAYLIST11")
      .Text(currentlist)
      .Text(lists)
      .Text(add)
      .Text(backimages)
      .Flag(autoload)
      .Flag(autosave)
      .Flag(saveconfigonclose)
      .Flag(listfollowsprogress)
      .Flag(reversesort)
      .Flag(autosort)
      .Flag(openwindow)
      .Flag(alwaysontop)
      .Flag(hidecaption)
      .Flag(hidefromtaskbar)
      .Int32(fontheight)
      .Int32(fontweight)
      .Flag(fontitalic)
      .Flag(fontunderline)
      .Flag(fontstrikeout)
      .Text(fontfacename)
      .Text(backgroundimagename)
      .Text(title)
      .Int32(colormode)
      .UInt32(normalbackcolor)
      .UInt32(normaltextcolor)
      .UInt32(playingtextcolor)
      .UInt32(playingbackcolor)
      .UInt32(selectedtextcolor)
      .UInt32(selectedbackcolor)
      .Flag(showhgrid)
      .Flag(showvgrid)
      .Flag(bubblecomplete)
      .Float(opacity)
      .Flag(inactivonly);
  return bytes;
}

LegacyBytes& PlaylistWindowLegacy::AppendLists(LegacyBytes& bytes) const {
  // Each list is preceded by its Int32 count: the default columns give 4, then 6, 21, 5, 23.
  bytes.Int32(static_cast<int32_t>(fields.size()));
  for (const LegacyColumn& column : fields) AppendColumn(bytes, column);
  bytes.Int32(static_cast<int32_t>(columns.size()));
  for (const int32_t index : columns) bytes.Int32(index);
  bytes.Int32(static_cast<int32_t>(sorthierarchy.size()));
  for (const int32_t index : sorthierarchy) bytes.Int32(index);
  return bytes;
}

LegacyBytes& PlaylistWindowLegacy::AppendTail(LegacyBytes& bytes) const {
  return bytes.Flag(showbackgroundimage)
      .Flag(static_cast<uint8_t>(shortcut))
      .UInt32(gridcolor)
      .Flag(stickyroot)
      .UInt32(sublisttextcolor)
      .UInt32(sublistbackcolor);
}

std::string PlaylistWindowLegacy::Bytes() const {
  // Head, lists, tail: the same order a hand-written file must keep.
  LegacyBytes bytes = Head();
  AppendLists(bytes);
  AppendTail(bytes);
  return bytes.bytes();
}
