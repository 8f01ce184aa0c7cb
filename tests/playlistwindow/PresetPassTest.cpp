#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "PresetFixtures.h"
#include "app/ConverterApp.h"
#include "support/PlaylistWindowLegacy.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// The converter run on a client folder holding presets.
class PresetPassTest : public ::testing::Test {
 protected:
  PresetPassTest() { fs::create_directory("userpresets"); }
  void Run() { EXPECT_FALSE(ConverterApp().InitInstance()); }
  TempFolder folder_;
};

TEST_F(PresetPassTest, ConvertsValidPresetsAndLeavesTheRest) {
  const std::string complete = CompleteLegacyPreset().Bytes();
  WriteFile("userpresets/a.cfg", complete);
  WriteFile("userpresets/a.xcf", "an older document");
  WriteFile("userpresets/b.cfg", "JARVCLIENTCONTROL_PLAYLIST12");
  WriteFile("userpresets/c.txt", complete);
  WriteFile("userpresets/x.CFG", complete);
  fs::create_directory("userpresets/d.cfg");
  Run();
  const Names after{"a.xcf", "b.cfg", "c.txt", "d.cfg", "x.CFG"};
  EXPECT_EQ(ListFolder("userpresets"), after);
  EXPECT_EQ(ReadFile("userpresets/a.xcf"), CompleteDocument());
  EXPECT_EQ(ReadFile("userpresets/x.CFG"), complete);
  EXPECT_EQ(ListFolder("."), Names{"userpresets"});

  Run();  // nothing left to convert
  EXPECT_EQ(ListFolder("userpresets"), after);
  EXPECT_EQ(ReadFile("userpresets/a.xcf"), CompleteDocument());
  EXPECT_EQ(ReadFile("userpresets/b.cfg"), "JARVCLIENTCONTROL_PLAYLIST12");
}

// a.cfg.cfg and a.xcf.cfg would both be stored as a.xcf.xcf, the second
// over the first after the first legacy file was gone.
TEST_F(PresetPassTest, PresetsWhoseDocumentsCollideBothStay) {
  const std::string first = PlaylistWindowLegacy().Bytes();
  const std::string second = CompleteLegacyPreset().Bytes();
  WriteFile("userpresets/a.cfg.cfg", first);
  WriteFile("userpresets/a.xcf.cfg", second);
  WriteFile("userpresets/rock.cfg", second);
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    Run();
    EXPECT_EQ(ListFolder("userpresets"), (Names{"a.cfg.cfg", "a.xcf.cfg", "rock.xcf"}));
    EXPECT_EQ(ReadFile("userpresets/a.cfg.cfg"), first);
    EXPECT_EQ(ReadFile("userpresets/a.xcf.cfg"), second);
  }
}

// A preset whose document cannot be stored (a folder has its name) keeps
// its legacy file; the run goes on with the next preset.
TEST_F(PresetPassTest, PresetWhoseDocumentCannotBeStoredStays) {
  const std::string complete = CompleteLegacyPreset().Bytes();
  WriteFile("userpresets/a.cfg", complete);
  fs::create_directory("userpresets/a.xcf");
  WriteFile("userpresets/b.cfg", complete);
  Run();
  EXPECT_EQ(ListFolder("userpresets"), (Names{"a.cfg", "a.xcf", "b.xcf"}));
  EXPECT_EQ(ReadFile("userpresets/a.cfg"), complete);
  EXPECT_EQ(ListFolder("userpresets/a.xcf"), Names{});
  EXPECT_EQ(ReadFile("userpresets/b.xcf"), CompleteDocument());
}

// Every preset is read into a converter of its own: a preset that holds
// only the signature shows nothing of the complete one listed before it.
TEST_F(PresetPassTest, EachPresetStartsFromTheDefaults) {
  WriteFile("userpresets/a.cfg", CompleteLegacyPreset().Bytes());
  WriteFile("userpresets/b.cfg", "JARVCLIENTCONTROL_PLAYLIST11");
  Run();
  EXPECT_EQ(ListFolder("userpresets"), (Names{"a.xcf", "b.xcf"}));
  EXPECT_EQ(ReadFile("userpresets/a.xcf"), CompleteDocument());
  EXPECT_EQ(ReadFile("userpresets/b.xcf"), EmptyListsDocument());
}

}  // namespace
