// The options on a real POSIX file system, run by a user who is subject to
// file permissions.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "app/DocumentPrint.h"
#include "app/SupportCommands.h"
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
      const bool keep = line.compare(0, 5, "keep ") == 0;
      expected += (dry ? (keep ? "would keep" : "would convert") : (keep ? "kept" : "converted")) +
                  line.substr(keep ? 4 : 7);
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
  const std::string aside = platform::kAsideSuffix;
  struct Case {
    const char* link;
    std::string clientConfig;  // the name jarvui.cfg's bytes have
  };
  const Case cases[] = {
      {".", "jarvui.cfg"},
      {"../client", "jarvui.cfg"},
      {"./.", "jarvui.cfg"},
      {".", "jarvui.cfg" + aside},  // left aside, moved back, then deleted
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(std::string(test.link) + " " + test.clientConfig);
    TempFolder folder;
    fs::create_directory("client");
    WriteFile(fs::path("client") / test.clientConfig, StandInConverter::Legacy("main"));
    WriteFile("client/a.cfg", StandInConverter::Legacy("a"));
    fs::create_directory_symlink(test.link, "client/userpresets");
    ExpectDryRunToForetellTheRealRun("client",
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

// Files an interrupted run left aside: a dry run tells what the real run
// then does, line for line and in its exit status. Alone, each is moved
// back and converted. Beside a newer file of its name, it stays and gets a
// line of its own, and the newer file, converted, stays too, as its own move
// aside finds that name taken. A file moved back in one folder is no file of
// that name in another. A name too long to be moved aside stays.
TEST(PosixSupportCommandsTest, FilesLeftAsideAreReportedAsTheRealRunMeetsThem) {
  const std::string aside = platform::kAsideSuffix;
  const std::string tooLong = std::string(255 - 4, 'n') + ".cfg";
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;
    int status;
    std::string lines;  // each "%s " stands for "converted " or "kept "
  };
  const Case cases[] = {
      {"alone",
       {{"jarvui.cfg" + aside, "main"}, {"userpresets/a.cfg" + aside, "a"}},
       kExitDone,
       "%c jarvui.cfg to jarvui.xcf\n%c userpresets/a.cfg to userpresets/a.xcf\n"},
      {"beside a newer file",
       {{"jarvui.cfg" + aside, "main"}, {"jarvui.cfg", "newer"}},
       kExitFilesKept,
       "%k jarvui.cfg.cfg2xcf-aside: left aside by an interrupted run; it could not be moved "
       "back to jarvui.cfg, which a newer save may hold\n"
       "%k jarvui.cfg: could not be deleted: File exists; jarvui.xcf holds what was read\n"},
      {"in the client folder, beside a preset of its name, which is no file left aside",
       {{"x.cfg" + aside, "x"}, {"userpresets/x.cfg", "y"}},
       kExitDone,
       "%c userpresets/x.cfg to userpresets/x.xcf\n"},
      {"a name too long to be moved aside",
       {{"userpresets/" + tooLong, "long"}},
       kExitFilesKept,
       "%k userpresets/" + tooLong + ": could not be deleted: File name too long; userpresets/" +
           tooLong.substr(0, tooLong.size() - 4) + ".xcf holds what was read\n"},
  };
  for (const Case& test : cases) {
    TempFolder folder;
    fs::create_directory("userpresets");
    for (const auto& [path, content] : test.files)
      WriteFile(path, StandInConverter::Legacy(content));
    for (const auto mode : {PassReport::Mode::kDryRun, PassReport::Mode::kReal}) {
      const bool dry = mode == PassReport::Mode::kDryRun;
      std::string expected = test.lines;
      for (const auto& [mark, word] : {std::pair{"%c", "convert"}, std::pair{"%k", "keep"}}) {
        const std::string said = dry                           ? std::string("would ") + word
                                 : std::string(word) == "keep" ? "kept"
                                                               : "converted";
        for (size_t at; (at = expected.find(mark)) != std::string::npos;) {
          expected.replace(at, 2, said);
        }
      }
      StringConsole console;
      EXPECT_EQ(RunReportedPass(kStandInConverters, mode, "", console), test.status)
          << test.what << (dry ? ", dry run" : "");
      EXPECT_EQ(console.out, expected) << test.what << (dry ? ", dry run" : "");
    }
  }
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
  WriteFile("userpresets/a.cfg.cfg2xcf-aside", StandInConverter::Legacy("a"));
  fs::permissions("userpresets", fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_TRUE(RunUnprivileged(folder.path(), [] {
    for (const auto mode : {PassReport::Mode::kDryRun, PassReport::Mode::kReal}) {
      StringConsole console;
      EXPECT_EQ(RunReportedPass(kStandInConverters, mode, "", console), kExitFilesKept);
      EXPECT_EQ(console.out, (mode == PassReport::Mode::kDryRun ? "would keep" : "kept") +
                                 std::string(" userpresets/a.cfg.cfg2xcf-aside: left aside by an "
                                             "interrupted run; it could not be moved back to "
                                             "userpresets/a.cfg: Permission denied\n"));
    }
  }));
  fs::permissions("userpresets", fs::perms::owner_all);
  EXPECT_EQ(ListFolder("userpresets"), std::vector<std::string>{"a.cfg.cfg2xcf-aside"});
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
