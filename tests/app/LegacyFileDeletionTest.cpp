// The run with the real converters deletes a legacy file only when it read
// the file to its end and the name still refers to that file, unchanged: a
// read error, another program saving a new version, the client folder
// moved away during the run, or a run interrupted in a delete must never
// cost a settings file.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/ConversionPass.h"
#include "app/SupportCommands.h"
#include "clientconfig/ClientConfig.h"
#include "clientconfig/ClientConfigDocuments.h"
#include "platform/DryRunPlatform.h"
#include "platform/Platform.h"
#include "playlistwindow/PlaylistWindowConfig.h"
#include "playlistwindow/PresetFixtures.h"
#include "support/ClientConfigLegacy.h"
#include "support/FaultyPlatform.h"
#include "support/NativeFileIdentity.h"
#include "support/PlaylistWindowLegacy.h"
#include "support/StringConsole.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using Fault = FaultyPlatform::Fault;
using Names = std::vector<std::string>;

void RunPass() { RunConversionPass(kLegacyConverters); }

// A client configuration and a preset that differ from the defaults only
// in one text, and their documents.
std::string ClientLegacy(const std::string& skinname) {
  LegacyClientConfig config;
  config.skinname = skinname;
  return LegacyClientConfigBytes(config);
}

std::string ClientDocument(const std::string& skinname) {
  return Edited(Join(DefaultDocumentLines()), {{"skinname=\"\"", "skinname=\"" + skinname + "\""}});
}

std::string PresetLegacy(const std::string& title) {
  PlaylistWindowLegacy preset;
  preset.title = title;
  return preset.Bytes();
}

std::string PresetDocument(const std::string& title) {
  return Edited(DefaultDocument(), {{"title=\"\"", "title=\"" + title + "\""}});
}

// `name` with its last four bytes (".cfg" or ".xcf") replaced by `suffix`.
std::string WithSuffix(const std::string& name, const char* suffix) {
  return name.substr(0, name.size() - 4) + suffix;
}

// Which file `name` refers to: its volume and its number on that volume.
std::pair<uint64_t, uint64_t> FileNumberOf(const char* name) {
  const platform::FileIdentity identity = NativeFileIdentity(name);
  return {identity.volume, identity.index};
}

// The native platform, with another program acting once a document has
// been stored (its folder synced the first time), before the run decides on
// the legacy file. `meddle` gets the document's path, relative to the
// current directory.
class MeddlingPlatform : public FaultyPlatform {
 public:
  explicit MeddlingPlatform(std::function<void(const std::string&)> meddle)
      : FaultyPlatform(Fault::kNone), meddle_(std::move(meddle)) {}

  bool SyncDirectoryOf(const char* path) override {
    const bool synced = FaultyPlatform::SyncDirectoryOf(path);
    if (stored_.insert(path).second) meddle_(path);
    return synced;
  }

 private:
  std::function<void(const std::string&)> meddle_;
  std::set<std::string> stored_;
};

template <typename Converter>
bool Load(const char* name) {
  return Converter().LoadLegacy(name);
}

class LegacyFileDeletionTest : public ::testing::Test {
 protected:
  TempFolder folder_;
};

// A read that fails is not the end of the file: whichever read of a file
// of several read blocks fails, or is interrupted for ever, the reading
// fails and the file stays as it was, with no document beside it.
TEST_F(LegacyFileDeletionTest, AReadErrorAnywhereKeepsTheFile) {
  // Sixty texts of 1000 bytes: four read blocks of 16 KiB.
  LegacyClientConfig client;
  client.pattern1.assign(60, std::string(1000, 'p'));
  PlaylistWindowLegacy preset;
  preset.fields.assign(60, LegacyColumn{std::string(1000, 'c'), 100, 0});
  struct Case {
    fs::path folder;
    std::string name;
    std::string bytes;
    bool (*load)(const char*);
  };
  const Case cases[] = {
      {".", "jarvui.cfg", LegacyClientConfigBytes(client), Load<ClientConfig>},
      {"userpresets", "big.cfg", preset.Bytes(), Load<PlaylistWindowConfig>},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::create_directories(c.folder);
    const std::string path = (c.folder / c.name).string();
    WriteFile(path, c.bytes);
    int reads = 0;
    {
      FaultyPlatform counting(Fault::kNone);
      ASSERT_TRUE(c.load(path.c_str()));
      reads = counting.reads();
    }
    ASSERT_GE(reads, 4);  // the second, the third and the last are three reads
    const std::pair<Fault, int> faults[] = {
        {Fault::kReadError, 2},
        {Fault::kReadError, 3},
        {Fault::kReadError, reads},
        {Fault::kReadErrorOnce, 2},
        {Fault::kReadErrorOnce, 3},
        {Fault::kReadErrorOnce, reads},
        {Fault::kInterruptedRead, FaultyPlatform::kForever},
    };
    for (const auto& [fault, nth] : faults) {
      SCOPED_TRACE(::testing::Message() << FaultName(fault) << " nth " << nth);
      {
        FaultyPlatform faulty(fault, nth);
        EXPECT_FALSE(c.load(path.c_str()));
      }
      {
        FaultyPlatform faulty(fault, nth);
        RunPass();
      }
      EXPECT_EQ(ReadFile(path), c.bytes);
      EXPECT_EQ(ListFolder(c.folder), Names{c.name});
    }
    RunPass();  // read in full, the same file converts
    EXPECT_EQ(ListFolder(c.folder), Names{WithSuffix(c.name, ".xcf")});
  }
}

// Another program writes the legacy file in place while the run reads it:
// what was read mixes two versions, so nothing is stored and the file stays
// for the next run.
TEST_F(LegacyFileDeletionTest, AFileWrittenWhileItIsReadStays) {
  LegacyClientConfig client;
  client.pattern1.assign(60, std::string(1000, 'p'));  // four read blocks
  PlaylistWindowLegacy preset;
  preset.fields.assign(60, LegacyColumn{std::string(1000, 'c'), 100, 0});
  fs::create_directory("userpresets");
  const std::pair<std::string, std::string> files[] = {
      {"jarvui.cfg", LegacyClientConfigBytes(client)},
      {"userpresets/big.cfg", preset.Bytes()},
  };
  for (const auto& [path, bytes] : files) {
    SCOPED_TRACE(path);
    for (const int nth : {1, 2, 4}) {
      WriteFile(path, bytes);
      {
        FaultyPlatform writing(Fault::kWrittenWhileRead, nth);
        RunPass();
      }
      EXPECT_EQ(ReadFile(path), bytes + "x");
      EXPECT_FALSE(fs::exists(WithSuffix(path, ".xcf")));
    }
    RunPass();  // read whole, the file converts
    EXPECT_FALSE(fs::exists(path));
  }
}

// Another program saves a new version under the legacy name (a temporary
// renamed over it) after the run read the old one: the new version was
// never read, so it stays, and the next run converts it.
TEST_F(LegacyFileDeletionTest, ANewVersionSavedDuringTheRunStays) {
  WriteFile("jarvui.cfg", ClientLegacy("old"));
  fs::create_directory("userpresets");
  WriteFile("userpresets/a.cfg", PresetLegacy("old"));
  WriteFile("userpresets/b.cfg", PresetLegacy("b"));  // not saved anew
  {
    MeddlingPlatform saving([](const std::string& stored) {
      const std::string legacy = WithSuffix(stored, ".cfg");
      if (legacy == "b.cfg") return;
      WriteFile("saving.tmp", legacy == "jarvui.cfg" ? ClientLegacy("new") : PresetLegacy("new"));
      fs::rename("saving.tmp", legacy);
    });
    RunPass();
  }
  EXPECT_EQ(ListFolder("."), (Names{"jarvui.cfg", "jarvui.xcf", "userpresets"}));
  EXPECT_EQ(ReadFile("jarvui.cfg"), ClientLegacy("new"));
  EXPECT_EQ(ReadFile("jarvui.xcf"), ClientDocument("old"));
  EXPECT_EQ(ListFolder("userpresets"), (Names{"a.cfg", "a.xcf", "b.xcf"}));
  EXPECT_EQ(ReadFile("userpresets/a.cfg"), PresetLegacy("new"));
  EXPECT_EQ(ReadFile("userpresets/a.xcf"), PresetDocument("old"));
  EXPECT_EQ(ReadFile("userpresets/b.xcf"), PresetDocument("b"));

  RunPass();
  EXPECT_EQ(ListFolder("."), (Names{"jarvui.xcf", "userpresets"}));
  EXPECT_EQ(ReadFile("jarvui.xcf"), ClientDocument("new"));
  EXPECT_EQ(ListFolder("userpresets"), (Names{"a.xcf", "b.xcf"}));
  EXPECT_EQ(ReadFile("userpresets/a.xcf"), PresetDocument("new"));
}

// A legacy file written in place after it was read is the same file with
// other contents: it stays, and the next run converts it. Its old time is
// set an hour back, so that the new contents show in it however coarse the
// clock; "new" keeps the size, "newer" changes it. A program that copies a
// file's time along with it sets the old time back after writing (the
// last cases): the modification time is then as it was when the file
// was read, and only the change time tells, or the size.
TEST_F(LegacyFileDeletionTest, AFileChangedInPlaceDuringTheRunStays) {
  fs::create_directory("userpresets");
  const struct {
    std::string newer;
    bool keepsItsTime;
  } cases[] = {{"new", false}, {"newer", false}, {"new", true}, {"newer", true}};
  for (const auto& c : cases) {
    const std::string& newer = c.newer;
    const bool keepsItsTime = c.keepsItsTime;
    SCOPED_TRACE(newer + (keepsItsTime ? ", time set back" : ""));
    WriteFile("jarvui.cfg", ClientLegacy("old"));
    WriteFile("userpresets/a.cfg", PresetLegacy("old"));
    for (const char* path : {"jarvui.cfg", "userpresets/a.cfg"}) {
      fs::last_write_time(path, fs::last_write_time(path) - std::chrono::hours(1));
    }
    const auto clientFile = FileNumberOf("jarvui.cfg");
    const auto presetFile = FileNumberOf("userpresets/a.cfg");
    {
      MeddlingPlatform rewriting([&](const std::string& stored) {
        const std::string legacy = WithSuffix(stored, ".cfg");
        const auto time = fs::last_write_time(legacy);
        WriteFile(legacy, legacy == "jarvui.cfg" ? ClientLegacy(newer) : PresetLegacy(newer));
        if (keepsItsTime) fs::last_write_time(legacy, time);
      });
      RunPass();
    }
    EXPECT_EQ(FileNumberOf("jarvui.cfg"), clientFile);
    EXPECT_EQ(ReadFile("jarvui.cfg"), ClientLegacy(newer));
    EXPECT_EQ(ReadFile("jarvui.xcf"), ClientDocument("old"));
    EXPECT_EQ(FileNumberOf("userpresets/a.cfg"), presetFile);
    EXPECT_EQ(ReadFile("userpresets/a.cfg"), PresetLegacy(newer));
    EXPECT_EQ(ReadFile("userpresets/a.xcf"), PresetDocument("old"));

    RunPass();
    EXPECT_EQ(ListFolder("."), (Names{"jarvui.xcf", "userpresets"}));
    EXPECT_EQ(ReadFile("jarvui.xcf"), ClientDocument(newer));
    EXPECT_EQ(ListFolder("userpresets"), Names{"a.xcf"});
    EXPECT_EQ(ReadFile("userpresets/a.xcf"), PresetDocument(newer));
  }
}

// Two names of one preset (hard links): the delete of the first removes a
// link, which sets the file's change time, but not its bytes, so the second
// name goes in the same run, and each has its document.
TEST_F(LegacyFileDeletionTest, TwoNamesOfOneFileAreBothConvertedInOneRun) {
  fs::create_directory("userpresets");
  WriteFile("userpresets/a.cfg", PresetLegacy("shared"));
  fs::create_hard_link("userpresets/a.cfg", "userpresets/b.cfg");
  RunPass();
  EXPECT_EQ(ListFolder("userpresets"), (Names{"a.xcf", "b.xcf"}));
  EXPECT_EQ(ReadFile("userpresets/a.xcf"), PresetDocument("shared"));
  EXPECT_EQ(ReadFile("userpresets/b.xcf"), PresetDocument("shared"));
}

// A run interrupted between the move aside of a legacy file and its delete
// leaves the file in the scratch folder under its own name. The next run
// moves it back and converts it; a dry run changes nothing, so it leaves it
// aside. When a newer file has taken the name meanwhile, the file aside
// stays as it is, never deleted, and the newer file is converted; on POSIX
// it stays too, as its own move aside finds the aside name taken: which of
// the two is the newer save only a person can tell.
TEST_F(LegacyFileDeletionTest, AFileLeftAsideIsMovedBackAndConverted) {
  const std::string aside = platform::kAsideFolder;
  fs::create_directories("userpresets/" + aside);
  fs::create_directory(aside);
  WriteFile(aside + "/jarvui.cfg", ClientLegacy("aside"));
  WriteFile("userpresets/" + aside + "/a.cfg", PresetLegacy("aside"));
  {
    platform::DryRunPlatform dryRun(platform::NativePlatform());
    RunPass();
  }
  EXPECT_EQ(ListFolder("."), (Names{aside, "userpresets"}));
  EXPECT_EQ(ListFolder(aside), Names{"jarvui.cfg"});
  EXPECT_EQ(ListFolder("userpresets/" + aside), Names{"a.cfg"});

  RunPass();
  EXPECT_EQ(ListFolder("."), (Names{"jarvui.xcf", "userpresets"}));
  EXPECT_EQ(ReadFile("jarvui.xcf"), ClientDocument("aside"));
  EXPECT_EQ(ListFolder("userpresets"), Names{"a.xcf"});
  EXPECT_EQ(ReadFile("userpresets/a.xcf"), PresetDocument("aside"));

  fs::create_directories("userpresets/" + aside);
  fs::create_directory(aside);
  WriteFile(aside + "/jarvui.cfg", ClientLegacy("aside"));
  WriteFile("jarvui.cfg", ClientLegacy("newer"));
  WriteFile("userpresets/" + aside + "/a.cfg", PresetLegacy("aside"));
  WriteFile("userpresets/a.cfg", PresetLegacy("newer"));
  RunPass();
  Names client = {aside, "jarvui.xcf", "userpresets"};
  Names presets = {aside, "a.xcf"};
#ifndef _WIN32  // Windows deletes through a handle on the file, not aside
  client.insert(client.begin() + 1, "jarvui.cfg");
  presets.insert(presets.begin() + 1, "a.cfg");
#endif
  EXPECT_EQ(ListFolder("."), client);
  EXPECT_EQ(ReadFile(aside + "/jarvui.cfg"), ClientLegacy("aside"));
  EXPECT_EQ(ReadFile("jarvui.xcf"), ClientDocument("newer"));
  EXPECT_EQ(ListFolder("userpresets"), presets);
  EXPECT_EQ(ReadFile("userpresets/" + aside + "/a.cfg"), PresetLegacy("aside"));
  EXPECT_EQ(ReadFile("userpresets/a.xcf"), PresetDocument("newer"));
}

// Each part of a file's identity tells on its own that a name no longer
// refers to the file as it was read (another file in its place, or the
// same file written since): a rewrite in place may keep all the others. The
// delete, real or pretended in a dry run, refuses an identity that differs
// from the file's in any one part but the change time, which a hard link
// added or removed sets as well: where the digest agrees, the bytes are
// those read.
TEST_F(LegacyFileDeletionTest, EachPartOfTheIdentityCountsOnItsOwn) {
  using platform::FileIdentity;
  const struct {
    const char* part;
    void (*alter)(FileIdentity*);
  } parts[] = {
      {"volume", [](FileIdentity* identity) { ++identity->volume; }},
      {"index", [](FileIdentity* identity) { ++identity->index; }},
      {"size", [](FileIdentity* identity) { ++identity->size; }},
      {"modification seconds", [](FileIdentity* identity) { ++identity->modifiedSeconds; }},
      {"modification nanoseconds",
       [](FileIdentity* identity) { identity->modifiedNanoseconds ^= 1; }},
      {"content digest", [](FileIdentity* identity) { identity->contentDigest ^= 1; }},
  };
  WriteFile("jarvui.cfg", ClientLegacy("old"));
  platform::Platform& native = platform::NativePlatform();
  const FileIdentity read = NativeFileIdentity("jarvui.cfg");
  for (const bool dryRun : {true, false}) {
    SCOPED_TRACE(dryRun ? "dry run" : "real run");
    std::optional<platform::DryRunPlatform> pretending;
    if (dryRun) pretending.emplace(native);
    platform::Platform& fs = platform::CurrentPlatform();
    for (const auto& part : parts) {
      SCOPED_TRACE(part.part);
      FileIdentity other = read;
      part.alter(&other);
      EXPECT_FALSE(fs.DeleteFileIfUnchanged("jarvui.cfg", other));
      EXPECT_EQ(ReadFile("jarvui.cfg"), ClientLegacy("old"));
    }
    FileIdentity relinked = read;
    ++relinked.changedSeconds;
    relinked.changedNanoseconds ^= 1;
    EXPECT_TRUE(fs.DeleteFileIfUnchanged("jarvui.cfg", relinked));
    EXPECT_EQ(fs::exists("jarvui.cfg"), dryRun);
  }
}

// A dry run tells of files an interrupted run left aside what the real run
// then does: each is moved back and converted, the client configuration
// (whose conversion changes the current directory and back) and a preset
// named ".cfg" alike. A file left aside that is a second name of the file
// under its own name (a move back by a link cut short, or a move that
// Windows reported done without making it) is one file with it, also when
// the file is read-only: the aside name is dropped, and the file converted.
TEST_F(LegacyFileDeletionTest, FilesLeftAsideAreMovedBackInADryRunAsInTheRealRun) {
  const std::string aside = platform::kAsideFolder;
  fs::create_directories("userpresets/" + aside);
  fs::create_directory(aside);
  WriteFile(aside + "/jarvui.cfg", ClientLegacy("aside"));
  WriteFile("userpresets/" + aside + "/.cfg", PresetLegacy("bare"));
  const std::string presets = std::string("userpresets") + platform::kPathSeparator;
  const std::string converted =
      "moved " + aside +
      "/jarvui.cfg back to jarvui.cfg, where an interrupted run left it aside\n"
      "converted jarvui.cfg to jarvui.xcf\n"
      "moved " +
      presets + aside + "/.cfg back to " + presets +
      ".cfg, where an interrupted run left it aside\n"
      "converted " +
      presets + ".cfg to " + presets + ".xcf\n";
  StringConsole dry;
  EXPECT_EQ(RunReportedPass(kLegacyConverters, PassReport::Mode::kDryRun, "", dry), kExitDone);
  std::string said = dry.out;
  for (const auto& [would, did] :
       {std::pair<std::string, std::string>{"would convert", "converted"},
        {"would move", "moved"}}) {
    for (size_t at; (at = said.find(would)) != std::string::npos;)
      said.replace(at, would.size(), did);
  }
  EXPECT_EQ(said, converted);
  StringConsole real;
  EXPECT_EQ(RunReportedPass(kLegacyConverters, PassReport::Mode::kReal, "", real), kExitDone);
  EXPECT_EQ(real.out, converted);
  EXPECT_EQ(ListFolder("."), (Names{"jarvui.xcf", "userpresets"}));
  EXPECT_EQ(ReadFile("jarvui.xcf"), ClientDocument("aside"));
  EXPECT_EQ(ListFolder("userpresets"), Names{".xcf"});
  EXPECT_EQ(ReadFile("userpresets/.xcf"), PresetDocument("bare"));

  WriteFile("userpresets/b.cfg", PresetLegacy("linked"));
  fs::create_directory("userpresets/" + aside);
  fs::create_hard_link("userpresets/b.cfg", "userpresets/" + aside + "/b.cfg");
#ifndef _WIN32  // Windows keeps a read-only legacy file
  fs::permissions("userpresets/b.cfg", fs::perms::owner_read);
#endif
  RunPass();
  EXPECT_EQ(ListFolder("userpresets"), (Names{".xcf", "b.xcf"}));
  EXPECT_EQ(ReadFile("userpresets/b.xcf"), PresetDocument("linked"));
}

// The client folder is renamed while a document is stored, and a new
// client folder with files of its own takes its path. The run comes back
// to the folder it left and finishes there; the new folder's files were
// never read and stay as they are.
TEST_F(LegacyFileDeletionTest, ClientFolderMovedAwayDuringTheRun) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows keeps a current folder from being renamed (Wine, which allows it "
                  "above one, then names the folder by its old path)";
#endif
  for (const std::string moment : {"jarvui.xcf", "a.xcf"}) {
    SCOPED_TRACE(moment);
    const fs::path root = folder_.path() / ("moved after " + moment);
    const auto makeClientFolder = [&root](const std::string& version) {
      fs::create_directories(root / "client/userpresets");
      WriteFile(root / "client/jarvui.cfg", ClientLegacy(version));
      WriteFile(root / "client/userpresets/a.cfg", PresetLegacy(version));
    };
    makeClientFolder("old");
    fs::current_path(root / "client");
    {
      MeddlingPlatform moving([&](const std::string& stored) {
        if (stored != moment) return;
        fs::rename(root / "client", root / "moved");
        makeClientFolder("other");
      });
      RunPass();
    }
    EXPECT_EQ(fs::current_path(), root / "moved");
    fs::current_path(folder_.path());
    EXPECT_EQ(ListFolder(root / "moved"), (Names{"jarvui.xcf", "userpresets"}));
    EXPECT_EQ(ReadFile(root / "moved/jarvui.xcf"), ClientDocument("old"));
    EXPECT_EQ(ListFolder(root / "moved/userpresets"), Names{"a.xcf"});
    EXPECT_EQ(ReadFile(root / "moved/userpresets/a.xcf"), PresetDocument("old"));
    EXPECT_EQ(ListFolder(root / "client"), (Names{"jarvui.cfg", "userpresets"}));
    EXPECT_EQ(ReadFile(root / "client/jarvui.cfg"), ClientLegacy("other"));
    EXPECT_EQ(ListFolder(root / "client/userpresets"), Names{"a.cfg"});
    EXPECT_EQ(ReadFile(root / "client/userpresets/a.cfg"), PresetLegacy("other"));
  }
}

}  // namespace
