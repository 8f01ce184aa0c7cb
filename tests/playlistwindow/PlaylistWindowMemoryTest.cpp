// Memory running out at every allocation in turn of reading, copying and
// writing a preset. The sanitizer build checks that nothing leaks.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "PresetFixtures.h"
#include "playlistwindow/PlaylistWindowConfig.h"
#include "support/ExhaustedMemory.h"
#include "support/PlaylistWindowLegacy.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// More allocations than any operation below makes.
constexpr long kEnough = 5000;

class PlaylistWindowMemoryTest : public ::testing::Test {
 protected:
  PlaylistWindowMemoryTest() { WriteFile("preset.cfg", CompleteLegacyPreset().Bytes()); }
  TempFolder folder_;
};

// Building or copying a preset either throws std::bad_alloc or gives the
// whole preset.
TEST_F(PlaylistWindowMemoryTest, ConstructionAndCopy) {
  PlaylistWindowConfig source;
  ASSERT_TRUE(source.LoadLegacy("preset.cfg"));
  long allowed = 0;
  for (bool happened = true; happened; ++allowed) {
    SCOPED_TRACE(allowed);
    ASSERT_LT(allowed, kEnough);
    std::unique_ptr<PlaylistWindowConfig> fresh;
    std::unique_ptr<PlaylistWindowConfig> copy;
    try {
      const ExhaustedMemory exhausted(allowed);
      try {
        fresh = std::make_unique<PlaylistWindowConfig>();
        copy = std::make_unique<PlaylistWindowConfig>(&source);
      } catch (...) {
        happened = exhausted.Happened();
        throw;
      }
      happened = exhausted.Happened();
    } catch (const std::bad_alloc&) {
      continue;
    }
    EXPECT_EQ(SavedDocument(fresh.get()), DefaultDocument());
    EXPECT_EQ(SavedDocument(copy.get()), CompleteDocument());
  }
  EXPECT_GT(allowed, 100);  // so many allocations could fail
}

// A read that fails for want of memory returns false and leaves a preset
// whose every array slot holds an element; it can still be written. A read
// that returns true has lost nothing, also in a preset without list entries,
// where only the allocations of its texts can fail.
TEST_F(PlaylistWindowMemoryTest, LoadLegacy) {
  PlaylistWindowLegacy noLists = CompleteLegacyPreset();
  noLists.fields.clear();
  noLists.columns.clear();
  noLists.sorthierarchy.clear();
  for (const std::string& legacy : {CompleteLegacyPreset().Bytes(), noLists.Bytes()}) {
    WriteFile("preset.cfg", legacy);
    PlaylistWindowConfig reference;
    ASSERT_TRUE(reference.LoadLegacy("preset.cfg"));
    const std::string expected = SavedDocument(&reference);
    long allowed = 0;
    for (bool happened = true; happened; ++allowed) {
      SCOPED_TRACE(allowed);
      ASSERT_LT(allowed, kEnough);
      PlaylistWindowConfig preset;
      bool loaded;
      {
        const ExhaustedMemory exhausted(allowed);
        loaded = preset.LoadLegacy("preset.cfg");
        happened = exhausted.Happened();
      }
      if (loaded) {
        EXPECT_EQ(SavedDocument(&preset), expected);
      } else {
        EXPECT_TRUE(happened);
        ASSERT_TRUE(preset.SaveXml("preset.cfg"));
      }
    }
    EXPECT_GT(allowed, 10);
  }
}

// A document that could not be built or stored returns false and leaves no
// partial file: either none or, when only the last step failed, the whole.
TEST_F(PlaylistWindowMemoryTest, SaveXml) {
  long allowed = 0;
  for (bool happened = true; happened; ++allowed) {
    SCOPED_TRACE(allowed);
    ASSERT_LT(allowed, kEnough);
    PlaylistWindowConfig preset;
    ASSERT_TRUE(preset.LoadLegacy("preset.cfg"));
    fs::remove("preset.xcf");
    preset.modified = 1;
    bool saved;
    {
      const ExhaustedMemory exhausted(allowed);
      saved = preset.SaveXml("preset.cfg");
      happened = exhausted.Happened();
    }
    const auto document = ReadFile("preset.xcf");
    if (saved) {
      EXPECT_EQ(document, CompleteDocument());
      EXPECT_EQ(preset.modified, 0);
      continue;
    }
    EXPECT_EQ(preset.modified, 1);
    if (document.has_value()) {
      EXPECT_EQ(*document, CompleteDocument());
    }
    const Names names = ListFolder(".");
    EXPECT_TRUE(names == Names{"preset.cfg"} || names == (Names{"preset.cfg", "preset.xcf"}));
  }
  EXPECT_GT(allowed, 10);
}

// A document that could not be built in memory returns false and leaves the
// target as it was.
TEST_F(PlaylistWindowMemoryTest, BuildXml) {
  PlaylistWindowConfig preset;
  ASSERT_TRUE(preset.LoadLegacy("preset.cfg"));
  long allowed = 0;
  for (bool happened = true; happened; ++allowed) {
    SCOPED_TRACE(allowed);
    ASSERT_LT(allowed, kEnough);
    std::string document = "before";
    bool built;
    {
      const ExhaustedMemory exhausted(allowed);
      built = preset.BuildXml(&document);
      happened = exhausted.Happened();
    }
    EXPECT_EQ(document, built ? CompleteDocument() : "before");
  }
  EXPECT_GT(allowed, 10);
}

}  // namespace
