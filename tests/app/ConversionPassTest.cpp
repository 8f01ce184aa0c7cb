#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/ConversionPass.h"
#include "app/ConverterApp.h"
#include "platform/Platform.h"
#include "support/FaultyPlatform.h"
#include "support/FileTree.h"
#include "support/LegacyBytes.h"
#include "support/StandInConverters.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using Fault = FaultyPlatform::Fault;

std::string Legacy(const std::string& text) { return StandInConverter::Legacy(text); }
std::string Converted(const std::string& text) { return StandInConverter::Converted(text); }

void RunPass() { RunConversionPass(kStandInConverters); }

using Names = std::vector<std::string>;

class ConversionPassTest : public ::testing::Test {
 protected:
  void TearDown() override { EXPECT_EQ(fs::current_path(), folder_.path()); }
  TempFolder folder_;
};

TEST_F(ConversionPassTest, EmptyFolderChangesNothing) {
  RunPass();
  EXPECT_EQ(ListFolder("."), Names{});
  EXPECT_FALSE(ConverterApp().InitInstance());
  EXPECT_EQ(ListFolder("."), Names{});
}

TEST_F(ConversionPassTest, ClientConfigurationIsConvertedAndReplacesAnOldDocument) {
  WriteFile("jarvui.cfg", Legacy("main & more"));
  WriteFile("jarvui.xcf", "old document");
  RunPass();
  EXPECT_EQ(ListFolder("."), Names{"jarvui.xcf"});
  EXPECT_EQ(ReadFile("jarvui.xcf"), Converted("main &amp; more"));
}

TEST_F(ConversionPassTest, PresetsTakePartByTheirExactSuffix) {
  WriteFile("jarvui.cfg", "WRONGSIG");
  fs::create_directories("userpresets/d.cfg");
  WriteFile("userpresets/a.cfg", Legacy("A"));
  WriteFile("userpresets/b.cfg", "STANDIN2");  // wrong signature
  WriteFile("userpresets/c.txt", Legacy("C"));
  WriteFile("userpresets/x.CFG", Legacy("X"));
  WriteFile("userpresets/.cfg", Legacy("dot"));
  WriteFile("userpresets/e.cfg", LegacyBytes().Raw("STANDIN1").bytes());  // no text
  RunPass();
  EXPECT_EQ(ListFolder("."), (Names{"jarvui.cfg", "userpresets"}));
  const Names after{".xcf", "a.xcf", "b.cfg", "c.txt", "d.cfg", "e.xcf", "x.CFG"};
  EXPECT_EQ(ListFolder("userpresets"), after);
  EXPECT_EQ(ReadFile("userpresets/a.xcf"), Converted("A"));
  EXPECT_EQ(ReadFile("userpresets/.xcf"), Converted("dot"));
  // Nothing is carried over from the preset converted before.
  EXPECT_EQ(ReadFile("userpresets/e.xcf"), Converted(""));

  RunPass();  // a second run finds nothing left to convert
  EXPECT_EQ(ListFolder("userpresets"), after);
  EXPECT_EQ(ReadFile("userpresets/a.xcf"), Converted("A"));
}

TEST_F(ConversionPassTest, WrittenFilesAreNeverVisited) {
  // a.cfg.cfg gives a.xcf.xcf; were that name a legacy name it would be
  // converted again. The temporaries end in ".tmp".
  fs::create_directory("userpresets");
  WriteFile("userpresets/a.cfg.cfg", Legacy("A"));
  FaultyPlatform logging(Fault::kNone);
  RunPass();
  EXPECT_EQ(ListFolder("userpresets"), Names{"a.xcf.xcf"});
  int creates = 0;
  for (const std::string& call : logging.calls) creates += call.rfind("create ", 0) == 0;
  EXPECT_EQ(creates, 1);
}

// Two presets whose documents would have the same name, letter case aside,
// are both left alone, run after run; the others are converted.
TEST_F(ConversionPassTest, PresetsWithCollidingOutputNamesStay) {
  if (!NamesKeepLetterCase()) {
    GTEST_SKIP() << "the file system ignores letter case (Windows): names that differ in case "
                    "alone cannot both exist";
  }
  fs::create_directory("userpresets");
  const Names legacy{"A.cfg",     "a.cfg", "a.cfg.cfg", "a.xcf.cfg", "b.cfg",     "c.CFG.cfg",
                     "c.cfg.cfg", "d.cfg", "e.cfg.cfg", "E.xcf.cfg", "e.xcf.cfg", "f.cfg.cfg"};
  for (const std::string& name : legacy) WriteFile("userpresets/" + name, Legacy(name));
  WriteFile("userpresets/B.xcf", "older document of b.cfg");
  fs::create_directory("userpresets/f.xcf.cfg");  // a folder takes part too
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    RunPass();
    // c.CFG.cfg gives c.CFG.xcf, which differs from c.xcf.xcf. An existing
    // document is no partner: b.cfg is converted beside B.xcf (over it
    // where the file system ignores case).
    EXPECT_EQ(ListFolder("userpresets"),
              (Names{"A.cfg", "B.xcf", "E.xcf.cfg", "a.cfg", "a.cfg.cfg", "a.xcf.cfg", "b.xcf",
                     "c.CFG.xcf", "c.xcf.xcf", "d.xcf", "e.cfg.cfg", "e.xcf.cfg", "f.cfg.cfg",
                     "f.xcf.cfg"}));
    for (const char* kept : {"A.cfg", "a.cfg", "a.cfg.cfg", "a.xcf.cfg", "e.cfg.cfg", "E.xcf.cfg",
                             "e.xcf.cfg", "f.cfg.cfg"}) {
      EXPECT_EQ(ReadFile(fs::path("userpresets") / kept), Legacy(kept));
    }
    EXPECT_EQ(ReadFile("userpresets/c.xcf.xcf"), Converted("c.cfg.cfg"));
  }
}

// Letter case is folded for A-Z alone: the bytes just outside that range
// ('@' and '[' before and after it, '`' and '{' around a-z) are no letters.
TEST_F(ConversionPassTest, LetterCaseCollisionsAreLimitedToAsciiLetters) {
  if (!NamesKeepLetterCase()) {
    GTEST_SKIP() << "the file system ignores letter case (Windows): names that differ in case "
                    "alone cannot both exist";
  }
  fs::create_directory("userpresets");
  for (const char* name : {"Z.cfg", "z.cfg", "@.cfg", "`.cfg", "[.cfg", "{.cfg"}) {
    WriteFile(fs::path("userpresets") / name, Legacy(name));
  }
  RunPass();
  EXPECT_EQ(ListFolder("userpresets"),
            (Names{"@.xcf", "Z.cfg", "[.xcf", "`.xcf", "z.cfg", "{.xcf"}));
  EXPECT_EQ(ReadFile("userpresets/Z.cfg"), Legacy("Z.cfg"));
  EXPECT_EQ(ReadFile("userpresets/z.cfg"), Legacy("z.cfg"));
  for (const std::string name : {"@", "`", "[", "{"}) {
    EXPECT_EQ(ReadFile("userpresets/" + name + ".xcf"), Converted(name + ".cfg"));
  }
}

// A listing cut short might miss a partner of a listed name, so none is
// converted; a name listed twice is one file, converted once, and no
// partner of itself.
TEST_F(ConversionPassTest, FaultyListingsNeverConvertAPresetWrongly) {
  struct Case {
    Fault fault;
    Names after;
  };
  const Case cases[] = {
      {Fault::kListingCutShort, {"a.cfg", "b.cfg", "c.cfg", "d.cfg"}},
      {Fault::kDuplicateInListing, {"a.xcf", "b.xcf", "c.xcf", "d.xcf"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(FaultName(c.fault));
    fs::remove_all("userpresets");
    fs::create_directory("userpresets");
    for (const std::string name : {"a", "b", "c", "d"}) {
      WriteFile("userpresets/" + name + ".cfg", Legacy(name));
    }
    FaultyPlatform faulty(c.fault);
    RunPass();
    EXPECT_EQ(ListFolder("userpresets"), c.after);
    int creates = 0;
    for (const std::string& call : faulty.calls) creates += call.rfind("create ", 0) == 0;
    EXPECT_EQ(creates, c.fault == Fault::kDuplicateInListing ? 4 : 0);
  }
}

// Without a preset folder the run touches nothing in the client folder but
// the client configuration: not the other legacy or document names, not
// the folders, not a file that looks like a preset.
TEST_F(ConversionPassTest, WithoutPresetFolderOnlyTheClientConfigurationChanges) {
  Names files{"a.cfg", "jarvui.cfg.cfg", "notes.txt", "old.xcf", "userpresets.cfg"};
  // Where letter case counts, a name that differs from the client
  // configuration's in case alone is another file.
  if (NamesKeepLetterCase()) files.push_back("jarvui.CFG");
  for (const std::string& name : files) WriteFile(name, Legacy(name));
  fs::create_directory("skins");
  WriteFile("skins/b.cfg", Legacy("b.cfg"));
  WriteFile("jarvui.cfg", Legacy("main"));
  RunPass();
  Names after = files;
  after.insert(after.end(), {"jarvui.xcf", "skins"});
  std::sort(after.begin(), after.end());
  EXPECT_EQ(ListFolder("."), after);
  EXPECT_EQ(ReadFile("jarvui.xcf"), Converted("main"));
  for (const std::string& name : files) EXPECT_EQ(ReadFile(name), Legacy(name)) << name;
  EXPECT_EQ(ListFolder("skins"), Names{"b.cfg"});
  EXPECT_EQ(ReadFile("skins/b.cfg"), Legacy("b.cfg"));
}

// The platform's listing, in reverse order or reported as cut short.
class ListingPlatform : public FaultyPlatform {
 public:
  explicit ListingPlatform(bool complete) : FaultyPlatform(Fault::kNone), complete_(complete) {}
  bool ListCurrentDir(std::vector<std::string>* names) override {
    FaultyPlatform::ListCurrentDir(names);
    std::reverse(names->begin(), names->end());
    return complete_;
  }

 private:
  bool complete_;
};

TEST_F(ConversionPassTest, ListingOrderDoesNotMatterButItsEndDoes) {
  fs::create_directory("userpresets");
  const Names names{"a.cfg.cfg", "a.xcf.cfg", "b.cfg"};
  for (const std::string& name : names) WriteFile("userpresets/" + name, Legacy(name));
  {
    ListingPlatform cutShort(false);  // a partner of a listed name may be missing
    RunPass();
    EXPECT_EQ(ListFolder("userpresets"), names);
  }
  ListingPlatform reversed(true);
  RunPass();
  EXPECT_EQ(ListFolder("userpresets"), (Names{"a.cfg.cfg", "a.xcf.cfg", "b.xcf"}));
}

TEST_F(ConversionPassTest, PresetFolderThatIsNoFolderIsSkipped) {
  WriteFile("userpresets", Legacy("not a folder"));
  WriteFile("jarvui.cfg", Legacy("main"));
  RunPass();
  EXPECT_EQ(ListFolder("."), (Names{"jarvui.xcf", "userpresets"}));
}

TEST_F(ConversionPassTest, FifosAreLeftAloneAndNeverWaitedFor) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no FIFOs";
#endif
  fs::create_directory("userpresets");
  ASSERT_EQ(system("mkfifo jarvui.cfg userpresets/f.cfg"), 0);
  WriteFile("userpresets/a.cfg", Legacy("A"));
  RunPass();  // would block forever if a FIFO were opened for reading
  EXPECT_TRUE(fs::is_fifo("jarvui.cfg"));
  EXPECT_TRUE(fs::is_fifo("userpresets/f.cfg"));
  EXPECT_EQ(ListFolder("userpresets"), (Names{"a.xcf", "f.cfg"}));
}

// A storing step that fails keeps the legacy file; the output is as before
// unless the rename already happened. A write interrupted for ever fails
// like any other step instead of holding the run.
TEST_F(ConversionPassTest, FailedStoringKeepsTheLegacyFile) {
  struct Case {
    Fault fault;
    int nth = 1;
  };
  const Case cases[] = {{Fault::kUnwritableTarget},
                        {Fault::kCreate},
                        {Fault::kShortWriteThenError},
                        {Fault::kInterruptedWriteThenError},
                        {Fault::kInterruptedWrite, FaultyPlatform::kForever},
                        {Fault::kZeroByteWrite},
                        {Fault::kSync},
                        {Fault::kClose},
                        {Fault::kRename},
                        {Fault::kSyncDirectory}};
  for (const Case& c : cases) {
    SCOPED_TRACE(FaultName(c.fault));
    WriteFile("jarvui.cfg", Legacy("new"));
    WriteFile("jarvui.xcf", "old");
    FaultyPlatform faulty(c.fault, c.nth);
    RunPass();
    EXPECT_EQ(ReadFile("jarvui.cfg"), Legacy("new"));
    EXPECT_EQ(ReadFile("jarvui.xcf"), c.fault == Fault::kSyncDirectory ? Converted("new") : "old");
    EXPECT_EQ(ListFolder("."), (Names{"jarvui.cfg", "jarvui.xcf"}));
  }
}

TEST_F(ConversionPassTest, LegacyFileIsDeletedOnlyAfterTheFolderSync) {
  WriteFile("jarvui.cfg", Legacy("new"));
  FaultyPlatform logging(Fault::kNone);
  RunPass();
  const Names& calls = logging.calls;
  const auto deleted = std::find(calls.begin(), calls.end(), "delete jarvui.cfg");
  ASSERT_GE(deleted - calls.begin(), 2);
  EXPECT_EQ(deleted[-2].rfind("rename .cfg2xcf-", 0), 0u);
  EXPECT_NE(deleted[-2].find(".tmp jarvui.xcf"), std::string::npos);
  EXPECT_EQ(deleted[-1], "syncdir");
}

// The storing steps of a pass as the platform saw them: renames by their
// target, folder syncs, deletes.
Names StoringSteps(const Names& calls) {
  Names steps;
  for (const std::string& call : calls) {
    if (call.rfind("rename ", 0) == 0) {
      steps.push_back("rename to " + call.substr(call.rfind(' ') + 1));
    } else if (call == "syncdir" || call.rfind("delete ", 0) == 0) {
      steps.push_back(call);
    }
  }
  return steps;
}

// In each folder every document is stored first, then one folder sync
// makes them all durable before the first legacy file goes, and one more
// makes the deletes durable: not a sync per file.
TEST_F(ConversionPassTest, OneFolderSyncForTheDocumentsAndOneForTheDeletesPerFolder) {
  WriteFile("jarvui.cfg", Legacy("main"));
  fs::create_directory("userpresets");
  for (const std::string name : {"a", "b", "c"}) {
    WriteFile("userpresets/" + name + ".cfg", Legacy(name));
  }
  FaultyPlatform logging(Fault::kNone);
  RunPass();
  EXPECT_EQ(StoringSteps(logging.calls),
            (Names{"rename to jarvui.xcf", "syncdir", "delete jarvui.cfg", "syncdir",
                   "rename to a.xcf", "rename to b.xcf", "rename to c.xcf", "syncdir",
                   "delete a.cfg", "delete b.cfg", "delete c.cfg", "syncdir"}));
  EXPECT_EQ(ListFolder("userpresets"), (Names{"a.xcf", "b.xcf", "c.xcf"}));
}

// Records the outcome of each legacy file: its name, and its error when it
// stays.
class OutcomeLog : public PassObserver {
 public:
  void FileSettled(const FileOutcome& outcome) override {
    lines.push_back(
        std::string(outcome.name) +
        (outcome.converted ? " converted" : " kept, error " + std::to_string(outcome.error)));
  }
  Names lines;
};

// Presets a, b and c, for a pass that stores their documents in one group.
void MakeThreePresets() {
  ReplaceFileTree(".", {});
  fs::create_directory("userpresets");
  for (const std::string name : {"a", "b", "c"}) {
    WriteFile("userpresets/" + name + ".cfg", Legacy(name));
  }
}

// A step that fails for one document of a group costs only that file: its
// legacy file stays with that step's own error, no temporary is left, and
// the others are converted.
TEST_F(ConversionPassTest, AStoreFailingInAGroupCostsOnlyItsFile) {
  for (const Fault fault : {Fault::kCreateNth, Fault::kWriteNth, Fault::kSyncNth, Fault::kCloseNth,
                            Fault::kRenameNth}) {
    SCOPED_TRACE(FaultName(fault));
    MakeThreePresets();
    OutcomeLog log;
    {
      FaultyPlatform faulty(fault, 2);
      faulty.error = kPermissionDenied;
      RunConversionPass(kStandInConverters, log);
    }
    EXPECT_EQ(ListFolder("userpresets"), (Names{"a.xcf", "b.cfg", "c.xcf"}));
    EXPECT_EQ(ReadFile("userpresets/b.cfg"), Legacy("b"));
    EXPECT_EQ(log.lines, (Names{"b.cfg kept, error " + std::to_string(kPermissionDenied),
                                "a.cfg converted", "c.cfg converted"}));
  }
}

// The native platform with an operation fault, whose renames to b.xcf and
// c.xcf fail, each with an error of its own.
class RenamesFailing : public FaultyPlatform {
 public:
  static constexpr int kErrorOfB = kPermissionDenied;
#ifdef _WIN32
  static constexpr int kErrorOfC = 1117;  // ERROR_IO_DEVICE
#else
  static constexpr int kErrorOfC = EIO;
#endif

  RenamesFailing(Fault fault, int nth) : FaultyPlatform(fault, nth) {}
  bool Rename(const char* from, const char* to) override {
    const std::string name(to);
    if (name != "b.xcf" && name != "c.xcf") return FaultyPlatform::Rename(from, to);
    platform::RecordError(name == "b.xcf" ? kErrorOfB : kErrorOfC);
    return false;
  }
};

// Each legacy file gets its own document's result and the error of the
// step that failed for that document, not the error of a later call, also
// when the group committed early, the file after that commit failing.
TEST_F(ConversionPassTest, EachLegacyFileGetsItsOwnDocumentsResultAndError) {
  struct Case {
    const char* what;
    Fault fault;
    int nth;  // b.cfg's open: the opens count jarvui.cfg's first
  };
  for (const Case c : {Case{"one commit", Fault::kNone, 0},
                       Case{"early commit before b.cfg", Fault::kOpenNth, 3}}) {
    SCOPED_TRACE(c.what);
    MakeThreePresets();
    OutcomeLog log;
    {
      RenamesFailing faulty(c.fault, c.nth);
      faulty.error = kTooManyOpenFiles;
      RunConversionPass(kStandInConverters, log);
    }
    EXPECT_EQ(ListFolder("userpresets"), (Names{"a.xcf", "b.cfg", "c.cfg"}));
    EXPECT_EQ(ReadFile("userpresets/b.cfg"), Legacy("b"));
    EXPECT_EQ(ReadFile("userpresets/c.cfg"), Legacy("c"));
    EXPECT_EQ(log.lines, (Names{"b.cfg kept, error " + std::to_string(RenamesFailing::kErrorOfB),
                                "c.cfg kept, error " + std::to_string(RenamesFailing::kErrorOfC),
                                "a.cfg converted"}));
  }
}

// A group that holds documents commits them when a file cannot be opened
// or a temporary created for want of descriptors, and then tries that file
// once more: every preset is converted.
TEST_F(ConversionPassTest, ADescriptorShortageCommitsTheGroupEarly) {
  struct Case {
    Fault fault;
    int nth;  // b.cfg's: the opens count jarvui.cfg's first
  };
  for (const Case c : {Case{Fault::kOpenNth, 3}, Case{Fault::kCreateNth, 2}}) {
    SCOPED_TRACE(FaultName(c.fault));
    MakeThreePresets();
    FaultyPlatform faulty(c.fault, c.nth);
    faulty.error = kTooManyOpenFiles;
    RunPass();
    EXPECT_EQ(ListFolder("userpresets"), (Names{"a.xcf", "b.xcf", "c.xcf"}));
    const Names& calls = faulty.calls;
    const auto renamedA = std::find_if(calls.begin(), calls.end(), [](const std::string& call) {
      return call.rfind("rename ", 0) == 0 && call.find(" a.xcf") != std::string::npos;
    });
    const auto lastCreate = std::find_if(calls.rbegin(), calls.rend(), [](const std::string& call) {
      return call.rfind("create ", 0) == 0;
    });
    EXPECT_LT(renamedA - calls.begin(), calls.rend() - lastCreate - 1) << "no early commit";
  }
}

// The native platform whose nth folder sync reports an error after syncing.
class FolderSyncFailing : public FaultyPlatform {
 public:
  explicit FolderSyncFailing(int nth) : FaultyPlatform(Fault::kNone), nth_(nth) {}
  bool SyncDirectoryOf(const char* path) override {
    const bool synced = FaultyPlatform::SyncDirectoryOf(path);
    return ++syncs_ != nth_ && synced;
  }

 private:
  int nth_;
  int syncs_ = 0;
};

// A folder sync that fails after the documents were stored leaves no
// legacy file of that folder deleted, however many documents it covered;
// the other folder is converted as usual, and the next run finishes the
// job with the same documents.
TEST_F(ConversionPassTest, AFailingFolderSyncKeepsEveryLegacyFileOfItsFolder) {
  struct Case {
    int failingSync;  // 1: the client folder's, 3: the preset folder's (after
                      // the client folder's two)
    Names client;
    Names presets;
  };
  const Case cases[] = {
      {1, {"jarvui.cfg", "jarvui.xcf", "userpresets"}, {"a.xcf", "b.xcf", "c.xcf"}},
      {3, {"jarvui.xcf", "userpresets"}, {"a.cfg", "a.xcf", "b.cfg", "b.xcf", "c.cfg", "c.xcf"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failingSync);
    WriteFile("jarvui.cfg", Legacy("main"));
    fs::remove_all("userpresets");
    fs::create_directory("userpresets");
    for (const std::string name : {"a", "b", "c"}) {
      WriteFile("userpresets/" + name + ".cfg", Legacy(name));
    }
    {
      FolderSyncFailing failing(c.failingSync);
      RunPass();
    }
    EXPECT_EQ(ListFolder("."), c.client);
    EXPECT_EQ(ListFolder("userpresets"), c.presets);
    EXPECT_EQ(ReadFile("jarvui.xcf"), Converted("main"));
    for (const std::string name : {"a", "b", "c"}) {
      const fs::path preset = "userpresets/" + name;
      EXPECT_EQ(ReadFile(preset.string() + ".xcf"), Converted(name));
      if (fs::exists(preset.string() + ".cfg")) {
        EXPECT_EQ(ReadFile(preset.string() + ".cfg"), Legacy(name));
      }
    }

    RunPass();
    EXPECT_EQ(ListFolder("."), (Names{"jarvui.xcf", "userpresets"}));
    EXPECT_EQ(ListFolder("userpresets"), (Names{"a.xcf", "b.xcf", "c.xcf"}));
    EXPECT_EQ(ReadFile("jarvui.xcf"), Converted("main"));
    EXPECT_EQ(ReadFile("userpresets/b.xcf"), Converted("b"));
  }
}

TEST_F(ConversionPassTest, UnsavableCurrentDirectoryIsNotRestored) {
  fs::create_directory("userpresets");
  WriteFile("userpresets/a.cfg", Legacy("A"));
  {
    FaultyPlatform tooLong(Fault::kCurrentDirTooLong);
    RunPass();
  }
  EXPECT_EQ(fs::current_path(), folder_.path() / "userpresets");
  fs::current_path(folder_.path());
  EXPECT_EQ(ListFolder("userpresets"), Names{"a.xcf"});
}

TEST_F(ConversionPassTest, ApplicationContainsEveryError) {
  fs::create_directory("userpresets");
  FaultyPlatform outOfMemory(Fault::kListingOutOfMemory);
  bool result = true;
  EXPECT_NO_THROW(result = ConverterApp().InitInstance());
  EXPECT_FALSE(result);
}

[[noreturn]] void ThrowBadAlloc() { throw std::bad_alloc(); }
[[noreturn]] void ThrowRuntimeError() { throw std::runtime_error("converter failed"); }
[[noreturn]] void ThrowInt() { throw 1; }

// A converter that lets out what `kThrow` throws: from its reading, or with
// `kInSave` from its storing, after a reading that worked.
template <void (*kThrow)(), bool kInSave>
struct Throwing : StandInConverter {
  bool LoadLegacy(const char* name, LegacyRead* read) {
    if (!kInSave) kThrow();
    return StandInConverter::LoadLegacy(name, read);
  }
  bool SaveXml(const char*, platform::StoreGroup*, platform::StoreResult*) {
    kThrow();
    return false;
  }
};

// Runs the pass with a converter that throws, for the client configuration
// and then for the presets: that file stays, the pass goes on with the next,
// and the directory is restored.
template <typename Converter>
void ExpectAnErrorCostsOnlyItsFile() {
  ReplaceFileTree(".", {});
  WriteFile("jarvui.cfg", Legacy("main"));
  fs::create_directory("userpresets");
  WriteFile("userpresets/a.cfg", Legacy("A"));
  const LegacyFileConverter throwing = &ConvertWithModel<Converter>;
  EXPECT_NO_THROW(RunConversionPass({throwing, kStandInConverters.preset}));
  EXPECT_EQ(ReadFile("jarvui.cfg"), Legacy("main"));
  EXPECT_EQ(ListFolder("userpresets"), Names{"a.xcf"});

  WriteFile("userpresets/b.cfg", Legacy("B"));
  WriteFile("userpresets/c.cfg", Legacy("C"));
  EXPECT_NO_THROW(RunConversionPass({kStandInConverters.clientConfig, throwing}));
  EXPECT_EQ(ListFolder("."), (Names{"jarvui.xcf", "userpresets"}));
  EXPECT_EQ(ListFolder("userpresets"), (Names{"a.xcf", "b.cfg", "c.cfg"}));
  EXPECT_EQ(ReadFile("userpresets/b.cfg"), Legacy("B"));
}

// Memory running out, or any other error escaping a converter while one
// file is converted, costs that file alone.
TEST_F(ConversionPassTest, AnErrorEscapingAConverterCostsOnlyItsFile) {
  ExpectAnErrorCostsOnlyItsFile<Throwing<ThrowBadAlloc, false>>();
  ExpectAnErrorCostsOnlyItsFile<Throwing<ThrowBadAlloc, true>>();
  ExpectAnErrorCostsOnlyItsFile<Throwing<ThrowRuntimeError, false>>();
  ExpectAnErrorCostsOnlyItsFile<Throwing<ThrowRuntimeError, true>>();
  ExpectAnErrorCostsOnlyItsFile<Throwing<ThrowInt, false>>();
  ExpectAnErrorCostsOnlyItsFile<Throwing<ThrowInt, true>>();
}

// Temporaries an interrupted run left behind, a hundred and more in each
// folder, are removed and never keep a file from being converted. Names
// that only resemble theirs are someone else's and stay, and so does a
// folder named like one.
TEST_F(ConversionPassTest, LeftoverTemporariesAreRemovedAndNeverBlockTheRun) {
  Names resembling{".cfg2xcf-.tmp", ".cfg2xcf--1.tmp", ".cfg2xcf-1.tmp.bak", ".cfg2xcf-1a.tmp",
                   "x.cfg2xcf-1.tmp"};
  // Where letter case counts, these are other names than the temporary
  // .cfg2xcf-1.tmp.
  if (NamesKeepLetterCase()) {
    resembling.insert(resembling.end(), {".CFG2XCF-1.tmp", ".cfg2xcf-1.TMP"});
  }
  const std::string folderLikeATemporary = ".cfg2xcf-100.tmp";
  WriteFile("jarvui.cfg", Legacy("main"));
  fs::create_directory("userpresets");
  WriteFile("userpresets/a.cfg", Legacy("A"));
  for (const fs::path folder : {".", "userpresets"}) {
    for (int n = 0; n < 100; ++n) {
      WriteFile(folder / (".cfg2xcf-" + std::to_string(n) + ".tmp"), Converted(std::to_string(n)));
    }
    WriteFile(folder / ".cfg2xcf-0123456789012345678901234567890.tmp", "");
    for (const std::string& name : resembling) WriteFile(folder / name, name);
    fs::create_directories(folder / folderLikeATemporary / "inside");
  }
  RunPass();
  Names client = resembling;
  client.insert(client.end(), {folderLikeATemporary, "jarvui.xcf", "userpresets"});
  std::sort(client.begin(), client.end());
  EXPECT_EQ(ListFolder("."), client);
  Names presets = resembling;
  presets.insert(presets.end(), {folderLikeATemporary, "a.xcf"});
  std::sort(presets.begin(), presets.end());
  EXPECT_EQ(ListFolder("userpresets"), presets);
  for (const fs::path folder : {".", "userpresets"}) {
    for (const std::string& name : resembling) EXPECT_EQ(ReadFile(folder / name), name);
    EXPECT_EQ(ListFolder(folder / folderLikeATemporary), Names{"inside"});
  }
  EXPECT_EQ(ReadFile("jarvui.xcf"), Converted("main"));
  EXPECT_EQ(ReadFile("userpresets/a.xcf"), Converted("A"));
}

}  // namespace
