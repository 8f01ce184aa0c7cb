#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/DocumentPrint.h"
#include "app/SupportCommands.h"
#include "contract/ConverterContract.h"
#include "contract/LegacyFileNames.h"
#include "platform/CurrentDirGuard.h"
#include "platform/Platform.h"
#include "support/FaultyPlatform.h"
#include "support/FileTree.h"
#include "support/StandInConverters.h"
#include "support/StringConsole.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using Fault = FaultyPlatform::Fault;
using Mode = PassReport::Mode;
using Arguments = std::vector<std::string>;

std::string Legacy(const std::string& text) { return StandInConverter::Legacy(text); }

int RunPass(Mode mode, Console& console, const std::string& folder = "") {
  return RunReportedPass(kStandInConverters, mode, folder, console);
}

// The path of `name` in the preset folder, as the report prints it.
std::string Preset(const std::string& name) {
  return kPresetFolder + (platform::kPathSeparator + name);
}

class SupportCommandsTest : public ::testing::Test {
 protected:
  TempFolder folder_;
};

// Each reason that only a failing call gives, in a dry run where the
// failing call is one a dry run makes too, and in the real run: the
// system's words for the error the call failed with follow the step that
// failed, and a failure that is no system error keeps its words alone.
TEST_F(SupportCommandsTest, FailuresGiveTheirReasons) {
  const int denied = kPermissionDenied;
  const std::string reason = std::string(": ") + platform::ErrorText(denied).c_str();
  const struct {
    Fault fault;
    Mode mode;
    bool olderDocument;
    std::string line;
    bool preset = false;  // a preset beside the client configuration
    int error = 0;        // the error the faulty call fails with
  } cases[] = {
      {Fault::kReadError, Mode::kDryRun, false, "would keep jarvui.cfg: cannot be read" + reason,
       false, denied},
      {Fault::kReadError, Mode::kReal, false, "kept jarvui.cfg: cannot be read" + reason, false,
       denied},
      {Fault::kReadError, Mode::kReal, false, "kept jarvui.cfg: cannot be read"},
      {Fault::kUnwritableTarget, Mode::kDryRun, true,
       "would keep jarvui.cfg: jarvui.xcf is read-only"},
      {Fault::kUnwritableTarget, Mode::kReal, true, "kept jarvui.cfg: jarvui.xcf is read-only"},
      {Fault::kWrittenWhileRead, Mode::kReal, false, "kept jarvui.cfg: changed while it was read"},
      {Fault::kCreate, Mode::kReal, false,
       "kept jarvui.cfg: jarvui.xcf could not be stored" + reason, false, denied},
      {Fault::kShortWriteThenError, Mode::kReal, false,
       "kept jarvui.cfg: jarvui.xcf could not be stored" + reason, false, denied},
      {Fault::kClose, Mode::kReal, false,
       "kept jarvui.cfg: jarvui.xcf could not be stored" + reason, false, denied},
      {Fault::kRename, Mode::kReal, true,
       "kept jarvui.cfg: jarvui.xcf could not be stored" + reason, false, denied},
      {Fault::kZeroByteWrite, Mode::kReal, false,
       "kept jarvui.cfg: jarvui.xcf could not be stored"},
      {Fault::kDelete, Mode::kReal, false,
       "kept jarvui.cfg: could not be deleted" + reason + "; jarvui.xcf holds what was read", false,
       denied},
      {Fault::kSyncDirectory, Mode::kReal, false,
       "kept jarvui.cfg: the folder could not be synced" + reason +
           ", so jarvui.xcf might not last",
       false, denied},
      {Fault::kListingCutShort, Mode::kDryRun, false,
       "would convert jarvui.cfg to jarvui.xcf\nwould keep " + Preset("*.cfg") +
           ": the folder could not be listed in full" + reason,
       true, denied},
      {Fault::kListingOutOfMemory, Mode::kReal, false,
       "converted jarvui.cfg to jarvui.xcf\nkept " + Preset("*.cfg") +
           ": the folder could not be listed in full",
       true},
      // A listed name never passes without a line, even when its file
      // cannot be opened by that name any more.
      {Fault::kVanishedFromListing, Mode::kDryRun, false,
       "would convert jarvui.cfg to jarvui.xcf\nwould keep " + Preset("vanished.cfg") +
           ": cannot be read" + reason + "\nwould convert " + Preset("a.cfg") + " to " +
           Preset("a.xcf"),
       true, denied},
      {Fault::kVanishedFromListing, Mode::kReal, false,
       "converted jarvui.cfg to jarvui.xcf\nkept " + Preset("vanished.cfg") +
           ": cannot be read\nconverted " + Preset("a.cfg") + " to " + Preset("a.xcf"),
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    ReplaceFileTree(".", FileTree{});
    WriteFile("jarvui.cfg", Legacy("main"));
    if (c.olderDocument) WriteFile("jarvui.xcf", "older");
    if (c.preset) {
      fs::create_directory("userpresets");
      WriteFile("userpresets/a.cfg", Legacy("a"));
    }
    const FileTree before = ReadFileTree(".");
    StringConsole console;
    {
      FaultyPlatform faulty(c.fault);
      faulty.error = c.error;
      EXPECT_EQ(RunPass(c.mode, console), kExitFilesKept);
    }
    EXPECT_EQ(console.out, c.line + "\n");
    EXPECT_EQ(console.err, "");
    if (c.mode == Mode::kDryRun) {
      EXPECT_EQ(ReadFileTree("."), before);
    }
  }
}

// A dry run makes no call that changes a file, leftover temporaries
// included; the real run on the same folder prints the same lines.
TEST_F(SupportCommandsTest, DryRunChangesNothingAndAgreesWithTheRealRun) {
  fs::create_directory("userpresets");
  WriteFile("jarvui.cfg", Legacy("main"));
  const std::string cutShort = std::string(kDocumentHead).substr(0, 20);  // by a killed run
  WriteFile(".cfg2xcf-17.tmp", cutShort);
  WriteFile("userpresets/.cfg2xcf-18.tmp", cutShort);
  WriteFile("userpresets/a.cfg", Legacy("a"));
  WriteFile("userpresets/a.xcf", "older");
  WriteFile("userpresets/b.cfg", "STANDIN2");
  WriteFile("userpresets/B.cfg.cfg", Legacy("B"));
  WriteFile("userpresets/b.xcf.cfg", Legacy("b"));
  const FileTree before = ReadFileTree(".");

  StringConsole dry;
  {
    FaultyPlatform logging(Fault::kNone);
    EXPECT_EQ(RunPass(Mode::kDryRun, dry), kExitFilesKept);
    for (const std::string& call : logging.calls) EXPECT_EQ(call, "close");
  }
  EXPECT_EQ(ReadFileTree("."), before);
  const std::string dryLines =
      "would delete .cfg2xcf-17.tmp, a temporary an interrupted run left\n"
      "would convert jarvui.cfg to jarvui.xcf\n"
      "would delete " +
      Preset(".cfg2xcf-18.tmp") + ", a temporary an interrupted run left\n" + "would keep " +
      Preset("B.cfg.cfg") + ": its .xcf name collides with that of " + Preset("b.xcf.cfg") + "\n" +
      "would keep " + Preset("b.xcf.cfg") + ": its .xcf name collides with that of " +
      Preset("B.cfg.cfg") + "\n" +
      // Every document of a folder is stored before the first delete.
      "would keep " + Preset("b.cfg") + ": wrong signature\n" + "would convert " + Preset("a.cfg") +
      " to " + Preset("a.xcf") + ", replacing an older one\n";
  EXPECT_EQ(dry.out, dryLines);

  StringConsole real;
  EXPECT_EQ(RunPass(Mode::kReal, real), kExitFilesKept);
  std::string realLines;
  for (size_t start = 0, end; start < dry.out.size(); start = end + 1) {
    end = dry.out.find('\n', start);
    const std::string line = dry.out.substr(start, end - start);
    realLines += (line.rfind("would convert ", 0) == 0  ? "converted " + line.substr(14)
                  : line.rfind("would delete ", 0) == 0 ? "deleted " + line.substr(13)
                                                        : "kept " + line.substr(11)) +
                 "\n";
  }
  EXPECT_EQ(real.out, realLines);
  EXPECT_EQ(ListFolder("."), (std::vector<std::string>{"jarvui.xcf", "userpresets"}));
}

// A legacy file another program changes after it was read stays: a dry run
// says so as the real run does, for its pretended delete looks at the file
// as the real delete would.
TEST_F(SupportCommandsTest, AFileChangedAfterItWasReadIsKeptInBothRuns) {
  for (const Mode mode : {Mode::kDryRun, Mode::kReal}) {
    SCOPED_TRACE(mode == Mode::kDryRun ? "dry run" : "real run");
    ReplaceFileTree(".", FileTree{});
    WriteFile("jarvui.cfg", Legacy("main"));
    StringConsole console;
    {
      FaultyPlatform writing(Fault::kWrittenAfterRead);
      EXPECT_EQ(RunPass(mode, console), kExitFilesKept);
    }
    EXPECT_EQ(console.out, std::string(mode == Mode::kDryRun ? "would keep" : "kept") +
                               " jarvui.cfg: changed since it was read, or could not be "
                               "deleted; jarvui.xcf holds what was read\n");
    EXPECT_EQ(ReadFile("jarvui.cfg"), Legacy("main") + "x");
  }
}

// A folder sync after the deletes that fails leaves each delete of that
// folder in doubt, as a power cut could still undo it: each file deleted
// there says so, and the exit status, as for a file kept, asks for a look.
// A file that stays is not in doubt.
TEST_F(SupportCommandsTest, ADeleteWhoseFolderSyncFailedIsInDoubt) {
  WriteFile("jarvui.cfg", Legacy("main"));
  WriteFile("jarvui.xcf", "older");
  fs::create_directory("userpresets");
  WriteFile("userpresets/a.cfg", Legacy("a"));
  WriteFile("userpresets/b.cfg", "STANDIN2");
  StringConsole console;
  {
    FaultyPlatform faulty(Fault::kSyncDirAfterDelete);
    faulty.error = kPermissionDenied;
    EXPECT_EQ(RunPass(Mode::kReal, console), kExitFilesKept);
  }
  const std::string inDoubt =
      ", but its delete may not survive a power cut: the folder could not be synced: " +
      std::string(platform::ErrorText(kPermissionDenied).c_str()) + "\n";
  EXPECT_EQ(console.out, "converted jarvui.cfg to jarvui.xcf, replacing an older one" + inDoubt +
                             "kept " + Preset("b.cfg") + ": wrong signature\n" + "converted " +
                             Preset("a.cfg") + " to " + Preset("a.xcf") + inDoubt);
  EXPECT_EQ(console.err, "");
  EXPECT_EQ(ListFolder("userpresets"), (std::vector<std::string>{"a.xcf", "b.cfg"}));

  // Without a file kept, the doubt alone gives the status.
  ReplaceFileTree(".", FileTree{});
  WriteFile("jarvui.cfg", Legacy("main"));
  StringConsole alone;
  FaultyPlatform faulty(Fault::kSyncDirAfterDelete);
  EXPECT_EQ(RunPass(Mode::kReal, alone), kExitFilesKept);
  EXPECT_EQ(alone.out,
            "converted jarvui.cfg to jarvui.xcf, but its delete may not survive a "
            "power cut: the folder could not be synced\n");
}

TEST_F(SupportCommandsTest, AFolderThatCannotBeEnteredChangesNothing) {
  WriteFile("jarvui.cfg", Legacy("main"));
  for (const Mode mode : {Mode::kDryRun, Mode::kReal}) {
    StringConsole console;
    EXPECT_EQ(RunPass(mode, console, "missing"), kExitCannotProceed);
    EXPECT_EQ(console.out, "");
    EXPECT_EQ(console.err, "cfg2xcf: cannot enter the folder missing\n");
  }
  EXPECT_EQ(ListFolder("."), std::vector<std::string>{"jarvui.cfg"});
}

TEST_F(SupportCommandsTest, PrintRefusesWhatItCannotReadInOneLine) {
  fs::create_directory("dir.cfg");
  WriteFile("other.cfg", Legacy("not a client file"));
  WriteFile("empty.cfg", "");
  WriteFile("jarvui.cfg", "JARVUICFG1001");
  const struct {
    const char* file;
    Fault fault;
    std::string why;
  } cases[] = {
      {"missing.cfg", Fault::kNone, "no such file"},
      {"dir.cfg", Fault::kNone, "not a regular file"},
      // Said as a pass says it (see ReadFailureText).
      {"other.cfg", Fault::kNone, "wrong signature"},
      {"empty.cfg", Fault::kNone, "empty"},
      {"jarvui.cfg", Fault::kReadError, "cannot be read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    FaultyPlatform faulty(c.fault);
    StringConsole console;
    EXPECT_EQ(PrintLegacyDocument(c.file, console), kExitCannotProceed);
    EXPECT_EQ(console.out, "");
    EXPECT_EQ(console.err, std::string("cfg2xcf: ") + c.file + ": " + c.why + "\n");
  }
}

// The document goes out as bytes, never as text for people, which a
// Windows console would show as the characters of another encoding.
TEST_F(SupportCommandsTest, PrintWritesTheDocumentAsBytes) {
  class SplitConsole final : public Console {
   public:
    bool Print(const std::string& line) override {
      text += line;
      return true;
    }
    bool PrintError(const std::string& line) override { return Print(line); }
    bool PrintBytes(const std::string& document) override {
      bytes += document;
      return true;
    }
    std::string text;
    std::string bytes;
  } console;
  WriteFile("jarvui.cfg", "JARVUICFG1001");
  EXPECT_EQ(PrintLegacyDocument("jarvui.cfg", console), kExitDone);
  EXPECT_EQ(console.text, "");
  EXPECT_EQ(console.bytes.substr(0, 50), "<!-- This is a generated configuration file. -->\r\n");
}

// Standard output that takes nothing (a full disk, a closed pipe): every
// command says so and ends with status 2, after doing all it would have
// done; the verbose run still converts.
TEST_F(SupportCommandsTest, OutputThatCannotBeWrittenIsSaidWhateverTheCommand) {
  class FullOutput final : public Console {
   public:
    bool Print(const std::string&) override { return false; }
    bool PrintError(const std::string& text) override {
      err += text;
      return true;
    }
    std::string err;
  };
  const std::string lost = "cfg2xcf: standard output could not be written";
  const struct {
    Arguments arguments;
    std::string message;
  } cases[] = {
      {{"--help"}, lost + "\n"},
      {{"-V"}, lost + "\n"},
      {{"--print", "jarvui.cfg"}, lost + ": the document of jarvui.cfg is incomplete\n"},
      {{"--dry-run"}, lost + ": some lines of the dry run are missing\n"},
      {{"--dry-run", "empty"}, lost + ": some lines of the dry run are missing\n"},
      {{"--verbose"},
       lost + ": some lines are missing, but the conversion went on (--dry-run "
              "shows what is left)\n"},
  };
  fs::create_directory("empty");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments[0]);
    WriteFile("jarvui.cfg", "JARVUICFG1001");
    FullOutput console;
    EXPECT_EQ(RunSupportCommand(ParseCommandLine(c.arguments), console), kExitCannotProceed);
    EXPECT_EQ(console.err, c.message);
  }
  EXPECT_EQ(ListFolder("."), (std::vector<std::string>{"empty", "jarvui.xcf"}));
}

// A folder without legacy files gets one line, naming the folder as it was
// given, or by its path when none was; a file that is there but empty is
// named.
TEST_F(SupportCommandsTest, AFolderWithNothingToConvertSaysSo) {
  fs::create_directories("client/userpresets");
  WriteFile("client/jarvui.xcf", "converted before");
  WriteFile("client/userpresets/a.xcf", "converted before");
  const std::string nothing =
      std::string(": no jarvui.cfg and no ") + kPresetFolder + platform::kPathSeparator + "*.cfg\n";
  for (const Mode mode : {Mode::kDryRun, Mode::kReal}) {
    StringConsole named;
    EXPECT_EQ(RunPass(mode, named, "client"), kExitDone);
    EXPECT_EQ(named.out, "nothing to convert in client" + nothing);
    StringConsole current;
    {
      const platform::CurrentDirGuard inside("client");
      EXPECT_EQ(RunPass(mode, current), kExitDone);
    }
    EXPECT_EQ(current.out,
              "nothing to convert in " + fs::current_path().append("client").string() + nothing);
    EXPECT_EQ(named.err + current.err, "");
  }
  WriteFile("client/userpresets/b.cfg", "");
  StringConsole console;
  EXPECT_EQ(RunPass(Mode::kDryRun, console, "client"), kExitFilesKept);
  EXPECT_EQ(console.out, "would keep " + Preset("b.cfg") + ": empty\n");
}

TEST_F(SupportCommandsTest, AUsageErrorSaysWhatIsWrongAndHowToCallIt) {
  WriteFile("jarvui.cfg", Legacy("main"));
  StringConsole console;
  EXPECT_EQ(RunSupportCommand(ParseCommandLine({"--halp"}), console), kExitCannotProceed);
  EXPECT_EQ(console.out, "");
  EXPECT_EQ(console.err, "cfg2xcf: unknown option '--halp'\nTry 'cfg2xcf --help'.\n");
  EXPECT_EQ(ListFolder("."), std::vector<std::string>{"jarvui.cfg"});

  // An argument cannot act on the terminal through the message.
  StringConsole escaped;
  RunSupportCommand(ParseCommandLine({"--bad\x1b[31m\n"}), escaped);
  EXPECT_EQ(escaped.err, "cfg2xcf: unknown option '--bad\\033[31m\\n'\nTry 'cfg2xcf --help'.\n");
}

}  // namespace
