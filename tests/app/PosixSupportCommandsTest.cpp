// The options on a real POSIX file system, run by a user who is subject to
// file permissions.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/SupportCommands.h"
#include "support/FileTree.h"
#include "support/StandInConverter.h"
#include "support/TempFolder.h"
#include "support/Unprivileged.h"

namespace {

namespace fs = std::filesystem;

class LinesConsole final : public Console {
 public:
  bool Print(const std::string& text) override {
    out += text;
    return true;
  }
  bool PrintError(const std::string& text) override {
    out += text;
    return true;
  }
  std::string out;
};

TEST(PosixSupportCommandsTest, DryRunNamesUnreadableFilesAndReadOnlyDocuments) {
  TempFolder folder;
  fs::create_directory("userpresets");
  WriteFile("jarvui.cfg", StandInConverter::Legacy("main"));
  WriteFile("userpresets/r.cfg", StandInConverter::Legacy("r"));
  WriteFile("userpresets/r.xcf", "older");
  fs::permissions("jarvui.cfg", fs::perms::none);
  fs::permissions("userpresets/r.xcf", fs::perms::owner_read);
  const FileTree before = ReadFileTree(".");
  EXPECT_TRUE(RunUnprivileged(folder.path(), [] {
    for (const auto mode : {PassReport::Mode::kDryRun, PassReport::Mode::kReal}) {
      LinesConsole console;
      EXPECT_EQ((RunReportedPass<StandInConverter, StandInConverter>(mode, "", console)),
                kExitFilesKept);
      const std::string keep = mode == PassReport::Mode::kDryRun ? "would keep " : "kept ";
      EXPECT_EQ(console.out, keep + "jarvui.cfg: cannot be read\n" + keep +
                                 "userpresets/r.cfg: userpresets/r.xcf is read-only\n");
    }
  }));
  EXPECT_EQ(ReadFileTree("."), before);
}

// The presets of a folder the pass cannot enter stay, and the report says
// so rather than promising a complete conversion.
TEST(PosixSupportCommandsTest, APresetFolderThatCannotBeEnteredKeepsItsPresets) {
  TempFolder folder;
  fs::create_directory("userpresets");
  WriteFile("jarvui.cfg", StandInConverter::Legacy("main"));
  WriteFile("userpresets/a.cfg", StandInConverter::Legacy("a"));
  fs::permissions("userpresets", fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_TRUE(RunUnprivileged(folder.path(), [] {
    for (const auto mode : {PassReport::Mode::kDryRun, PassReport::Mode::kReal}) {
      LinesConsole console;
      EXPECT_EQ((RunReportedPass<StandInConverter, StandInConverter>(mode, "", console)),
                kExitFilesKept);
      const bool dry = mode == PassReport::Mode::kDryRun;
      EXPECT_EQ(console.out, (dry ? "would convert" : "converted") +
                                 std::string(" jarvui.cfg to jarvui.xcf\n") +
                                 (dry ? "would keep" : "kept") +
                                 " userpresets/*.cfg: the folder could not be entered\n");
    }
  }));
  fs::permissions("userpresets", fs::perms::owner_all);
  EXPECT_EQ(ListFolder("userpresets"), std::vector<std::string>{"a.cfg"});
}

}  // namespace
