/*
 * Tests of ColumnDef and PlaylistWindowConfig construction and copying. Columns and Values flatten
 * a PtrArray into plain vectors, so one EXPECT_EQ compares whole arrays and prints readable
 * values. ShareNothing compares element pointers to show that two arrays own separate objects. The
 * default test checks the built-in tables and that editing one array of one preset reaches no
 * other array or preset. DistinctPreset gives a preset differing in every field, which the copy
 * test copies both through the pointer constructor and through CopyFrom.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "PresetFixtures.h"
#include "playlistwindow/PlaylistWindowConfig.h"
#include "support/TempFolder.h"

namespace {

using Column = std::tuple<std::string, int32_t, int32_t>;  // name, align, width

// Builds one (name, align, width) tuple per ColumnDef in array order; an empty array gives an
// empty vector.
std::vector<Column> Columns(const PtrArray<ColumnDef>& array) {
  std::vector<Column> columns;
  for (uint32_t i = 0; i < array.count; ++i) {
    const ColumnDef& column = *array.GetAt(i);
    columns.emplace_back(column.name.GetText(), column.align, column.width);
  }
  return columns;
}

// Relies on each ColumnIndex converting to int32_t when pushed.
std::vector<int32_t> Values(const PtrArray<ColumnIndex>& array) {
  std::vector<int32_t> values;
  for (uint32_t i = 0; i < array.count; ++i) values.push_back(*array.GetAt(i));
  return values;
}

// Whether the two arrays have no element object in common.
template <typename T>
bool ShareNothing(const PtrArray<T>& a, const PtrArray<T>& b) {
  for (uint32_t i = 0; i < a.count; ++i) {
    for (uint32_t j = 0; j < b.count; ++j) {
      // Pointers, not contents, are compared: equal values held in separate objects still count as
      // sharing nothing.
      if (a.items[i] == b.items[j]) return false;
    }
  }
  return true;
}

TEST(ColumnDefTest, NewColumnIsUnsetAndCopiesOwnTheirCaption) {
  const ColumnDef fresh;
  EXPECT_STREQ(fresh.name.GetText(), "");
  EXPECT_EQ(fresh.align, -1);
  EXPECT_EQ(fresh.width, -1);

  // A writable buffer, so overwriting its first letter after construction shows the column kept
  // its own copy of the caption.
  char caption[] = "Genre";
  const ColumnDef made(caption, 1, 110);
  caption[0] = 'X';
  EXPECT_STREQ(made.name.GetText(), "Genre");
  EXPECT_EQ(made.align, 1);
  EXPECT_EQ(made.width, 110);

  // Renaming the copy must leave the source's caption as it was.
  ColumnDef copy(made);
  copy.name.Assign("Other");
  EXPECT_STREQ(made.name.GetText(), "Genre");
  EXPECT_EQ(copy.align, 1);
  EXPECT_EQ(copy.width, 110);
}

// New presets share their default arrays, and the saved arrays the live
// ones: a change to one array of one preset shows nowhere else.
TEST(PlaylistWindowConfigTest, NewPresetHoldsTheDefaultTablesAndSavedCopiesThatChangeApart) {
  PlaylistWindowConfig preset;
  EXPECT_EQ(preset.fields.count, 29u);
  EXPECT_EQ(Columns(preset.fields).front(), Column("Album", 0, 110));
  EXPECT_EQ(Columns(preset.fields).back(), Column("T.End", 1, 80));
  EXPECT_EQ(Values(preset.columns), (std::vector<int32_t>{6, 21, 5, 23}));
  EXPECT_EQ(Values(preset.sorthierarchy), (std::vector<int32_t>{16, 6, 23}));
  EXPECT_EQ(Columns(preset.savedfields), Columns(preset.fields));
  EXPECT_EQ(Values(preset.savedcolumns), Values(preset.columns));
  EXPECT_EQ(Values(preset.savedsorthierarchy), Values(preset.sorthierarchy));
  EXPECT_EQ(preset.savedflag, 0);
  EXPECT_EQ(preset.modified, 0);
  EXPECT_EQ(preset.extraflag, 0);
  EXPECT_STREQ(preset.currentlist.GetText(), "default.playlist");
  EXPECT_STREQ(preset.fontfacename.GetText(), "MS Sans Serif");
  EXPECT_EQ(preset.fontheight, 80);
  EXPECT_EQ(preset.opacity, 0.0f);
  // Red lives in the lowest byte: blue 80 and green 80.
  EXPECT_EQ(preset.selectedbackcolor, 0x500000u);
  EXPECT_EQ(preset.sublistbackcolor, 0x005000u);

  // One preset is built before the edits and one after, so the loop shows that neither an earlier
  // nor a later preset sees changes made through another preset.
  const PlaylistWindowConfig other;
  preset.fields.GetAt(0)->name.Assign("Changed");
  preset.fields.GetAt(0)->width = 1;
  preset.columns.GetAt(0)->value = 99;
  // The live sorthierarchy still starts with 16 below, so the saved array is separate from the
  // live one.
  preset.savedsorthierarchy.GetAt(0)->value = 98;
  EXPECT_EQ(Columns(preset.fields).front(), Column("Changed", 0, 1));
  EXPECT_EQ(Values(preset.columns).front(), 99);
  EXPECT_EQ(Values(preset.savedsorthierarchy).front(), 98);
  EXPECT_EQ(Columns(preset.savedfields).front(), Column("Album", 0, 110));
  EXPECT_EQ(Values(preset.savedcolumns).front(), 6);
  EXPECT_EQ(Values(preset.sorthierarchy).front(), 16);
  const PlaylistWindowConfig later;
  for (const PlaylistWindowConfig* fresh : {&other, &later}) {
    EXPECT_EQ(Columns(fresh->fields).front(), Column("Album", 0, 110));
    EXPECT_EQ(Values(fresh->columns).front(), 6);
    EXPECT_EQ(Values(fresh->savedsorthierarchy).front(), 16);
  }
  // Every other written field is checked through the default document.
}

// A preset whose every field, the unwritten ones included, differs from a
// new preset's, with saved arrays that differ from the live ones.
std::unique_ptr<PlaylistWindowConfig> DistinctPreset() {
  auto preset = std::make_unique<PlaylistWindowConfig>();
  // After the load, the extra saved entries make each saved array longer than its live one, so a
  // copy that filled saved arrays from live ones would fail.
  EXPECT_TRUE(LoadBytes(preset.get(), CompleteLegacyPreset().Bytes()));
  preset->modified = 3;
  preset->extraflag = 4;
  preset->savedflag = 5;
  preset->savedfields.Add(new ColumnDef("Saved only", 1, 9));
  preset->savedcolumns.Add(new ColumnIndex(98));
  preset->savedsorthierarchy.Add(new ColumnIndex(99));
  return preset;
}

TEST(PlaylistWindowConfigTest, CopyIsDeepAndOutlivesItsSource) {
  const TempFolder folder;
  auto source = DistinctPreset();
  PlaylistWindowConfig constructed(source.get());
  PlaylistWindowConfig assigned;  // defaults, replaced by the copy
  assigned.CopyFrom(*source);

  for (PlaylistWindowConfig* copy : {&constructed, &assigned}) {
    EXPECT_EQ(copy->modified, 3);
    EXPECT_EQ(copy->extraflag, 4);
    EXPECT_EQ(copy->savedflag, 5);
    EXPECT_EQ(Columns(copy->savedfields), Columns(source->savedfields));
    // The loaded saved columns 2 and 0, followed by the appended 98.
    EXPECT_EQ(Values(copy->savedcolumns), (std::vector<int32_t>{2, 0, 98}));
    EXPECT_EQ(Values(copy->savedsorthierarchy), (std::vector<int32_t>{1, 2, 99}));
    EXPECT_TRUE(ShareNothing(copy->fields, source->fields));
    EXPECT_TRUE(ShareNothing(copy->savedfields, source->savedfields));
    EXPECT_TRUE(ShareNothing(copy->columns, source->columns));
    EXPECT_TRUE(ShareNothing(copy->sorthierarchy, source->sorthierarchy));
  }
  // Edits to the copy must not reach the source, whose second field and columns keep their loaded
  // values.
  constructed.fields.GetAt(1)->name.Assign("Changed");
  constructed.fields.GetAt(1)->align = 7;
  constructed.columns.GetAt(0)->value = 42;
  EXPECT_EQ(Columns(source->fields)[1], Column("Songname", 0, 301));
  EXPECT_EQ(Values(source->columns), (std::vector<int32_t>{2, 0}));

  // The assigned copy is saved only after its source is destroyed, so any element it still shared
  // with the source would be freed memory here.
  source.reset();  // the copies hold nothing of it
  EXPECT_EQ(SavedDocument(&assigned), CompleteDocument());
  // CopyFrom returns the target, and copying a preset onto itself must keep its three loaded
  // fields instead of emptying them.
  EXPECT_EQ(assigned.CopyFrom(assigned).fields.count, 3u);  // copying itself changes nothing
}

}  // namespace
