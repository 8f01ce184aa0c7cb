#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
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

// The pass's own cases (which names take part, colliding documents, a
// document that cannot be stored, a fresh converter per file) through the
// real preset converter: each row is run twice, and the second run changes
// nothing.
TEST_F(PresetPassTest, PassCasesHoldWithTheRealPresetConverter) {
  const std::string complete = CompleteLegacyPreset().Bytes();
  const std::string plain = PlaylistWindowLegacy().Bytes();
  struct Case {
    const char* what;
    Names folders;  // in userpresets, made before the files
    std::vector<std::pair<std::string, std::string>> files;  // in userpresets
    Names after;                                             // userpresets then
    std::vector<std::pair<std::string, std::string>> contents;
  };
  const Case cases[] = {
      {"valid presets are converted, over an older document; the rest stays",
       {"d.cfg"},
       {{"a.cfg", complete},
        {"a.xcf", "an older document"},
        {"b.cfg", "JARVCLIENTCONTROL_PLAYLIST12"},
        {"c.txt", complete},
        {"x.CFG", complete}},
       {"a.xcf", "b.cfg", "c.txt", "d.cfg", "x.CFG"},
       {{"a.xcf", CompleteDocument()},
        {"b.cfg", "JARVCLIENTCONTROL_PLAYLIST12"},
        {"x.CFG", complete}}},
      // a.cfg.cfg and a.xcf.cfg would both be stored as a.xcf.xcf, the
      // second over the first after the first legacy file was gone.
      {"presets whose documents collide both stay",
       {},
       {{"a.cfg.cfg", plain}, {"a.xcf.cfg", complete}, {"rock.cfg", complete}},
       {"a.cfg.cfg", "a.xcf.cfg", "rock.xcf"},
       {{"a.cfg.cfg", plain}, {"a.xcf.cfg", complete}, {"rock.xcf", CompleteDocument()}}},
      // A folder has the document's name; the run goes on with the next.
      {"a preset whose document cannot be stored stays",
       {"a.xcf"},
       {{"a.cfg", complete}, {"b.cfg", complete}},
       {"a.cfg", "a.xcf", "b.xcf"},
       {{"a.cfg", complete}, {"b.xcf", CompleteDocument()}}},
      // A preset that holds only the signature shows nothing of the complete
      // one listed before it.
      {"each preset starts from the defaults",
       {},
       {{"a.cfg", complete}, {"b.cfg", "JARVCLIENTCONTROL_PLAYLIST11"}},
       {"a.xcf", "b.xcf"},
       {{"a.xcf", CompleteDocument()}, {"b.xcf", EmptyListsDocument()}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all("userpresets");
    fs::create_directory("userpresets");
    for (const std::string& folder : c.folders) fs::create_directory("userpresets/" + folder);
    for (const auto& [name, bytes] : c.files) WriteFile("userpresets/" + name, bytes);
    for (int run = 0; run < 2; ++run) {
      SCOPED_TRACE(run);
      Run();
      EXPECT_EQ(ListFolder("."), Names{"userpresets"});
      EXPECT_EQ(ListFolder("userpresets"), c.after);
      for (const auto& [name, bytes] : c.contents)
        EXPECT_EQ(ReadFile("userpresets/" + name), bytes);
      for (const std::string& folder : c.folders) {
        EXPECT_EQ(ListFolder("userpresets/" + folder), Names{}) << folder;
      }
    }
  }
}

}  // namespace
