#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "PresetFixtures.h"
#include "playlistwindow/PlaylistWindowConfig.h"
#include "support/ExhaustedMemory.h"
#include "support/LegacyBytes.h"
#include "support/PlaylistWindowLegacy.h"
#include "support/TempFolder.h"
#include "support/XmlLint.h"

namespace {

namespace fs = std::filesystem;

constexpr char kSignature[] = "JARVCLIENTCONTROL_PLAYLIST11";

// The "fields" element for `columns`, in the document's attribute order.
std::string FieldsElement(const std::vector<LegacyColumn>& columns) {
  if (columns.empty()) return Lines({" <fields/>"});
  std::string text = Lines({" <fields>"});
  for (const LegacyColumn& c : columns) {
    text += Lines({"  <field name=\"" + c.name + "\" width=\"" + std::to_string(c.width) +
                   "\" align=\"" + std::to_string(c.align) + "\"/>"});
  }
  return text + Lines({" </fields>"});
}

const std::string kNoIndices =
    Lines({" <columns/>", " <sorthierarchy/>", "</JarvPlayerClientWindowConfig>"});

class PlaylistWindowReaderTest : public ::testing::Test {
 protected:
  TempFolder folder_;
};

TEST_F(PlaylistWindowReaderTest, SignatureAloneEmptiesTheLists) {
  PlaylistWindowConfig preset;
  preset.modified = 1;
  ASSERT_TRUE(LoadBytes(&preset, kSignature));
  EXPECT_EQ(preset.modified, 0);
  EXPECT_EQ(preset.savedfields.count, 0u);
  EXPECT_EQ(preset.savedcolumns.count, 0u);
  EXPECT_EQ(preset.savedsorthierarchy.count, 0u);
  EXPECT_EQ(SavedDocument(&preset), EmptyListsDocument());
}

TEST_F(PlaylistWindowReaderTest, NoPresetLeavesEveryDefault) {
  const std::string valid = PlaylistWindowLegacy().Bytes();
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"empty file", ""},
      {"signature cut short", std::string(kSignature).substr(0, 27)},
      {"first byte differs", "K" + valid.substr(1)},
      {"last signature byte differs", valid.substr(0, 27) + "2" + valid.substr(28)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlaylistWindowConfig preset;
    preset.modified = 1;
    EXPECT_FALSE(LoadBytes(&preset, c.bytes));
    EXPECT_EQ(preset.modified, 1);
    EXPECT_EQ(SavedDocument(&preset), DefaultDocument());
  }
  fs::create_directory("folder.cfg");
  PlaylistWindowConfig preset;
  EXPECT_FALSE(preset.LoadLegacy("missing.cfg"));
  EXPECT_FALSE(preset.LoadLegacy("folder.cfg"));
  EXPECT_FALSE(fs::exists("missing.cfg"));
  EXPECT_EQ(SavedDocument(&preset), DefaultDocument());
}

TEST_F(PlaylistWindowReaderTest, CompletePresetGivesItsDocument) {
  const std::string bytes = CompleteLegacyPreset().Bytes();
  PlaylistWindowConfig preset;
  preset.savedflag = 1;
  ASSERT_TRUE(LoadBytes(&preset, bytes + "bytes after the last field are ignored"));
  EXPECT_EQ(preset.savedflag, 0);
  ASSERT_EQ(preset.savedfields.count, 3u);
  EXPECT_STREQ(preset.savedfields.GetAt(2)->name.GetText(), "Bitrate");
  EXPECT_EQ(preset.savedfields.GetAt(2)->width, 55);
  EXPECT_EQ(preset.savedcolumns.count, 2u);
  EXPECT_EQ(*preset.savedcolumns.GetAt(0), 2);
  EXPECT_EQ(preset.savedsorthierarchy.count, 2u);
  EXPECT_EQ(*preset.savedsorthierarchy.GetAt(1), 2);

  const std::string document = SavedDocument(&preset);
  preset.savedfields.GetAt(2)->width = 1;  // the live column stays as read
  EXPECT_EQ(SavedDocument(&preset), document);
  EXPECT_EQ(document, CompleteDocument());
  ExpectWellFormedXml(document);
}

// Flags keep the file's byte; each byte goes to its own field.
TEST_F(PlaylistWindowReaderTest, FlagsKeepTheirBytes) {
  using L = PlaylistWindowLegacy;
  using P = PlaylistWindowConfig;
  struct Flag {
    uint8_t L::*legacy;
    uint8_t P::*model;
  };
  const Flag flags[] = {
      {&L::autoload, &P::autoload},
      {&L::autosave, &P::autosave},
      {&L::saveconfigonclose, &P::saveconfigonclose},
      {&L::listfollowsprogress, &P::listfollowsprogress},
      {&L::reversesort, &P::reversesort},
      {&L::autosort, &P::autosort},
      {&L::openwindow, &P::openwindow},
      {&L::alwaysontop, &P::alwaysontop},
      {&L::hidecaption, &P::hidecaption},
      {&L::hidefromtaskbar, &P::hidefromtaskbar},
      {&L::fontitalic, &P::fontitalic},
      {&L::fontunderline, &P::fontunderline},
      {&L::fontstrikeout, &P::fontstrikeout},
      {&L::showhgrid, &P::showhgrid},
      {&L::showvgrid, &P::showvgrid},
      {&L::bubblecomplete, &P::bubblecomplete},
      {&L::inactivonly, &P::inactivonly},
      {&L::showbackgroundimage, &P::showbackgroundimage},
      {&L::stickyroot, &P::stickyroot},
  };
  PlaylistWindowLegacy legacy;
  uint8_t byte = 0x80;
  for (const Flag& flag : flags) legacy.*flag.legacy = byte++;
  legacy.shortcut = '\xFE';
  PlaylistWindowConfig preset;
  ASSERT_TRUE(LoadBytes(&preset, legacy.Bytes()));
  byte = 0x80;
  for (const Flag& flag : flags) EXPECT_EQ(preset.*flag.model, byte++);
  EXPECT_EQ(preset.shortcut, '\xFE');
}

TEST_F(PlaylistWindowReaderTest, EmptyPathsKeepTheirValueOtherTextsDoNot) {
  PlaylistWindowLegacy legacy;
  legacy.currentlist = "";
  legacy.fontfacename = "";
  PlaylistWindowConfig preset;
  preset.lists.Assign("kept lists");
  preset.add.Assign("kept add");
  preset.backimages.Assign("kept images");
  preset.backgroundimagename.Assign("replaced");
  preset.title.Assign("replaced");
  ASSERT_TRUE(LoadBytes(&preset, legacy.Bytes()));
  EXPECT_EQ(SavedDocument(&preset),
            Edited(DefaultDocument(), {
                                          {"lists=\"\"", "lists=\"kept lists\""},
                                          {"add=\"\"", "add=\"kept add\""},
                                          {"backimages=\"\"", "backimages=\"kept images\""},
                                          {"fontfacename=\"MS Sans Serif\"", "fontfacename=\"\""},
                                      }));

  // A path longer than the limit reads as empty, and its announced bytes
  // are read as the fields after it: here, the rest of a valid file.
  const std::string rest = legacy.Bytes().substr(sizeof kSignature - 1 + 4);
  const std::string tooLong = LegacyBytes().Raw(kSignature).UInt32(1025).Raw(rest).bytes();
  EXPECT_EQ(Converted(tooLong),
            Edited(DefaultDocument(), {{"fontfacename=\"MS Sans Serif\"", "fontfacename=\"\""}}));
}

// Position 12 and the caption "Location" are left-aligned; "Status" and
// "ETA" are dropped before position 29. Positions count dropped entries.
TEST_F(PlaylistWindowReaderTest, LocationIsLeftAlignedAndStatusAndEtaDroppedByPosition) {
  std::vector<LegacyColumn> counted;  // a dropped entry before position 12
  for (int32_t p = 0; p < 14; ++p) counted.push_back({"c" + std::to_string(p), 10 + p, 1});
  counted[1].name = "Location";
  counted[2].name = "Status";
  counted[5] = {"location", 15, 7};  // comparisons are case-sensitive
  std::vector<LegacyColumn> countedOut = counted;
  countedOut[1].align = 0;
  countedOut[12].align = 0;
  countedOut.erase(countedOut.begin() + 2);

  std::vector<LegacyColumn> late;  // positions 0 to 31
  for (int32_t p = 0; p < 32; ++p) late.push_back({"c" + std::to_string(p), 100 + p, 1});
  late[0].name = "status";
  late[1].name = "ETA";
  late[2].name = "Status ";
  late[12] = {"Location", 112, 5};
  late[28].name = "Status";
  late[29].name = "ETA";
  late[30].name = "Status";
  late[31] = {"Location", 131, -3};
  std::vector<LegacyColumn> lateOut = late;
  lateOut[12].align = 0;
  lateOut[31].align = 0;
  lateOut.erase(lateOut.begin() + 28);
  lateOut.erase(lateOut.begin() + 1);

  struct Case {
    const char* what;
    std::vector<LegacyColumn> in;
    std::vector<LegacyColumn> out;
  };
  const Case cases[] = {
      {"positions count dropped entries", counted, countedOut},
      {"drops end at position 29", late, lateOut},
      {"a lone Status", {{"Status", 1, 1}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlaylistWindowLegacy legacy;
    legacy.fields = c.in;
    EXPECT_EQ(Converted(legacy.Bytes()),
              DefaultHead() + FieldsElement(c.out) + DefaultIndicesAndEnd());
  }
}

// Counts of zero or below give empty lists, and the fields after them are
// read from the right place.
TEST_F(PlaylistWindowReaderTest, CountsOfZeroOrBelowGiveEmptyListsAndTheNextFieldInPlace) {
  PlaylistWindowLegacy legacy;
  legacy.stickyroot = 1;
  legacy.gridcolor = 0x030201;
  for (const int32_t count : {0, -1, std::numeric_limits<int32_t>::min()}) {
    SCOPED_TRACE(count);
    LegacyBytes bytes = legacy.Head();
    bytes.Int32(count).Int32(count).Int32(count);
    legacy.AppendTail(bytes);
    EXPECT_EQ(
        Converted(bytes.bytes()),
        Edited(EmptyListsDocument(), {{"stickyroot=\"0\"", "stickyroot=\"1\""},
                                      {" gridcolor=\"230,230,230\"", " gridcolor=\"1,2,3\""}}));
  }
}

// A count beyond what the file holds reads the entries there are, plus the
// one the file ended in; the lists after it are then empty.
TEST_F(PlaylistWindowReaderTest, AbsurdCountsStopAtTheEnd) {
  const PlaylistWindowLegacy legacy;
  const int32_t absurd = std::numeric_limits<int32_t>::max();
  LegacyBytes columns = legacy.Head();
  columns.Int32(absurd);
  AppendColumn(columns, {"Album", 110, 0});
  AppendColumn(columns, {"Genre", 90, 1});
  EXPECT_EQ(Converted(columns.bytes()),
            DefaultHead() + FieldsElement({{"Album", 110, 0}, {"Genre", 90, 1}, {"", -1, -1}}) +
                kNoIndices);

  LegacyBytes indices = legacy.Head();
  indices.Int32(0).Int32(absurd).Int32(6).Int32(-21);
  EXPECT_EQ(
      Converted(indices.bytes()),
      DefaultHead() + Lines({" <fields/>", " <columns>", "  <column index=\"6\"/>",
                             "  <column index=\"-21\"/>", "  <column index=\"0\"/>", " </columns>",
                             " <sorthierarchy/>", "</JarvPlayerClientWindowConfig>"}));
}

// A damaged file of a few megabytes with counts far beyond its size: the
// entries never outnumber what its bytes can hold (12 bytes per column
// entry, 4 per index), and reading and writing stay linear: they allocate
// some ten bytes per byte of the file, where an array grown one slot at a
// time would allocate, and copy, a slot per entry for every entry.
TEST_F(PlaylistWindowReaderTest, HugeCountsStayBoundedByTheFileSize) {
  // Bytes allocated per byte of the file, at most: several times what
  // reading or writing such a file takes.
  const size_t linear = 64;
  const int32_t absurd = std::numeric_limits<int32_t>::max();
  const size_t entries = 300000;
  LegacyBytes columns = PlaylistWindowLegacy().Head();
  columns.Int32(absurd);
  const size_t listStart = columns.size();
  for (size_t i = 0; i < entries; ++i) columns.Text("").Int32(1).Int32(2);
  PlaylistWindowConfig preset;
  size_t allocated = AllocatedBytes();
  ASSERT_TRUE(LoadBytes(&preset, columns.bytes()));
  EXPECT_LE(AllocatedBytes() - allocated, linear * columns.size());
  EXPECT_LE(preset.fields.count, (columns.size() - listStart) / 12 + 1);
  EXPECT_EQ(preset.fields.count, entries + 1);
  EXPECT_EQ(preset.savedfields.count, entries + 1);
  EXPECT_EQ(preset.fields.GetAt(entries - 1)->align, 2);
  allocated = AllocatedBytes();
  EXPECT_TRUE(preset.SaveXml("huge.cfg"));
  EXPECT_LE(AllocatedBytes() - allocated, linear * columns.size());

  const size_t indexCount = 1000000;
  LegacyBytes indices = PlaylistWindowLegacy().Head();
  indices.Int32(0).Int32(absurd);
  for (size_t i = 0; i < indexCount; ++i) indices.Int32(static_cast<int32_t>(i));
  allocated = AllocatedBytes();
  ASSERT_TRUE(LoadBytes(&preset, indices.bytes()));
  EXPECT_LE(AllocatedBytes() - allocated, linear * indices.size());
  EXPECT_EQ(preset.fields.count, 0u);
  EXPECT_EQ(preset.columns.count, indexCount + 1);
  EXPECT_EQ(*preset.columns.GetAt(indexCount - 1), static_cast<int32_t>(indexCount - 1));
  EXPECT_EQ(preset.savedcolumns.count, indexCount + 1);
  EXPECT_EQ(preset.sorthierarchy.count, 0u);
}

TEST_F(PlaylistWindowReaderTest, OpacityBelowTheFloorIsRaisedToItOnReading) {
  struct Case {
    float value;
    const char* text;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {0.1f, "0.200000"}, {-5.0f, "0.200000"}, {0.2f, "0.200000"}, {0.75f, "0.750000"},
      {inf, "inf"},       {nan, "nan"},        {-nan, "-nan"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    PlaylistWindowLegacy legacy;
    legacy.opacity = c.value;
    PlaylistWindowConfig preset;
    ASSERT_TRUE(LoadBytes(&preset, legacy.Bytes()));
    if (std::isnan(c.value)) {
      EXPECT_TRUE(std::isnan(preset.opacity));
      EXPECT_EQ(std::signbit(preset.opacity), std::signbit(c.value));
    } else {
      EXPECT_EQ(preset.opacity, c.value < 0.2f ? 0.2f : c.value);
    }
    EXPECT_EQ(SavedDocument(&preset),
              Edited(DefaultDocument(),
                     {{"value=\"0.200000\"", std::string("value=\"") + c.text + "\""}}));
  }
}

// Every prefix of a preset: shorter than the signature, nothing is read;
// otherwise the preset loads with its saved arrays equal to the live ones.
TEST_F(PlaylistWindowReaderTest, EveryPrefixLoads) {
  const std::string bytes = CompleteLegacyPreset().Bytes();
  for (size_t size = 0; size <= bytes.size(); ++size) {
    SCOPED_TRACE(size);
    PlaylistWindowConfig preset;
    preset.modified = 1;
    const bool loaded = LoadBytes(&preset, bytes.substr(0, size));
    EXPECT_EQ(loaded, size >= 28);
    EXPECT_EQ(preset.modified, loaded ? 0 : 1);
    if (!loaded) {
      EXPECT_EQ(preset.fields.count, 29u);
      continue;
    }
    ASSERT_EQ(preset.savedfields.count, preset.fields.count);
    for (uint32_t i = 0; i < preset.fields.count; ++i) {
      EXPECT_EQ(preset.savedfields.GetAt(i)->name.Compare(preset.fields.GetAt(i)->name.GetText()),
                0);
      EXPECT_EQ(preset.savedfields.GetAt(i)->width, preset.fields.GetAt(i)->width);
      EXPECT_EQ(preset.savedfields.GetAt(i)->align, preset.fields.GetAt(i)->align);
    }
    EXPECT_EQ(preset.savedcolumns.count, preset.columns.count);
    EXPECT_EQ(preset.savedsorthierarchy.count, preset.sorthierarchy.count);
  }
}

TEST_F(PlaylistWindowReaderTest, PresetCutShortKeepsTheBytesItGotAndNoMore) {
  const LegacyBytes signature = LegacyBytes().Raw(kSignature);

  // Inside the first path: it takes the bytes that were there.
  EXPECT_EQ(Converted(LegacyBytes(signature).UInt32(20).Raw("C:\\Li").bytes()),
            Edited(EmptyListsDocument(),
                   {{"currentlist=\"default.playlist\"", "currentlist=\"C:\\Li\""}}));

  // Right before the font face: it becomes empty, the texts after it stay.
  PlaylistWindowLegacy complete = CompleteLegacyPreset();
  const std::string head = complete.Head().bytes();
  const size_t fontFaceAt = head.find("\x06\0\0\0Tahoma", 0, 10);
  ASSERT_NE(fontFaceAt, std::string::npos);
  PlaylistWindowConfig preset;
  preset.title.Assign("old title");
  ASSERT_TRUE(LoadBytes(&preset, head.substr(0, fontFaceAt)));
  EXPECT_STREQ(preset.fontfacename.GetText(), "");
  EXPECT_STREQ(preset.title.GetText(), "old title");
  EXPECT_EQ(preset.fontstrikeout, 9);
  EXPECT_EQ(preset.colormode, 0);
  EXPECT_EQ(preset.opacity, 0.2f);

  // Inside a column entry: the entry keeps what it got, starting from
  // width and alignment -1, and still goes through the fix-ups.
  struct Case {
    const char* what;
    LegacyColumn column;
    size_t kept;  // bytes of the entry in the file
    std::vector<LegacyColumn> out;
  };
  const Case cases[] = {
      {"inside the caption", {"Album", 1, 1}, 6, {{"Al", -1, -1}}},
      // The first two width bytes replace the low half of -1.
      {"inside the width", {"Location", 0x01020304, 1}, 14, {{"Location", -64764, 0}}},
      {"a dropped entry", {"Status", 5, 1}, 12, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LegacyBytes bytes = PlaylistWindowLegacy().Head();
    bytes.Int32(2);
    AppendColumn(bytes, {"c0", 1, 1});
    const size_t entryAt = bytes.size();
    AppendColumn(bytes, c.column);
    std::vector<LegacyColumn> out = {{"c0", 1, 1}};
    out.insert(out.end(), c.out.begin(), c.out.end());
    EXPECT_EQ(Converted(bytes.Prefix(entryAt + c.kept)),
              DefaultHead() + FieldsElement(out) + kNoIndices);
  }

  // Inside a sort key, which keeps the low bytes it got.
  complete.sorthierarchy = {7, 0x01020304};
  LegacyBytes lists = complete.Head();
  complete.AppendLists(lists);
  PlaylistWindowConfig cut;
  ASSERT_TRUE(LoadBytes(&cut, lists.Prefix(lists.size() - 2)));
  ASSERT_EQ(cut.sorthierarchy.count, 2u);
  EXPECT_EQ(*cut.sorthierarchy.GetAt(1), 0x0304);
  EXPECT_EQ(*cut.savedsorthierarchy.GetAt(1), 0x0304);

  // Right after the lists: the fields after them keep their defaults.
  complete = CompleteLegacyPreset();
  LegacyBytes beforeTail = complete.Head();
  complete.AppendLists(beforeTail);
  EXPECT_EQ(Converted(beforeTail.bytes()),
            Edited(CompleteDocument(),
                   {{"stickyroot=\"1\"", "stickyroot=\"0\""},
                    {"showbackgroundimage=\"1\"", "showbackgroundimage=\"0\""},
                    {"shortcut=\"P\"", "shortcut=\"\""},
                    {"gridcolor=\"21,20,19\"", "gridcolor=\"230,230,230\""},
                    {"sublisttextcolor=\"24,23,22\"", "sublisttextcolor=\"230,230,230\""},
                    {"sublistbackcolor=\"27,26,25\"", "sublistbackcolor=\"0,80,0\""}}));
}

}  // namespace
