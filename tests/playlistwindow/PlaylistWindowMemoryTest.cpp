// Memory running out at every allocation in turn of reading, copying and
// writing a preset, once alone and once for good. The sanitizer build
// checks that nothing leaks.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "PresetFixtures.h"
#include "playlistwindow/PlaylistWindowConfig.h"
#include "support/AllocationSweep.h"
#include "support/PlaylistWindowLegacy.h"
#include "support/TempFolder.h"
#include "support/TextsKept.h"

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

class PlaylistWindowMemoryTest : public ::testing::Test {
 protected:
  PlaylistWindowMemoryTest() { WriteFile("preset.cfg", legacy_); }

  // The legacy file is `legacy_` and the folder holds it and, when given,
  // the document `document`, nothing else: no temporary is left.
  void ExpectFolder(const std::optional<std::string>& document) {
    EXPECT_EQ(ReadFile("preset.cfg"), legacy_);
    EXPECT_EQ(ReadFile("preset.xcf"), document);
    const Names names = document ? Names{"preset.cfg", "preset.xcf"} : Names{"preset.cfg"};
    EXPECT_EQ(ListFolder("."), names);
  }

  TempFolder folder_;
  std::string legacy_ = CompleteLegacyPreset().Bytes();
};

// Building or copying a preset either throws std::bad_alloc or gives the
// whole preset.
TEST_F(PlaylistWindowMemoryTest, ConstructionOrCopyOutOfMemoryThrowsOrGivesTheWholePreset) {
  PlaylistWindowConfig source;
  ASSERT_TRUE(source.LoadLegacy("preset.cfg"));
  std::unique_ptr<PlaylistWindowConfig> fresh;
  std::unique_ptr<PlaylistWindowConfig> copy;
  bool threw = false;
  const SweptPoints swept = SweepAllocationFailures({
      [&] {
        fresh.reset();
        copy.reset();
        threw = false;
      },
      [&] {
        try {
          fresh = std::make_unique<PlaylistWindowConfig>();
          copy = std::make_unique<PlaylistWindowConfig>(&source);
        } catch (const std::bad_alloc&) {
          threw = true;
        }
      },
      [&](const SweepRun& run) {
        if (threw) {
          EXPECT_TRUE(run.failed);
          return;
        }
        EXPECT_EQ(SavedDocument(fresh.get()), DefaultDocument());
        EXPECT_EQ(SavedDocument(copy.get()), CompleteDocument());
      },
  });
  // So many allocations could fail: a new preset shares the default arrays,
  // so most of them are the copy's.
  EXPECT_GT(swept.onlyNth, 15);
  EXPECT_GT(swept.nthAndLater, 15);
}

// How many of the texts of `file`, all read before its column entries, the
// preset holds from the first on.
int TextsKept(const PlaylistWindowConfig& preset, const PlaylistWindowLegacy& file) {
  return LeadingTextsKept({
      {&preset.currentlist, &file.currentlist},
      {&preset.lists, &file.lists},
      {&preset.add, &file.add},
      {&preset.backimages, &file.backimages},
      {&preset.fontfacename, &file.fontfacename},
      {&preset.backgroundimagename, &file.backgroundimagename},
      {&preset.title, &file.title},
  });
}

// A read that fails for want of memory returns false, writes nothing and
// leaves a preset whose every array slot holds an element; it can still be
// written. It keeps the fields read before the failure: the later the
// failure, the more of the file's texts the preset holds, all of them when
// it comes with the column entries, which follow the texts. A read that
// returns true has lost nothing, also in a preset without list entries,
// where only the allocations of its texts can fail.
TEST_F(PlaylistWindowMemoryTest, ReadOutOfMemoryFailsKeepingTheFieldsReadBefore) {
  PlaylistWindowLegacy noLists = CompleteLegacyPreset();
  noLists.fields.clear();
  noLists.columns.clear();
  noLists.sorthierarchy.clear();
  for (const PlaylistWindowLegacy& file : {CompleteLegacyPreset(), noLists}) {
    legacy_ = file.Bytes();
    PlaylistWindowConfig reference;
    ASSERT_TRUE(LoadBytes(&reference, legacy_));
    const std::string expected = SavedDocument(&reference);
    fs::remove("preset.xcf");
    std::unique_ptr<PlaylistWindowConfig> preset;
    bool loaded = false;
    std::map<AllocationFailure, int> lastKept;  // by the last failed read of each way
    const SweptPoints swept = SweepAllocationFailures({
        [&] { preset = std::make_unique<PlaylistWindowConfig>(); },
        [&] { loaded = preset->LoadLegacy("preset.cfg"); },
        [&](const SweepRun& run) {
          ExpectFolder(std::nullopt);
          if (loaded) {
            EXPECT_EQ(SavedDocument(preset.get()), expected);
          } else {
            EXPECT_TRUE(run.failed);
            const int kept = TextsKept(*preset, file);
            EXPECT_GE(kept, lastKept[run.failure]) << "an earlier failure kept more texts";
            lastKept[run.failure] = kept;
            ASSERT_TRUE(preset->SaveXml("preset.cfg"));
          }
          fs::remove("preset.xcf");
        },
    });
    EXPECT_GT(swept.onlyNth, 10);
    EXPECT_GT(swept.nthAndLater, 10);
    if (!file.fields.empty()) {
      EXPECT_EQ(lastKept[AllocationFailure::kOnlyNth], 7);
      EXPECT_EQ(lastKept[AllocationFailure::kNthAndLater], 7);
    }
  }
}

// A document that could not be built or stored returns false and leaves the
// folder as it was, an older document included: no partial file, no
// temporary.
TEST_F(PlaylistWindowMemoryTest, StoreOutOfMemoryLeavesTheFolderAsItWas) {
  for (const std::optional<std::string>& older : {std::optional<std::string>(), {"older"}}) {
    SCOPED_TRACE(older.value_or("no older document"));
    std::unique_ptr<PlaylistWindowConfig> preset;
    bool saved = false;
    const SweptPoints swept = SweepAllocationFailures({
        [&] {
          preset = std::make_unique<PlaylistWindowConfig>();
          ASSERT_TRUE(preset->LoadLegacy("preset.cfg"));
          preset->modified = 1;
          fs::remove("preset.xcf");
          if (older) WriteFile("preset.xcf", *older);
        },
        [&] { saved = preset->SaveXml("preset.cfg"); },
        [&](const SweepRun& run) {
          ExpectFolder(saved ? CompleteDocument() : older);
          EXPECT_EQ(preset->modified, saved ? 0 : 1);
          EXPECT_TRUE(saved || run.failed);
        },
    });
    // So many allocations could fail: the document goes straight into its
    // file, so few are the store's.
    EXPECT_GT(swept.onlyNth, 5);
    EXPECT_GT(swept.nthAndLater, 5);
  }
}

// A document that could not be built in memory returns false and leaves the
// target as it was.
TEST_F(PlaylistWindowMemoryTest, BuildOutOfMemoryLeavesTheTargetAsItWas) {
  PlaylistWindowConfig preset;
  ASSERT_TRUE(preset.LoadLegacy("preset.cfg"));
  std::string document;
  bool built = false;
  const SweptPoints swept = SweepAllocationFailures({
      [&] { document = "before"; },
      [&] { built = preset.BuildXml(&document); },
      [&](const SweepRun& run) {
        EXPECT_EQ(document, built ? CompleteDocument() : "before");
        EXPECT_TRUE(built || run.failed);
      },
  });
  EXPECT_GT(swept.onlyNth, 5);
  EXPECT_GT(swept.nthAndLater, 5);
}

}  // namespace
