// The options on a real POSIX file system, run by a user who is subject to
// file permissions.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/DocumentPrint.h"
#include "app/SupportCommands.h"
#include "contract/ConverterContract.h"
#include "platform/Platform.h"
#include "support/FaultyPlatform.h"
#include "support/FileTree.h"
#include "support/StandInConverters.h"
#include "support/StringConsole.h"
#include "support/TempFolder.h"
#include "support/Unprivileged.h"

namespace {

namespace fs = std::filesystem;

// The native platform, except that the legacy file `waiting` reads like a
// kernel file with nothing to give yet (a link to /proc/kmsg): the
// descriptor the native platform opened for it is made the reading end of
// an empty pipe, with the status flags that open gave it. Opened blocking,
// its read would wait for ever.
class ReadsThatWouldWait final : public FaultyPlatform {
 public:
  explicit ReadsThatWouldWait(std::string waiting)
      : FaultyPlatform(Fault::kNone), waiting_(std::move(waiting)) {
    EXPECT_EQ(pipe2(pipe_, O_CLOEXEC), 0);
  }
  ~ReadsThatWouldWait() override {
    close(pipe_[0]);
    close(pipe_[1]);
  }

  platform::FileHandle OpenForReading(const char* name, platform::FileIdentity* identity,
                                      platform::OpenFailure* failure) override {
    const platform::FileHandle file = FaultyPlatform::OpenForReading(name, identity, failure);
    if (file.IsOpen() && waiting_ == name) {
      const int fd = static_cast<int>(file.value);
      const int flags = fcntl(fd, F_GETFL);
      EXPECT_EQ(dup2(pipe_[0], fd), fd);
      EXPECT_EQ(fcntl(fd, F_SETFL, flags), 0);
    }
    return file;
  }

 private:
  std::string waiting_;
  int pipe_[2] = {-1, -1};  // the writing end stays open and silent
};

// A preset whose read would wait stays as one that cannot be read, and the
// presets after it are converted; --print says so of it too.
TEST(PosixSupportCommandsTest, AFileWhoseReadWouldWaitIsKeptAsUnreadable) {
  TempFolder folder;
  fs::create_directory("userpresets");
  for (const std::string name : {"a", "b", "c"}) {
    WriteFile("userpresets/" + name + ".cfg", StandInConverter::Legacy(name));
  }
  ReadsThatWouldWait waiting("b.cfg");
  for (const auto mode : {PassReport::Mode::kDryRun, PassReport::Mode::kReal}) {
    const bool dry = mode == PassReport::Mode::kDryRun;
    const std::string convert = dry ? "would convert userpresets/" : "converted userpresets/";
    StringConsole console;
    EXPECT_EQ(RunReportedPass(kStandInConverters, mode, "", console), kExitFilesKept);
    EXPECT_EQ(
        console.out,
        (dry ? "would keep" : "kept") +
            std::string(" userpresets/b.cfg: cannot be read: Resource temporarily unavailable\n") +
            convert + "a.cfg to userpresets/a.xcf\n" + convert + "c.cfg to userpresets/c.xcf\n");
  }
  EXPECT_EQ(ListFolder("userpresets"), (std::vector<std::string>{"a.xcf", "b.cfg", "c.xcf"}));
  fs::current_path("userpresets");
  StringConsole console;
  EXPECT_EQ(PrintLegacyDocument("b.cfg", console), kExitCannotProceed);
  EXPECT_EQ(console.err, "cfg2xcf: b.cfg: cannot be read\n");
}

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
      StringConsole console;
      EXPECT_EQ(RunReportedPass(kStandInConverters, mode, "", console), kExitFilesKept);
      const std::string keep = mode == PassReport::Mode::kDryRun ? "would keep " : "kept ";
      EXPECT_EQ(console.out, keep + "jarvui.cfg: cannot be read: Permission denied\n" + keep +
                                 "userpresets/r.cfg: userpresets/r.xcf is read-only\n");
    }
  }));
  EXPECT_EQ(ReadFileTree("."), before);
}

// Runs the dry run, then the real run of the client folder `client`, and
// expects both to print `lines` ("keep" and "convert" for "would keep" and
// "kept", "would convert" and "converted") and to end with `status`.
void ExpectDryRunToForetellTheRealRun(const std::string& client, const std::string& lines,
                                      int status) {
  for (const auto mode : {PassReport::Mode::kDryRun, PassReport::Mode::kReal}) {
    const bool dry = mode == PassReport::Mode::kDryRun;
    std::string expected;
    for (size_t at = 0; at < lines.size();) {
      const size_t end = lines.find('\n', at) + 1;
      const std::string line = lines.substr(at, end - at);
      const std::string verb = line.substr(0, line.find(' '));
      const std::string done = verb == "keep" ? "kept" : verb == "move" ? "moved" : "converted";
      expected += (dry ? "would " + verb : done) + line.substr(verb.size());
      at = end;
    }
    StringConsole console;
    EXPECT_EQ(RunReportedPass(kStandInConverters, mode, client, console), status);
    EXPECT_EQ(console.out, expected);
  }
}

// A folder the user may not write keeps every legacy file, and the dry run
// says so first, with the reasons and the status of the real run.
TEST(PosixSupportCommandsTest, DryRunForetellsTheFilesOfAnUnwritableFolder) {
  TempFolder folder;
  fs::create_directories("client/userpresets");
  WriteFile("client/jarvui.cfg", StandInConverter::Legacy("main"));
  WriteFile("client/userpresets/a.cfg", StandInConverter::Legacy("a"));
  const auto readAndSearch = fs::perms::owner_read | fs::perms::owner_exec;
  fs::permissions("client", readAndSearch);
  fs::permissions("client/userpresets", readAndSearch);
  EXPECT_TRUE(RunUnprivileged(folder.path(), [] {
    ExpectDryRunToForetellTheRealRun("client",
                                     "keep jarvui.cfg: jarvui.xcf could not be stored: "
                                     "Permission denied\n"
                                     "keep userpresets/a.cfg: userpresets/a.xcf could not be "
                                     "stored: Permission denied\n",
                                     kExitFilesKept);
  }));
  fs::permissions("client", fs::perms::owner_all);
  fs::permissions("client/userpresets", fs::perms::owner_all);
  EXPECT_EQ(ListFolder("client/userpresets"), std::vector<std::string>{"a.cfg"});
}

// In a folder anyone may write but with the sticky bit, a user may delete
// or rename over only the files that are the user's own: another user's
// legacy files stay beside their documents, a document of another user's
// is not replaced, and the dry run says so first.
TEST(PosixSupportCommandsTest, DryRunForetellsTheFilesOfAnotherUserInAStickyFolder) {
  if (geteuid() != 0) GTEST_SKIP() << "only the superuser can lay out another user's files";
  TempFolder folder;
  fs::create_directories("mine");  // the user's own, and nothing else
  fs::create_directories("client/userpresets");
  WriteFile("client/jarvui.cfg", StandInConverter::Legacy("main"));
  WriteFile("client/userpresets/a.cfg", StandInConverter::Legacy("a"));
  WriteFile("client/userpresets/b.cfg", StandInConverter::Legacy("b"));
  WriteFile("client/userpresets/c.cfg", StandInConverter::Legacy("c"));
  WriteFile("client/userpresets/c.xcf", "older");
  for (const char* own : {"client/userpresets/b.cfg", "client/userpresets/c.cfg"}) {
    ASSERT_EQ(chown(own, kUnprivilegedUser, kUnprivilegedGroup), 0);
  }
  for (const char* sticky : {"client", "client/userpresets"}) ASSERT_EQ(chmod(sticky, 01777), 0);
  for (const char* other : {"client/jarvui.cfg", "client/userpresets/a.cfg"}) {
    ASSERT_EQ(chmod(other, 0644), 0);
  }
  ASSERT_EQ(chmod("client/userpresets/c.xcf", 0666), 0);  // anyone may write it
  EXPECT_TRUE(RunUnprivileged(folder.path() / "mine", [&folder] {
    ASSERT_EQ(chdir(folder.path().c_str()), 0);
    ExpectDryRunToForetellTheRealRun(
        "client",
        "keep jarvui.cfg: could not be deleted: Operation not permitted; jarvui.xcf holds what "
        "was read\n"
        "keep userpresets/c.cfg: userpresets/c.xcf could not be stored: Operation not "
        "permitted\n"
        "keep userpresets/a.cfg: could not be deleted: Operation not permitted; "
        "userpresets/a.xcf holds what was read\n"
        "convert userpresets/b.cfg to userpresets/b.xcf\n",
        kExitFilesKept);
  }));
  EXPECT_EQ(ListFolder("client/userpresets"),
            (std::vector<std::string>{"a.cfg", "a.xcf", "b.xcf", "c.cfg", "c.xcf"}));
  EXPECT_EQ(ReadFile("client/userpresets/c.xcf"), "older");
}

// The superuser may remove and replace any entry of a sticky folder: a dry
// run as root converts another user's files there, as the real run does.
TEST(PosixSupportCommandsTest, DryRunAsTheSuperuserIsNotBoundByTheStickyBit) {
  if (geteuid() != 0) GTEST_SKIP() << "only the superuser can lay out another user's files";
  TempFolder folder;
  fs::create_directories("client/userpresets");
  WriteFile("client/jarvui.cfg", StandInConverter::Legacy("main"));
  WriteFile("client/userpresets/a.cfg", StandInConverter::Legacy("a"));
  WriteFile("client/userpresets/a.xcf", "older");
  for (const char* path : {"client", "client/userpresets", "client/jarvui.cfg",
                           "client/userpresets/a.cfg", "client/userpresets/a.xcf"}) {
    ASSERT_EQ(chown(path, kUnprivilegedUser, kUnprivilegedGroup), 0) << path;
  }
  for (const char* sticky : {"client", "client/userpresets"}) ASSERT_EQ(chmod(sticky, 01777), 0);
  ExpectDryRunToForetellTheRealRun("client",
                                   "convert jarvui.cfg to jarvui.xcf\n"
                                   "convert userpresets/a.cfg to userpresets/a.xcf, replacing an "
                                   "older one\n",
                                   kExitDone);
  EXPECT_EQ(ListFolder("client/userpresets"), std::vector<std::string>{"a.xcf"});
}

// An attribute of a file or folder (FS_IMMUTABLE_FL, FS_APPEND_FL) set for
// the object's life, as `chattr` sets it, and cleared at its end, so that
// the test's folder can be removed whatever the test found.
class FileAttribute {
 public:
  FileAttribute(const char* path, int attribute) : path_(path), attribute_(attribute) {
    error_ = Change(true);
  }
  ~FileAttribute() {
    if (error_ == 0) Change(false);
  }
  FileAttribute(const FileAttribute&) = delete;
  FileAttribute& operator=(const FileAttribute&) = delete;

  // 0 when the attribute was set, else the error that refused it.
  int error() const { return error_; }

 private:
  int Change(bool set) const {
    const int fd = open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno;
    int attributes = 0;
    int error = 0;
    if (ioctl(fd, FS_IOC_GETFLAGS, &attributes) == 0) {
      attributes = set ? attributes | attribute_ : attributes & ~attribute_;
      if (ioctl(fd, FS_IOC_SETFLAGS, &attributes) != 0) error = errno;
    } else {
      error = errno;
    }
    close(fd);
    return error;
  }

  std::string path_;
  int attribute_;
  int error_ = 0;
};

// No process, the superuser's neither, may remove or replace an immutable
// or append-only file, nor remove an entry of an append-only folder, in
// which a new file may be made but not renamed: the dry run keeps what the
// real run keeps, with its reason, in the order the real run meets it.
TEST(PosixSupportCommandsTest, DryRunForetellsImmutableAndAppendOnlyFilesAndFolders) {
  const std::string notDeleted = ": could not be deleted: Operation not permitted; ";
  const std::string notStored = " could not be stored: Operation not permitted\n";
  struct Case {
    const char* path;
    int attribute;
    std::string lines;
  };
  const std::string converted =
      "convert userpresets/a.cfg to userpresets/a.xcf, replacing an older one\n"
      "convert userpresets/b.cfg to userpresets/b.xcf\n";
  const Case cases[] = {
      {"jarvui.cfg", FS_IMMUTABLE_FL,
       "keep jarvui.cfg" + notDeleted + "jarvui.xcf holds what was read\n" +
           "keep userpresets/c.cfg: wrong signature\n" + converted},
      {"userpresets/b.cfg", FS_APPEND_FL,
       "convert jarvui.cfg to jarvui.xcf\nkeep userpresets/c.cfg: wrong signature\n"
       "convert userpresets/a.cfg to userpresets/a.xcf, replacing an older one\n"
       "keep userpresets/b.cfg" +
           notDeleted + "userpresets/b.xcf holds what was read\n"},
      {"userpresets/a.xcf", FS_IMMUTABLE_FL,
       "convert jarvui.cfg to jarvui.xcf\nkeep userpresets/a.cfg: userpresets/a.xcf is "
       "read-only\nkeep userpresets/c.cfg: wrong signature\n"
       "convert userpresets/b.cfg to userpresets/b.xcf\n"},
      {"userpresets/a.xcf", FS_APPEND_FL,
       "convert jarvui.cfg to jarvui.xcf\nkeep userpresets/c.cfg: wrong signature\n"
       "keep userpresets/a.cfg: userpresets/a.xcf" +
           notStored + "convert userpresets/b.cfg to userpresets/b.xcf\n"},
      {"userpresets", FS_APPEND_FL,
       "convert jarvui.cfg to jarvui.xcf\nkeep userpresets/c.cfg: wrong signature\n"
       "keep userpresets/a.cfg: userpresets/a.xcf" +
           notStored + "keep userpresets/b.cfg: userpresets/b.xcf" + notStored},
      {"userpresets", FS_IMMUTABLE_FL,
       "convert jarvui.cfg to jarvui.xcf\nkeep userpresets/a.cfg: userpresets/a.xcf" +
           notStored + "keep userpresets/b.cfg: userpresets/b.xcf" + notStored +
           "keep userpresets/c.cfg: wrong signature\n"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(std::string(test.path) +
                 (test.attribute == FS_APPEND_FL ? " append-only" : " immutable"));
    TempFolder folder;
    fs::create_directory("userpresets");
    WriteFile("jarvui.cfg", StandInConverter::Legacy("main"));
    WriteFile("userpresets/a.cfg", StandInConverter::Legacy("a"));
    WriteFile("userpresets/a.xcf", "older");
    WriteFile("userpresets/b.cfg", StandInConverter::Legacy("b"));
    WriteFile("userpresets/c.cfg", "no signature");
    const FileAttribute attribute(test.path, test.attribute);
    if (attribute.error() != 0) {
      GTEST_SKIP() << "the attribute cannot be set here (it needs the superuser and a file "
                      "system that keeps it): "
                   << std::strerror(attribute.error());
    }
    ExpectDryRunToForetellTheRealRun("", test.lines, kExitFilesKept);
  }
}

// A preset folder that is a link to the client folder itself lists the
// client configuration, which the real run deleted by then: the dry run
// does not list it either, under whatever path it enters the folder.
TEST(PosixSupportCommandsTest, DryRunForetellsAPresetFolderThatIsTheClientFolder) {
  struct Case {
    const char* link;
    std::string clientConfig;  // the path jarvui.cfg's bytes have
    std::string movedBack;     // the line of its move back, if any
  };
  const Case cases[] = {
      {".", "jarvui.cfg", ""},
      {"../client", "jarvui.cfg", ""},
      {"./.", "jarvui.cfg", ""},
      // left aside, moved back, then deleted
      {".", ".cfg2xcf-aside/jarvui.cfg",
       "move .cfg2xcf-aside/jarvui.cfg back to jarvui.cfg, where an interrupted run left it "
       "aside\n"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(std::string(test.link) + " " + test.clientConfig);
    TempFolder folder;
    fs::create_directories(fs::path("client") / fs::path(test.clientConfig).parent_path());
    WriteFile(fs::path("client") / test.clientConfig, StandInConverter::Legacy("main"));
    WriteFile("client/a.cfg", StandInConverter::Legacy("a"));
    fs::create_directory_symlink(test.link, "client/userpresets");
    ExpectDryRunToForetellTheRealRun("client",
                                     test.movedBack +
                                         "convert jarvui.cfg to jarvui.xcf\n"
                                         "convert userpresets/a.cfg to userpresets/a.xcf\n",
                                     kExitDone);
    EXPECT_EQ(ListFolder("client"),
              (std::vector<std::string>{"a.xcf", "jarvui.xcf", "userpresets"}));
  }
}

// A dry run opens no file for writing, not even to ask whether it could:
// watchers would see a write, and an overlay file system would copy the
// file up. Nothing is seen written or closed after writing in either
// folder, with documents there to be replaced.
TEST(PosixSupportCommandsTest, DryRunOpensNothingForWriting) {
  TempFolder folder;
  fs::create_directory("userpresets");
  WriteFile("jarvui.cfg", StandInConverter::Legacy("main"));
  WriteFile("jarvui.xcf", "older");
  WriteFile("userpresets/a.cfg", StandInConverter::Legacy("a"));
  WriteFile("userpresets/a.xcf", "older");
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  for (const char* path : {".", "userpresets"}) {
    ASSERT_GE(inotify_add_watch(watch, path, IN_CLOSE_WRITE | IN_MODIFY | IN_CREATE), 0);
  }
  StringConsole console;
  EXPECT_EQ(RunReportedPass(kStandInConverters, PassReport::Mode::kDryRun, "", console), kExitDone);
  alignas(inotify_event) char events[4096];
  EXPECT_LT(read(watch, events, sizeof events), 0) << "a file was written or created";
  close(watch);
}

// A name cannot forge a line or reach the terminal: a line feed, an escape
// and a backslash show as their C escapes, in a dry run as in the real run.
TEST(PosixSupportCommandsTest, NamesShowTheirControlBytesEscaped) {
  TempFolder folder;
  fs::create_directory("userpresets");
  for (const char* name : {"\x1b[31mred.cfg", "back\\slash.cfg", "line\nconverted x.cfg"}) {
    WriteFile(fs::path("userpresets") / name, StandInConverter::Legacy(name));
  }
  for (const auto mode : {PassReport::Mode::kDryRun, PassReport::Mode::kReal}) {
    StringConsole console;
    EXPECT_EQ(RunReportedPass(kStandInConverters, mode, "", console), kExitDone);
    const std::string convert =
        mode == PassReport::Mode::kDryRun ? "would convert userpresets/" : "converted userpresets/";
    EXPECT_EQ(console.out, convert + "\\033[31mred.cfg to userpresets/\\033[31mred.xcf\n" +
                               convert + "back\\\\slash.cfg to userpresets/back\\\\slash.xcf\n" +
                               convert +
                               "line\\nconverted x.cfg to userpresets/line\\nconverted x.xcf\n");
  }
}

// A folder or file the user names on the command line is shown escaped too,
// in every line that names it, so that a name cannot act on the terminal.
TEST(PosixSupportCommandsTest, PathsGivenShowTheirControlBytesEscaped) {
  TempFolder folder;
  fs::create_directory("bare\x1b[2J\nfolder");
  struct Case {
    const char* what;
    std::function<int(Console&)> run;
    const char* line;
  };
  const Case cases[] = {
      {"a folder with nothing to convert",
       [](Console& console) {
         return RunReportedPass(kStandInConverters, PassReport::Mode::kReal, "bare\x1b[2J\nfolder",
                                console);
       },
       "nothing to convert in bare\\033[2J\\nfolder: no jarvui.cfg and no userpresets/*.cfg\n"},
      {"a folder that cannot be entered",
       [](Console& console) {
         return RunReportedPass(kStandInConverters, PassReport::Mode::kDryRun, "gone\n", console);
       },
       "cfg2xcf: cannot enter the folder gone\\n\n"},
      {"a file to print that is missing",
       [](Console& console) { return PrintLegacyDocument("no\x1bsuch.cfg", console); },
       "cfg2xcf: no\\033such.cfg: no such file\n"},
  };
  for (const Case& test : cases) {
    StringConsole console;
    test.run(console);
    EXPECT_EQ(console.out + console.err, test.line) << test.what;
  }
}

// What an interrupted run left, as the real run deals with it and as its
// dry run tells it beforehand, line for line and in the exit status. Alone,
// a file left aside is moved back and converted, whatever its name's length
// (up to 255 bytes, the longest a name may have); beside a newer file of
// its name, it stays and gets a line of its own, and the newer file,
// converted, stays too, with a line that names the older file in its way
// and keeps the newer. A file left aside that is a second name of the file
// under its own name is one file with it. A temporary is deleted once it
// shows as the converter's; a user's own files of such names are left
// alone.
TEST(PosixSupportCommandsTest, WhatAnInterruptedRunLeftIsReportedAsTheRealRunMeetsIt) {
  const auto legacy = [](const std::string& text) { return StandInConverter::Legacy(text); };
  const auto presetOfLength = [](size_t bytes) {
    return std::string(bytes - 4, static_cast<char>('a' + bytes % 26)) + ".cfg";
  };
  std::vector<std::pair<std::string, std::string>> longNames;
  std::string longLines;
  for (const size_t bytes : {200, 241, 242, 250, 255}) {
    const std::string name = presetOfLength(bytes);
    longNames.push_back({"userpresets/" + name, legacy(name.substr(0, 8))});
  }
  std::sort(longNames.begin(), longNames.end());
  for (const auto& [path, content] : longNames) {
    longLines += "%c " + path + " to " + path.substr(0, path.size() - 4) + ".xcf\n";
  }
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;  // path, bytes
    std::vector<std::pair<std::string, std::string>> links;  // a second name, the file
    int status;
    // "%c ", "%k ", "%m " and "%d " stand for "converted ", "kept ", "moved "
    // and "deleted ", with "would" in the dry run
    std::string lines;
  };
  const Case cases[] = {
      {"alone",
       {{".cfg2xcf-aside/jarvui.cfg", legacy("main")},
        {"userpresets/.cfg2xcf-aside/a.cfg", legacy("a")}},
       {},
       kExitDone,
       "%m .cfg2xcf-aside/jarvui.cfg back to jarvui.cfg, where an interrupted run left it aside\n"
       "%c jarvui.cfg to jarvui.xcf\n"
       "%m userpresets/.cfg2xcf-aside/a.cfg back to userpresets/a.cfg, where an interrupted run "
       "left it aside\n"
       "%c userpresets/a.cfg to userpresets/a.xcf\n"},
      {"beside a newer file",
       {{".cfg2xcf-aside/jarvui.cfg", legacy("main")}, {"jarvui.cfg", legacy("newer")}},
       {},
       kExitFilesKept,
       "%k .cfg2xcf-aside/jarvui.cfg: left aside by an interrupted run; it could not be moved "
       "back to jarvui.cfg, which a newer save may hold\n"
       "%k jarvui.cfg: could not be deleted, as .cfg2xcf-aside/jarvui.cfg is in the way: an older "
       "copy an interrupted run left aside; jarvui.xcf holds what was read from this newer file, "
       "which stays: move the older .cfg2xcf-aside/jarvui.cfg away or delete it, then run again\n"},
      {"in the client folder, beside a preset of its name, which is no file left aside",
       {{".cfg2xcf-aside/x.cfg", legacy("x")}, {"userpresets/x.cfg", legacy("y")}},
       {},
       kExitDone,
       "%m .cfg2xcf-aside/x.cfg back to x.cfg, where an interrupted run left it aside\n"
       "%c userpresets/x.cfg to userpresets/x.xcf\n"},
      {"names of 200 to 255 bytes", longNames, {}, kExitDone, longLines},
      {"a second name of the file",
       {{"userpresets/b.cfg", legacy("b")}},
       {{"userpresets/.cfg2xcf-aside/b.cfg", "userpresets/b.cfg"}},
       kExitDone,
       "%m userpresets/.cfg2xcf-aside/b.cfg back to userpresets/b.cfg, where an interrupted run "
       "left it aside\n"
       "%c userpresets/b.cfg to userpresets/b.xcf\n"},
      {"temporaries",
       {{"userpresets/.cfg2xcf-1.tmp", std::string(kDocumentHead).substr(0, 9)},
        {"userpresets/.cfg2xcf-2.tmp", StandInConverter::Converted("whole")},
        {"userpresets/.cfg2xcf-3.tmp", "a user's own notes"},
        {"userpresets/a.cfg", legacy("a")}},
       {},
       kExitDone,
       "%d userpresets/.cfg2xcf-1.tmp, a temporary an interrupted run left\n"
       "%d userpresets/.cfg2xcf-2.tmp, a temporary an interrupted run left\n"
       "%c userpresets/a.cfg to userpresets/a.xcf\n"},
  };
  for (const Case& test : cases) {
    TempFolder folder;
    fs::create_directory("userpresets");
    for (const auto& [path, content] : test.files) {
      fs::create_directories(fs::path(path).parent_path().empty() ? fs::path(".")
                                                                  : fs::path(path).parent_path());
      WriteFile(path, content);
    }
    for (const auto& [name, file] : test.links) {
      fs::create_directories(fs::path(name).parent_path());
      fs::create_hard_link(file, name);
    }
    for (const auto mode : {PassReport::Mode::kDryRun, PassReport::Mode::kReal}) {
      const bool dry = mode == PassReport::Mode::kDryRun;
      std::string expected = test.lines;
      for (const auto& [mark, word, done] :
           {std::tuple{"%c", "convert", "converted"}, std::tuple{"%k", "keep", "kept"},
            std::tuple{"%m", "move", "moved"}, std::tuple{"%d", "delete", "deleted"}}) {
        const std::string said = dry ? std::string("would ") + word : std::string(done);
        for (size_t at; (at = expected.find(mark)) != std::string::npos;) {
          expected.replace(at, 2, said);
        }
      }
      StringConsole console;
      EXPECT_EQ(RunReportedPass(kStandInConverters, mode, "", console), test.status)
          << test.what << (dry ? ", dry run" : "");
      EXPECT_EQ(console.out, expected) << test.what << (dry ? ", dry run" : "");
    }
    if (test.status == kExitDone) {
      EXPECT_FALSE(fs::exists(platform::kAsideFolder)) << test.what;
      EXPECT_FALSE(fs::exists(fs::path("userpresets") / platform::kAsideFolder)) << test.what;
    }
  }
}

// The tidy-up touches only what can be nothing but the converter's own
// residue: a scratch folder that is a link, or one another user owns, and
// the files in it, stay as they are, and so do folders in the converter's
// own scratch folder; so do a temporary's name that is a link and one that
// is a folder. The files of a user's own stay, and the presets beside them
// are converted.
TEST(PosixSupportCommandsTest, TheTidyUpLeavesAUsersOwnFilesAlone) {
  TempFolder folder;
  fs::create_directories("userpresets/.cfg2xcf-aside");
  fs::create_directories("elsewhere");
  const std::string legacy = StandInConverter::Legacy("old");
  WriteFile("elsewhere/old.cfg", legacy);
  fs::create_directories("userpresets/.cfg2xcf-aside/folder.cfg");
  fs::create_symlink("elsewhere", ".cfg2xcf-aside");
  WriteFile("elsewhere/jarvui.cfg", legacy);
  fs::create_symlink("../elsewhere/old.cfg", "userpresets/.cfg2xcf-4.tmp");
  fs::create_directories("userpresets/.cfg2xcf-5.tmp");
  WriteFile("userpresets/a.cfg", legacy);
  const Tree before = ReadTree(".");
  for (const auto mode : {PassReport::Mode::kDryRun, PassReport::Mode::kReal}) {
    StringConsole console;
    EXPECT_EQ(RunReportedPass(kStandInConverters, mode, "", console), kExitDone);
    EXPECT_EQ(console.out, (mode == PassReport::Mode::kDryRun ? "would convert" : "converted") +
                               std::string(" userpresets/a.cfg to userpresets/a.xcf\n"));
  }
  Tree after = ReadTree(".");
  after.erase("userpresets/a.xcf");
  Tree expected = before;
  expected.erase("userpresets/a.cfg");
  EXPECT_TRUE(after == expected);
  EXPECT_TRUE(fs::is_symlink("userpresets/.cfg2xcf-4.tmp"));
  EXPECT_TRUE(fs::is_symlink(".cfg2xcf-aside"));

  // A scratch folder of another user is not the converter's: its file stays
  // aside, and the preset of its name, which the delete would need it for,
  // stays.
  if (geteuid() != 0) return;  // only the superuser gives a folder to another user
  fs::remove_all("userpresets");
  fs::create_directories("userpresets/.cfg2xcf-aside");
  WriteFile("userpresets/.cfg2xcf-aside/b.cfg", legacy);
  WriteFile("userpresets/c.cfg", legacy);
  ASSERT_EQ(chown("userpresets/.cfg2xcf-aside", geteuid() + 1, getegid()), 0);
  for (const auto mode : {PassReport::Mode::kDryRun, PassReport::Mode::kReal}) {
    StringConsole console;
    EXPECT_EQ(RunReportedPass(kStandInConverters, mode, "", console), kExitFilesKept);
    EXPECT_EQ(console.out, (mode == PassReport::Mode::kDryRun ? "would keep" : "kept") +
                               std::string(" userpresets/c.cfg: could not be deleted, as the "
                                           "scratch folder userpresets/.cfg2xcf-aside could not "
                                           "be made or is not the converter's own: File exists; "
                                           "userpresets/c.xcf holds what was read\n"));
  }
  EXPECT_EQ(ListFolder("userpresets"),
            (std::vector<std::string>{".cfg2xcf-aside", "c.cfg", "c.xcf"}));
  EXPECT_EQ(ListFolder("userpresets/.cfg2xcf-aside"), std::vector<std::string>{"b.cfg"});
}

// Whatever a run moved into its own scratch folder under a legacy name is
// moved back: a link to a preset elsewhere, which is then converted and
// goes as any link does, and a file whose bytes were cut short meanwhile,
// which then stays under its name, as a file of its content does.
TEST(PosixSupportCommandsTest, EveryLegacyNameLeftAsideComesBack) {
  TempFolder folder;
  fs::create_directories("userpresets/.cfg2xcf-aside");
  fs::create_directories("elsewhere");
  WriteFile("elsewhere/old.cfg", StandInConverter::Legacy("old"));
  fs::create_symlink(fs::absolute("elsewhere/old.cfg"), "userpresets/.cfg2xcf-aside/linked.cfg");
  WriteFile("userpresets/.cfg2xcf-aside/cut.cfg", "");
  ExpectDryRunToForetellTheRealRun(
      "",
      "move userpresets/.cfg2xcf-aside/cut.cfg back to userpresets/cut.cfg, where an interrupted "
      "run left it aside\n"
      "move userpresets/.cfg2xcf-aside/linked.cfg back to userpresets/linked.cfg, where an "
      "interrupted run left it aside\n"
      "keep userpresets/cut.cfg: empty\n"
      "convert userpresets/linked.cfg to userpresets/linked.xcf\n",
      kExitFilesKept);
  EXPECT_EQ(ListFolder("userpresets"), (std::vector<std::string>{"cut.cfg", "linked.xcf"}));
  EXPECT_EQ(ReadFile("elsewhere/old.cfg"), StandInConverter::Legacy("old"));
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
      StringConsole console;
      EXPECT_EQ(RunReportedPass(kStandInConverters, mode, "", console), kExitFilesKept);
      const bool dry = mode == PassReport::Mode::kDryRun;
      EXPECT_EQ(console.out,
                (dry ? "would convert" : "converted") + std::string(" jarvui.cfg to jarvui.xcf\n") +
                    (dry ? "would keep" : "kept") +
                    " userpresets/*.cfg: the folder could not be entered: Permission denied\n");
    }
  }));
  fs::permissions("userpresets", fs::perms::owner_all);
  EXPECT_EQ(ListFolder("userpresets"), std::vector<std::string>{"a.cfg"});
}

// A file left aside in a folder the user may not write cannot be moved
// back: its line gives the system's reason, in the dry run as in the real
// run, and the file stays aside.
TEST(PosixSupportCommandsTest, AFileLeftAsideThatCannotBeMovedBackSaysWhy) {
  TempFolder folder;
  fs::create_directory("userpresets");
  fs::create_directory("userpresets/.cfg2xcf-aside");
  WriteFile("userpresets/.cfg2xcf-aside/a.cfg", StandInConverter::Legacy("a"));
  fs::permissions("userpresets", fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_TRUE(RunUnprivileged(folder.path(), [] {
    for (const auto mode : {PassReport::Mode::kDryRun, PassReport::Mode::kReal}) {
      StringConsole console;
      EXPECT_EQ(RunReportedPass(kStandInConverters, mode, "", console), kExitFilesKept);
      EXPECT_EQ(console.out, (mode == PassReport::Mode::kDryRun ? "would keep" : "kept") +
                                 std::string(" userpresets/.cfg2xcf-aside/a.cfg: left aside by an "
                                             "interrupted run; it could not be moved back to "
                                             "userpresets/a.cfg: Permission denied\n"));
    }
  }));
  fs::permissions("userpresets", fs::perms::owner_all);
  EXPECT_EQ(ListFolder("userpresets/.cfg2xcf-aside"), std::vector<std::string>{"a.cfg"});
}

// A preset that is a link to a legacy file the pass deletes before it gets
// to the link: the dry run tells what the real run meets, a link that leads
// nowhere by then.
TEST(PosixSupportCommandsTest, DryRunFollowsLinksToLegacyFilesItWouldDelete) {
  TempFolder folder;
  fs::create_directory("userpresets");
  WriteFile("jarvui.cfg", StandInConverter::Legacy("main"));
  WriteFile("userpresets/a.cfg", StandInConverter::Legacy("a"));
  fs::create_symlink("a.cfg", "userpresets/z.cfg");          // a.cfg goes first
  fs::create_symlink("../jarvui.cfg", "userpresets/y.cfg");  // read after jarvui.cfg went
  const std::string reasons[] = {
      " jarvui.cfg to jarvui.xcf\n",
      " userpresets/y.cfg: not a regular file\n",
      " userpresets/a.cfg to userpresets/a.xcf\n",
      " userpresets/z.cfg: changed since it was read, or could not be deleted; "
      "userpresets/z.xcf holds what was read\n",
  };
  for (const auto mode : {PassReport::Mode::kDryRun, PassReport::Mode::kReal}) {
    const bool dry = mode == PassReport::Mode::kDryRun;
    const std::string convert = dry ? "would convert" : "converted";
    const std::string keep = dry ? "would keep" : "kept";
    StringConsole console;
    EXPECT_EQ(RunReportedPass(kStandInConverters, mode, "", console), kExitFilesKept);
    EXPECT_EQ(console.out,
              convert + reasons[0] + keep + reasons[1] + convert + reasons[2] + keep + reasons[3]);
  }
}

}  // namespace
