// The pass on a file system that ignores more of the letter case than the
// pass folds itself (exFAT, SMB, a case-folding ext4): there "Ä" and "ä" name
// one file, although their names differ after the pass's ASCII fold on
// POSIX. Windows folds those itself, so there the pair is one it leaves
// apart: Deseret letters, beyond the Basic Multilingual Plane.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "app/CommandLine.h"
#include "app/PassReport.h"
#include "app/SupportCommands.h"
#include "platform/AtomicStore.h"
#include "platform/Platform.h"
#include "support/FileTree.h"
#include "support/MemoryPlatform.h"
#include "support/StandInConverters.h"
#include "support/StringConsole.h"

namespace {

std::string Legacy(const std::string& text) { return StandInConverter::Legacy(text); }
std::string Converted(const std::string& text) { return StandInConverter::Converted(text); }

// A capital letter and its small letter in UTF-8 that the pass's own fold
// (platform::CaseFoldedName) leaves apart; the capital's bytes sort first.
#ifdef _WIN32
constexpr char kUpperLetter[] = "\xF0\x90\x90\x80";  // U+10400
constexpr char kLowerLetter[] = "\xF0\x90\x90\xA8";  // U+10428
#else
constexpr char kUpperLetter[] = "\xC3\x84";  // Ä
constexpr char kLowerLetter[] = "\xC3\xA4";  // ä
#endif

// Letter case folded in ASCII and in that pair, as a file system that
// ignores case beyond ASCII folds it.
std::string WiderFolded(const std::string& name) {
  std::string folded = platform::AsciiFoldedName(name);
  const std::string upper = kUpperLetter;
  for (size_t at = folded.find(upper); at != std::string::npos; at = folded.find(upper, at)) {
    folded.replace(at, upper.size(), kLowerLetter);
  }
  return folded;
}

// A preset's path as the report names it.
std::string Reported(const std::string& name) {
  return std::string("userpresets") + platform::kPathSeparator + name;
}

// Runs the reported pass over the memory file system's root.
int RunVerbosePass(StringConsole* console) {
  return RunReportedPass(kStandInConverters, PassReport::Mode::kReal, "", *console);
}

// Two presets whose documents the file system takes for one both stay, run
// after run, each reported with the other as its partner; the document of
// the first stays where it was stored, over an older document of that name
// if there was one, and nothing is lost. A preset beside them converts over
// its older document, whose spelling the file system keeps. With enough
// presets before them, the group commits between the two documents: the
// second is still refused.
TEST(CaseFoldingPassTest, DocumentsTheFileSystemTakesForOneKeepBothPresets) {
  const std::string upper = std::string(kUpperLetter) + ".cfg.cfg";  // Ä.xcf.xcf
  const std::string lower = std::string(kLowerLetter) + ".xcf.cfg";  // ä.xcf.xcf
  struct Case {
    const char* what;
    bool older;      // an older ä.xcf.xcf is there before the pass
    size_t earlier;  // presets converted before the two, in the same group
  };
  const Case cases[] = {
      {"alone", false, 0},
      {"over an older document", true, 0},
      // With b.cfg, the first document fills the group, which commits it
      // before the second is created.
      {"across a commit", false, platform::StoreGroup::kMaxOpenFiles - 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FileTree before;
    before.folders = {"userpresets"};
    before.files["userpresets/" + upper] = Legacy("first");
    before.files["userpresets/" + lower] = Legacy("second");
    before.files["userpresets/b.cfg"] = Legacy("b");
    before.files["userpresets/B.xcf"] = "older document of b.cfg";
    const std::string document = std::string(c.older ? kLowerLetter : kUpperLetter) + ".xcf.xcf";
    if (c.older) before.files["userpresets/" + document] = "older document";
    FileTree after = before;
    after.files.erase("userpresets/b.cfg");
    after.files["userpresets/B.xcf"] = Converted("b");
    after.files["userpresets/" + document] = Converted("first");
    // Their names sort before b.cfg, which sorts before the two.
    for (size_t i = 0; i < c.earlier; ++i) {
      const std::string name = "a" + std::to_string(1000 + i);
      before.files["userpresets/" + name + ".cfg"] = Legacy(name);
      after.files["userpresets/" + name + ".xcf"] = Converted(name);
    }

    MemoryPlatform fs(before, WiderFolded);
    for (int run = 0; run < 2; ++run) {
      SCOPED_TRACE(run);
      StringConsole console;
      EXPECT_EQ(RunVerbosePass(&console), kExitFilesKept);
      EXPECT_EQ(fs.Contents(), after);
      EXPECT_EQ(fs.Durable(), after);
      const std::string report = console.out;
      for (const auto& [name, partner] : {std::pair(upper, lower), std::pair(lower, upper)}) {
        EXPECT_NE(report.find("kept " + Reported(name) + ": its .xcf name collides with that of " +
                              Reported(partner) + "\n"),
                  std::string::npos)
            << report;
      }
      if (run == 0) {
        EXPECT_NE(report.find("converted " + Reported("b.cfg") + " to " + Reported("b.xcf") +
                              ", replacing an older one\n"),
                  std::string::npos)
            << report;
      }
      EXPECT_EQ(console.err, "");
    }
    EXPECT_EQ(fs.misuse, std::vector<std::string>{});
  }
}

// Where the file system tells names apart, the same presets convert as
// usual: the check that protects a document asks the file system, not a
// fold of its own.
TEST(CaseFoldingPassTest, NamesTheFileSystemTellsApartConvert) {
  const std::string upper = std::string(kUpperLetter) + ".cfg.cfg";
  const std::string lower = std::string(kLowerLetter) + ".xcf.cfg";
  FileTree before;
  before.folders = {"userpresets"};
  before.files["userpresets/" + upper] = Legacy("first");
  before.files["userpresets/" + lower] = Legacy("second");
  MemoryPlatform fs(before);
  StringConsole console;
  EXPECT_EQ(RunVerbosePass(&console), kExitDone) << console.out;
  FileTree after;
  after.folders = {"userpresets"};
  after.files["userpresets/" + std::string(kUpperLetter) + ".xcf.xcf"] = Converted("first");
  after.files["userpresets/" + std::string(kLowerLetter) + ".xcf.xcf"] = Converted("second");
  EXPECT_EQ(fs.Contents(), after);
}

}  // namespace
