// The Win32 implementation of the platform interface, run where Windows'
// own rules apply: names match without regard to letter case and through
// short names, folders and devices open like files unless refused, and a
// name refers to another file once a file was moved over it. (Wine lets
// root write over read-only files and ignores a file's security for root,
// so only the refusals that come before any write, on the read-only
// attribute and on the security the platform asks about, are shown here.)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// <sddl.h> needs <windows.h> first.
#include <gtest/gtest.h>
#include <sddl.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/ConversionPass.h"
#include "app/SupportCommands.h"
#include "platform/AtomicStore.h"
#include "platform/Platform.h"
#include "support/NativeFileIdentity.h"
#include "support/StandInConverters.h"
#include "support/StoreWhole.h"
#include "support/StringConsole.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

class WindowsPlatformTest : public ::testing::Test {
 protected:
  platform::Platform& native_ = platform::NativePlatform();
  TempFolder folder_;
};

// Windows' "*.cfg" would also give x.CFG, a.cfgx (through its short name)
// and a folder; the listing gives every name once as spelt, and the pass
// takes the names that end in ".cfg" exactly.
TEST_F(WindowsPlatformTest, ListingGivesEachNameOnceAsSpelt) {
  const Names files{"a.cfg", "x.CFG", "a.cfgx", "a.cfg~", "a-rather-long-name.cfgx", "b.cfg"};
  for (const std::string& name : files) WriteFile(name, name);
  fs::create_directory("d.cfg");
  Names listed;
  ASSERT_TRUE(native_.ListCurrentDir(&listed));
  std::sort(listed.begin(), listed.end());
  Names expected = files;
  expected.push_back("d.cfg");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(listed, expected);

  PassObserver silent;
  Names presets = ListLegacyPresets(silent);
  std::sort(presets.begin(), presets.end());
  EXPECT_EQ(presets, (Names{"a.cfg", "b.cfg", "d.cfg"}));
}

// Names cross the platform as UTF-8 whatever the code page: letters beyond
// code page 1252, Cyrillic, CJK, an emoji beyond the Basic Multilingual
// Plane. Two presets whose documents Windows would take for one file, the
// letter case of any script ignored, both stay.
TEST_F(WindowsPlatformTest, NamesOfEveryScriptComeAndGoAsUtf8) {
  const Names presets{"Łódź.cfg", "日本.cfg", "Привет.cfg", "😀.cfg"};
  const Names alike{"ł.cfg.cfg", "Ł.XCF.cfg"};  // both would be ł.xcf.xcf
  for (const Names* names : {&presets, &alike}) {
    for (const std::string& name : *names) WriteFile(fs::u8path(name), name);
  }
  Names listed;
  ASSERT_TRUE(native_.ListCurrentDir(&listed));
  std::sort(listed.begin(), listed.end());
  Names expected = presets;
  expected.insert(expected.end(), alike.begin(), alike.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(listed, expected);

  PassObserver silent;
  Names kept = ListLegacyPresets(silent);
  std::sort(kept.begin(), kept.end());
  Names sortedPresets = presets;
  std::sort(sortedPresets.begin(), sortedPresets.end());
  EXPECT_EQ(kept, sortedPresets);
  EXPECT_EQ(platform::CaseFoldedName("Привет.xcf"), platform::CaseFoldedName("пРИВЕТ.XCF"));
  EXPECT_NE(platform::CaseFoldedName("Привет.xcf"), platform::CaseFoldedName("Привет.cfg"));

  platform::FileIdentity identity;
  platform::OpenFailure failure;
  const platform::FileHandle file = native_.OpenForReading("😀.cfg", &identity, &failure);
  ASSERT_TRUE(file.IsOpen());
  EXPECT_TRUE(native_.Close(file));
  ASSERT_TRUE(native_.Rename("😀.cfg", "😀.xcf"));
  EXPECT_TRUE(fs::exists(fs::u8path("😀.xcf")));

  fs::create_directory(fs::u8path("設定"));
  ASSERT_TRUE(native_.SetCurrentDir("設定"));
  char current[1024];
  ASSERT_TRUE(native_.GetCurrentDir(current, sizeof current));
  const std::string path = current;
  EXPECT_EQ(path.substr(path.size() - 7), "\\設定");
  ASSERT_TRUE(native_.SetCurrentDir(".."));
  EXPECT_TRUE(native_.SetCurrentDir(current));
  EXPECT_EQ(fs::current_path(), folder_.path() / fs::u8path("設定"));
  ASSERT_TRUE(native_.SetCurrentDir(".."));
}

// Only a regular file on a disk opens for reading: not a folder, not a
// device name, not a missing file, which is not created either; the
// platform tells which of them it met.
TEST_F(WindowsPlatformTest, OnlyRegularFilesOpenForReading) {
  WriteFile("a.cfg", "12345");
  fs::create_directory("d.cfg");
  platform::FileIdentity identity;
  platform::OpenFailure failure;
  const platform::FileHandle file = native_.OpenForReading("a.cfg", &identity, &failure);
  ASSERT_TRUE(file.IsOpen());
  EXPECT_EQ(identity.size, 5);
  char bytes[8];
  size_t done = 0;
  EXPECT_EQ(native_.Read(file, bytes, sizeof bytes, &done), platform::IoStatus::kOk);
  EXPECT_EQ(std::string(bytes, done), "12345");
  EXPECT_EQ(native_.Read(file, bytes, sizeof bytes, &done), platform::IoStatus::kOk);
  EXPECT_EQ(done, 0u);  // the end of the file
  EXPECT_TRUE(native_.Close(file));

  const struct {
    const char* name;
    platform::OpenFailure failure;
  } refused[] = {
      {"d.cfg", platform::OpenFailure::kNotAFile},
      {"NUL", platform::OpenFailure::kNotAFile},
      {"missing.cfg", platform::OpenFailure::kMissing},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(native_.OpenForReading(c.name, &identity, &failure).IsOpen());
    EXPECT_EQ(failure, c.failure);
  }
  EXPECT_FALSE(native_.OpenForReading("CON", &identity, &failure).IsOpen());
  EXPECT_FALSE(fs::exists("missing.cfg"));
}

// The legacy file is deleted only while its name still refers to the file
// read, unchanged: not once another file was moved over it, nor once it
// was written; not when the name is a folder now, nor while another
// program holds the file open for writing.
TEST_F(WindowsPlatformTest, DeletesOnlyTheFileThatWasRead) {
  WriteFile("a.cfg", "read");
  platform::FileIdentity read = NativeFileIdentity("a.cfg");
  WriteFile("newer", "read");  // the same bytes, another file
  fs::rename("newer", "a.cfg");
  EXPECT_FALSE(native_.DeleteFileIfUnchanged("a.cfg", read));
  EXPECT_EQ(ReadFile("a.cfg"), "read");

  read = NativeFileIdentity("a.cfg");
  WriteFile("a.cfg", "written anew");
  EXPECT_FALSE(native_.DeleteFileIfUnchanged("a.cfg", read));
  EXPECT_EQ(ReadFile("a.cfg"), "written anew");

  read = NativeFileIdentity("a.cfg");
  fs::remove("a.cfg");
  fs::create_directory("a.cfg");
  EXPECT_FALSE(native_.DeleteFileIfUnchanged("a.cfg", read));
  EXPECT_TRUE(fs::is_directory("a.cfg"));
  fs::remove("a.cfg");

  WriteFile("a.cfg", "read");
  read = NativeFileIdentity("a.cfg");
  {
    // Held open for writing, the file could be written while it is deleted.
    std::ofstream writer("a.cfg", std::ios::binary | std::ios::app);
    ASSERT_TRUE(writer.is_open());
    EXPECT_FALSE(native_.DeleteFileIfUnchanged("a.cfg", read));
  }
  EXPECT_EQ(ReadFile("a.cfg"), "read");
  EXPECT_TRUE(native_.DeleteFileIfUnchanged("a.cfg", read));
  EXPECT_FALSE(fs::exists("a.cfg"));

  // A link to the file read goes as the file's name would; the file stays.
  // Windows without the privilege makes no link.
  WriteFile("target", "read");
  std::error_code noLinks;
  fs::create_symlink("target", "link.cfg", noLinks);
  if (!noLinks) {
    EXPECT_TRUE(native_.DeleteFileIfUnchanged("link.cfg", NativeFileIdentity("link.cfg")));
    EXPECT_FALSE(fs::exists(fs::symlink_status("link.cfg")));
    EXPECT_EQ(ReadFile("target"), "read");
  }
}

// A rename that must not replace leaves a taken name as it is.
TEST_F(WindowsPlatformTest, RenameNoReplaceNeverReplaces) {
  WriteFile("from", "from");
  WriteFile("to", "to");
  EXPECT_FALSE(native_.RenameNoReplace("from", "to"));
  EXPECT_EQ(ReadFile("to"), "to");
  EXPECT_TRUE(native_.RenameNoReplace("from", "free"));
  EXPECT_EQ(ReadFile("free"), "from");
  EXPECT_FALSE(fs::exists("from"));
}

// An output is replaced when it is a writable file; a read-only file or a
// folder of its name is never replaced, and no temporary is left.
TEST_F(WindowsPlatformTest, StoresOverWritableFilesOnly) {
  const std::string document = "<root/>\r\n";
  const auto store = [&document](const char* path) { return StoreWhole(path, document); };
  WriteFile("old.xcf", "older");
  EXPECT_TRUE(store("old.xcf"));
  EXPECT_EQ(ReadFile("old.xcf"), document);
  EXPECT_TRUE(store("new.xcf"));
  EXPECT_EQ(ReadFile("new.xcf"), document);

  WriteFile("read-only.xcf", "kept");
  fs::permissions("read-only.xcf",
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  fs::create_directories("folder.xcf/inside");
  EXPECT_FALSE(store("read-only.xcf"));
  EXPECT_FALSE(store("folder.xcf"));
  EXPECT_EQ(ReadFile("read-only.xcf"), "kept");
  EXPECT_EQ(ListFolder("folder.xcf"), Names{"inside"});
  fs::permissions("read-only.xcf", fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(ListFolder("."), (Names{"folder.xcf", "new.xcf", "old.xcf", "read-only.xcf"}));
}

// Gives the file or folder `name` the security `sddl` (in the security
// descriptor string format) in place of its own.
void SetSecurity(const wchar_t* name, const wchar_t* sddl) {
  PSECURITY_DESCRIPTOR security = nullptr;
  ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &security,
                                                                   nullptr));
  EXPECT_TRUE(SetFileSecurityW(name, DACL_SECURITY_INFORMATION, security));
  LocalFree(security);
}

// Whether an output may be written is asked of its attributes and its
// security, never by opening it for writing: a file another process holds
// open against writers (where an open for writing would fail) counts as
// writable, and a file whose security denies this user writing, read-only
// attribute or not, does not.
TEST_F(WindowsPlatformTest, WritabilityIsAskedWithoutOpeningForWriting) {
  WriteFile("held.xcf", "older");
  WriteFile("denied.xcf", "older");
  // Writing denied to the administrators, and so to this user.
  SetSecurity(L"denied.xcf", L"D:P(D;;FW;;;BA)(A;;FA;;;WD)");
  const HANDLE held = CreateFileW(L"held.xcf", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  platform::FileAttributes attributes;
  EXPECT_EQ(native_.InspectTarget("held.xcf", &attributes), platform::TargetKind::kWritable);
  CloseHandle(held);
  EXPECT_EQ(native_.InspectTarget("denied.xcf", &attributes), platform::TargetKind::kUnwritable);
  EXPECT_EQ(native_.InspectTarget("NUL", &attributes), platform::TargetKind::kOther);
}

// Whether an entry may be replaced or deleted: not a read-only file, and
// nothing in a folder whose security denies adding files; and whether one
// may be created, which only the folder decides.
TEST_F(WindowsPlatformTest, EntriesMayChangeAsAttributesAndSecurityAllow) {
  WriteFile("plain.cfg", "bytes");
  WriteFile("read-only.cfg", "bytes");
  ASSERT_TRUE(SetFileAttributesW(L"read-only.cfg", FILE_ATTRIBUTE_READONLY));
  fs::create_directory("closed");
  SetSecurity(L"closed", L"D:P(D;;0x6;;;WD)(A;;FA;;;WD)");  // no file, no folder added
  const struct {
    const char* path;
    bool mayChange;
    bool mayCreate;
  } cases[] = {
      {"plain.cfg", true, true},          {"new.xcf", true, true},
      {"read-only.cfg", false, true},     {"closed\\new.xcf", false, false},
      {"missing\\new.xcf", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(native_.MayChangeEntry(c.path), c.mayChange) << c.path;
    EXPECT_EQ(native_.MayCreateEntry(c.path), c.mayCreate) << c.path;
  }
  ASSERT_TRUE(SetFileAttributesW(L"read-only.cfg", FILE_ATTRIBUTE_NORMAL));
  SetSecurity(L"closed", L"D:P(A;;FA;;;WD)");
}

// A read-only legacy file cannot be deleted: its document is stored and
// the file stays, and the dry run says so first, as the real run then does,
// with the system's reason (whose words Wine and Windows may put apart).
TEST_F(WindowsPlatformTest, DryRunForetellsThatAReadOnlyLegacyFileStays) {
  WriteFile("jarvui.cfg", StandInConverter::Legacy("main"));
  ASSERT_TRUE(SetFileAttributesW(L"jarvui.cfg", FILE_ATTRIBUTE_READONLY));
  std::string lines[2];
  for (const auto mode : {PassReport::Mode::kDryRun, PassReport::Mode::kReal}) {
    StringConsole console;
    EXPECT_EQ(RunReportedPass(kStandInConverters, mode, "", console), kExitFilesKept);
    lines[mode == PassReport::Mode::kReal] = console.out;
  }
  const std::string kept = "kept jarvui.cfg: could not be deleted: ";
  const std::string end = "; jarvui.xcf holds what was read\n";
  EXPECT_EQ(lines[0], "would keep" + lines[1].substr(4));
  ASSERT_GT(lines[1].size(), kept.size() + end.size()) << lines[1];
  EXPECT_EQ(lines[1].substr(0, kept.size()), kept);
  EXPECT_EQ(lines[1].substr(lines[1].size() - end.size()), end);
  ASSERT_TRUE(SetFileAttributesW(L"jarvui.cfg", FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(ListFolder("."), (Names{"jarvui.cfg", "jarvui.xcf"}));
}

// The system's words for an error, whichever language they come in: a
// text without the period and line end FormatMessage puts after it, and
// the code itself for a code the system has no words for.
TEST_F(WindowsPlatformTest, ErrorTextsAreTheSystemsWordsTrimmed) {
  for (const DWORD code : {ERROR_ACCESS_DENIED, ERROR_DISK_FULL, ERROR_SHARING_VIOLATION}) {
    const std::string text = platform::ErrorText(static_cast<int>(code)).c_str();
    SCOPED_TRACE(text);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
    EXPECT_NE(text.back(), '.');
    EXPECT_NE(text.back(), ' ');
  }
  EXPECT_STREQ(platform::ErrorText(0x3FFFFFFF).c_str(), "error 1073741823");
}

// A temporary is created only under a name nobody has, in any letter case.
TEST_F(WindowsPlatformTest, ExclusiveCreationRefusesEveryTakenName) {
  WriteFile("taken.tmp", "someone else's");
  fs::create_directory("folder.tmp");
  for (const char* name : {"taken.tmp", "TAKEN.TMP", "folder.tmp"}) {
    SCOPED_TRACE(name);
    bool exists = false;
    EXPECT_FALSE(native_.CreateExclusive(name, platform::FileAttributes{}, &exists).IsOpen());
    EXPECT_TRUE(exists);
  }
  EXPECT_EQ(ReadFile("taken.tmp"), "someone else's");
}

// A flush started on the thread pool gives Sync its own result, its error
// included (a handle open for reading alone cannot be flushed), whatever
// other flushes run meanwhile; a file closed without a Sync is closed once
// its flush is done.
TEST_F(WindowsPlatformTest, FlushStartedOnThePoolGivesSyncItsOwnResult) {
  WriteFile("read.cfg", "legacy");
  platform::FileIdentity identity;
  platform::OpenFailure failure;
  const platform::FileHandle reading = native_.OpenForReading("read.cfg", &identity, &failure);
  ASSERT_TRUE(reading.IsOpen());
  std::vector<platform::FileHandle> written;
  for (const char* name : {"a.tmp", "b.tmp", "c.tmp"}) {
    bool exists = false;
    written.push_back(native_.CreateExclusive(name, platform::FileAttributes{}, &exists));
    ASSERT_TRUE(written.back().IsOpen());
    size_t done = 0;
    ASSERT_EQ(native_.Write(written.back(), name, 5, &done), platform::IoStatus::kOk);
    native_.StartSync(written.back());
  }
  native_.StartSync(reading);
  platform::RecordError(0);
  EXPECT_FALSE(native_.Sync(reading));
  EXPECT_EQ(platform::LastError(), ERROR_ACCESS_DENIED);
  EXPECT_TRUE(native_.Close(reading));
  EXPECT_TRUE(native_.Sync(written[0]));
  EXPECT_TRUE(native_.Close(written[0]));
  EXPECT_TRUE(native_.Close(written[1]));  // never synced
  EXPECT_TRUE(native_.Sync(written[2]));
  EXPECT_TRUE(native_.Close(written[2]));
  EXPECT_EQ(ReadFile("b.tmp"), "b.tmp");
}

// The handle on a folder brings the current directory back to it, also
// when its path could not have been saved.
TEST_F(WindowsPlatformTest, HandleOnTheCurrentFolderLeadsBack) {
  fs::create_directory("sub");
  const platform::FileHandle dir = native_.OpenCurrentDir();
  ASSERT_TRUE(dir.IsOpen());
  ASSERT_TRUE(native_.SetCurrentDir("sub\\"));
  EXPECT_EQ(fs::current_path(), folder_.path() / "sub");
  EXPECT_TRUE(native_.ReturnToDir(dir));
  EXPECT_TRUE(native_.Close(dir));
  EXPECT_EQ(fs::current_path(), folder_.path());

  char tooSmall[4] = "xyz";
  EXPECT_FALSE(native_.GetCurrentDir(tooSmall, sizeof tooSmall));
  EXPECT_STREQ(tooSmall, "");
}

}  // namespace
