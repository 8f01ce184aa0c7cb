// The native platform on a real POSIX file system.
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/ConversionPass.h"
#include "app/SupportCommands.h"
#include "platform/AtomicStore.h"
#include "platform/Platform.h"
#include "support/FaultyPlatform.h"
#include "support/NativeFileIdentity.h"
#include "support/StandInConverters.h"
#include "support/StoreWhole.h"
#include "support/StringConsole.h"
#include "support/TempFolder.h"
#include "support/Unprivileged.h"

namespace {

// Entries each directory listing is given before readdir fails with EIO,
// while a test sets it; -1: readdir works as the C library's. This program's
// own opendir, fdopendir and readdir stand in front of the C library's, so
// that a listing can fail part way, as on a failing disk.
std::atomic<int> readdirEntriesBeforeError{-1};
std::atomic<bool> readdirFailed{false};
int readdirEntriesGiven = 0;  // by the listing opened last

template <typename Function>
Function NextDefinition(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" DIR* opendir(const char* name) {
  static const auto real = NextDefinition<DIR* (*)(const char*)>("opendir");
  readdirEntriesGiven = 0;
  return real(name);
}

extern "C" DIR* fdopendir(int fd) {
  static const auto real = NextDefinition<DIR* (*)(int)>("fdopendir");
  readdirEntriesGiven = 0;
  return real(fd);
}

extern "C" struct dirent* readdir(DIR* dir) {
  static const auto real = NextDefinition<struct dirent* (*)(DIR*)>("readdir");
  const int before = readdirEntriesBeforeError;
  if (before >= 0 && readdirEntriesGiven++ >= before) {
    readdirFailed = true;
    errno = EIO;
    return nullptr;
  }
  return real(dir);
}

namespace {

namespace fs = std::filesystem;

const std::string kDocument = "<root/>\r\n" + std::string(20000, 'x');

bool Store(const char* path) { return StoreWhole(path, kDocument); }

mode_t ModeOf(const char* path) {
  struct stat info;
  EXPECT_EQ(stat(path, &info), 0) << path;
  return info.st_mode & 07777;
}

// The native platform, noting the paths whose folder sync failed.
class FailedFolderSyncs : public FaultyPlatform {
 public:
  FailedFolderSyncs() : FaultyPlatform(Fault::kNone) {}
  bool SyncDirectoryOf(const char* path) override {
    const bool synced = FaultyPlatform::SyncDirectoryOf(path);
    if (!synced) failed.push_back(path);
    return synced;
  }

  std::vector<std::string> failed;
};

class PosixPlatformTest : public ::testing::Test {
 protected:
  TempFolder folder_;
};

// For its life, SIGUSR1 interrupts a system call it meets (the handler is
// installed without SA_RESTART), and `caught` tells that it was handled.
class InterruptingSignal {
 public:
  InterruptingSignal() {
    caught = false;
    struct sigaction action = {};
    action.sa_handler = [](int) { caught = true; };
    sigemptyset(&action.sa_mask);
    sigaction(SIGUSR1, &action, &previous_);
  }
  ~InterruptingSignal() { sigaction(SIGUSR1, &previous_, nullptr); }
  InterruptingSignal(const InterruptingSignal&) = delete;
  InterruptingSignal& operator=(const InterruptingSignal&) = delete;

  static inline std::atomic<bool> caught{false};

 private:
  struct sigaction previous_;
};

// Waits until the thread `tid` of this process is blocked in the system
// call `number`.
void AwaitBlockedIn(pid_t tid, long number) {
  const std::string path = "/proc/self/task/" + std::to_string(tid) + "/syscall";
  for (;;) {
    std::ifstream state(path);
    long seen = -1;  // "running" while it runs
    if (state >> seen && seen == number) return;
    std::this_thread::yield();
  }
}

// A read or a write that a signal interrupts before it moved anything is
// repeated, not taken for a failure. Each waits on a pipe (empty for the
// read, full for the write) until a signal interrupts it; then the pipe
// lets it through.
TEST_F(PosixPlatformTest, AReadOrWriteInterruptedByASignalIsRepeated) {
  platform::Platform& native = platform::NativePlatform();
  const InterruptingSignal signal;
  for (const bool writing : {false, true}) {
    SCOPED_TRACE(writing ? "write" : "read");
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const std::string full(size_t{1} << 16, 'f');
    if (writing) {
      ASSERT_EQ(fcntl(pipeEnds[1], F_SETFL, O_NONBLOCK), 0);
      while (write(pipeEnds[1], full.data(), full.size()) > 0) {
      }
      ASSERT_EQ(fcntl(pipeEnds[1], F_SETFL, 0), 0);
    }
    std::atomic<pid_t> tid{0};
    int calls = 0;
    char byte = 'b';
    size_t done = 0;
    platform::IoStatus status = platform::IoStatus::kFailed;
    std::thread io([&] {
      tid = static_cast<pid_t>(syscall(SYS_gettid));
      status = platform::RepeatWhileInterrupted([&] {
        ++calls;
        return writing ? native.Write(platform::FileHandle{pipeEnds[1]}, &byte, 1, &done)
                       : native.Read(platform::FileHandle{pipeEnds[0]}, &byte, 1, &done);
      });
    });
    while (tid == 0) std::this_thread::yield();
    AwaitBlockedIn(tid, writing ? SYS_write : SYS_read);
    InterruptingSignal::caught = false;
    pthread_kill(io.native_handle(), SIGUSR1);
    while (!InterruptingSignal::caught) std::this_thread::yield();
    std::string drained(full.size(), '\0');
    if (writing) {
      EXPECT_GT(read(pipeEnds[0], &drained[0], drained.size()), 0);
    } else {
      EXPECT_EQ(write(pipeEnds[1], "r", 1), 1);
    }
    io.join();
    EXPECT_EQ(status, platform::IoStatus::kOk);
    EXPECT_EQ(done, 1u);
    EXPECT_GE(calls, 2) << "the signal interrupted no call";
    if (!writing) {
      EXPECT_EQ(byte, 'r');
    }
    close(pipeEnds[0]);
    close(pipeEnds[1]);
  }
}

// A listing that fails part way, readdir reporting an error after some
// names, is no listing: no preset of that folder is converted, for a name
// it missed might have a document name in common with one it gave.
TEST_F(PosixPlatformTest, APresetFolderListingThatFailsPartWayConvertsNoPreset) {
  WriteFile("jarvui.cfg", StandInConverter::Legacy("main"));
  fs::create_directory("userpresets");
  std::vector<std::string> presets;
  for (const char* name : {"a.cfg", "b.cfg", "c.cfg", "d.cfg", "e.cfg", "f.cfg"}) {
    WriteFile(fs::path("userpresets") / name, StandInConverter::Legacy(name));
    presets.push_back(name);
  }
  readdirFailed = false;
  readdirEntriesBeforeError = 4;  // "." and ".." among them
  RunConversionPass(kStandInConverters);
  readdirEntriesBeforeError = -1;
  EXPECT_TRUE(readdirFailed);
  EXPECT_EQ(ListFolder("."), (std::vector<std::string>{"jarvui.xcf", "userpresets"}));
  EXPECT_EQ(ListFolder("userpresets"), presets);
}

TEST_F(PosixPlatformTest, OpenForReadingAcceptsOnlyRegularFilesAndSaysWhyNot) {
  using platform::OpenFailure;
  platform::Platform& native = platform::NativePlatform();
  ASSERT_EQ(mkfifo("fifo.cfg", 0644), 0);
  fs::create_directory("dir.cfg");
  WriteFile("file.cfg", "bytes");
  fs::create_symlink("file.cfg", "link.cfg");
  fs::create_symlink("missing.cfg", "dangling.cfg");
  fs::create_directory("locked.cfg");
  WriteFile("secret.cfg", "bytes");
  fs::permissions("locked.cfg", fs::perms::none);
  fs::permissions("secret.cfg", fs::perms::none);
  const struct {
    const char* name;
    OpenFailure failure;
  } refused[] = {
      {"fifo.cfg", OpenFailure::kNotAFile},     {"dir.cfg", OpenFailure::kNotAFile},
      {"/dev/null", OpenFailure::kNotAFile},    {"dangling.cfg", OpenFailure::kNotAFile},
      {"missing.cfg", OpenFailure::kMissing},   {"locked.cfg", OpenFailure::kNotAFile},
      {"secret.cfg", OpenFailure::kUnreadable},
  };
  EXPECT_TRUE(RunUnprivileged(folder_.path(), [&refused] {
    platform::Platform& fs = platform::NativePlatform();
    for (const auto& c : refused) {
      platform::FileIdentity identity;
      platform::OpenFailure failure = OpenFailure::kMissing;
      EXPECT_FALSE(fs.OpenForReading(c.name, &identity, &failure).IsOpen()) << c.name;
      EXPECT_EQ(failure, c.failure) << c.name;  // returns at once
    }
  }));
  for (const char* name : {"file.cfg", "link.cfg"}) {
    platform::FileIdentity identity;
    platform::OpenFailure failure;
    const platform::FileHandle file = native.OpenForReading(name, &identity, &failure);
    ASSERT_TRUE(file.IsOpen()) << name;
    // Read-only, and non-blocking, so that no read waits for data to come.
    const int flags = fcntl(static_cast<int>(file.value), F_GETFL);
    EXPECT_EQ(flags & (O_NONBLOCK | O_ACCMODE), O_RDONLY | O_NONBLOCK) << name;
    char bytes[8];
    size_t done = 0;
    EXPECT_EQ(native.Read(file, bytes, sizeof bytes, &done), platform::IoStatus::kOk);
    EXPECT_EQ(std::string(bytes, done), "bytes");
    EXPECT_TRUE(native.Close(file));
  }
  EXPECT_FALSE(fs::exists("missing.cfg"));
  fs::permissions("locked.cfg", fs::perms::owner_all);
}

// A read that would wait (EAGAIN) fails at once: repeating it as an
// interruption would only wait the longer.
TEST_F(PosixPlatformTest, AReadThatWouldWaitFails) {
  int ends[2];
  ASSERT_EQ(pipe2(ends, O_NONBLOCK | O_CLOEXEC), 0);
  char byte;
  size_t done = 1;
  EXPECT_EQ(platform::NativePlatform().Read(platform::FileHandle{ends[0]}, &byte, 1, &done),
            platform::IoStatus::kFailed);
  EXPECT_EQ(done, 0u);
  close(ends[0]);
  close(ends[1]);
}

TEST_F(PosixPlatformTest, NewFileGetsTheUsualPermissions) {
  const mode_t previous = umask(027);
  EXPECT_TRUE(Store("new.xcf"));
  umask(previous);
  EXPECT_EQ(ModeOf("new.xcf"), 0640u);
}

TEST_F(PosixPlatformTest, ReplacedFileKeepsItsPermissions) {
  WriteFile("out.xcf", "old");
  ASSERT_EQ(chmod("out.xcf", 0604), 0);
  EXPECT_TRUE(Store("out.xcf"));
  EXPECT_EQ(ReadFile("out.xcf"), kDocument);
  EXPECT_EQ(ModeOf("out.xcf"), 0604u);
}

// The set-group-ID bit of a file of the caller's group is carried over.
// With group execute (02750) a change of owner after the change of mode
// would clear it; so does every write by a process without the privilege to
// keep set-ID bits (CAP_FSETID), and the mode is given before the contents
// are written: that case is checked for the superuser alone.
// Set-id bits survive the writing of the new contents, which clears them
// for a process without the privilege: the case runs as an ordinary user
// owning the file.
TEST_F(PosixPlatformTest, ReplacedFileKeepsItsSetIdBits) {
  const auto bitsAreKept = [] {
    for (const mode_t mode : {02640, 02750, 04755, 06711}) {
      SCOPED_TRACE(::testing::Message() << std::oct << mode);
      WriteFile("out.xcf", "old");
      ASSERT_EQ(chmod("out.xcf", mode), 0);
      ASSERT_EQ(ModeOf("out.xcf"), mode) << "the file's group is not the caller's";
      EXPECT_TRUE(Store("out.xcf"));
      EXPECT_EQ(ReadFile("out.xcf"), kDocument);
      EXPECT_EQ(ModeOf("out.xcf"), mode);
    }
  };
  EXPECT_TRUE(RunUnprivileged(folder_.path(), bitsAreKept));
}

// A set-id bit goes only with the owner or group it was set for: a user who
// replaces another's file cannot give it away, so the new file, which is
// the user's, loses the bit rather than lend the user's rights.
TEST_F(PosixPlatformTest, SetIdBitsAreDroppedWithAnOwnerThatCannotBeKept) {
  fs::create_directories("shared");
  fs::create_directories("mine");
  fs::permissions("shared", fs::perms::all);  // anyone may replace files here
  WriteFile("shared/out.xcf", "another user's");
  ASSERT_EQ(chmod("shared/out.xcf", 06777), 0);
  const mode_t expected = geteuid() == 0 ? 0777 : 06777;  // the same owner keeps them
  EXPECT_TRUE(RunUnprivileged(folder_.path() / "mine", [expected] {
    EXPECT_TRUE(Store("shared/out.xcf"));
    EXPECT_EQ(ReadFile("shared/out.xcf"), kDocument);
    EXPECT_EQ(ModeOf("shared/out.xcf"), expected);
  }));
}

// Far-off modification times are recorded as they are.
TEST_F(PosixPlatformTest, FileWithAFarOffModificationTimeIsDeletedAfterItsReading) {
  for (const time_t seconds : {time_t{10000000000}, time_t{-10000000000}}) {
    SCOPED_TRACE(seconds);
    WriteFile("old.cfg", "bytes");
    const struct timespec times[2] = {{seconds, 999999999}, {seconds, 999999999}};
    ASSERT_EQ(utimensat(AT_FDCWD, "old.cfg", times, 0), 0);
    platform::Platform& native = platform::NativePlatform();
    platform::FileIdentity identity;
    platform::OpenFailure failure;
    const platform::FileHandle file = native.OpenForReading("old.cfg", &identity, &failure);
    ASSERT_TRUE(file.IsOpen());
    platform::FileIdentity now;
    EXPECT_TRUE(native.IdentifyOpenFile(file, &now));
    EXPECT_TRUE(now == identity);
    native.Close(file);
    EXPECT_TRUE(native.DeleteFileIfUnchanged("old.cfg", NativeFileIdentity("old.cfg")));
    EXPECT_FALSE(fs::exists("old.cfg"));
  }
}

// The inotify watches this process holds, on every inotify descriptor.
int InotifyWatches() {
  int watches = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc/self/fdinfo")) {
    std::ifstream info(entry.path());
    for (std::string line; std::getline(info, line);) {
      if (line.rfind("inotify wd:", 0) == 0) ++watches;
    }
  }
  return watches;
}

// The watch a delete takes on the file its name leads to is removed when
// that file stays: a link deleted leaves the file it leads to.
TEST_F(PosixPlatformTest, ADeletedLinkLeavesNoWatchOnItsFile) {
  platform::Platform& native = platform::NativePlatform();
  WriteFile("file.cfg", "bytes");
  fs::create_symlink("file.cfg", "link.cfg");
  const int before = InotifyWatches();
  ASSERT_TRUE(native.MakeAsideFolder());
  ASSERT_TRUE(native.DeleteFileIfUnchanged("link.cfg", NativeFileIdentity("link.cfg")));
  ASSERT_TRUE(native.RemoveAsideFolder());
  EXPECT_EQ(InotifyWatches(), before);
  EXPECT_EQ(ListFolder("."), std::vector<std::string>{"file.cfg"});
}

// The delete moves the name aside into the scratch folder and deletes it
// there: a link to the file read goes as the file's name would, also a
// relative one, which leads elsewhere from the scratch folder, and the file
// it leads to stays; a name of any length a name may have goes, as its
// aside path takes no longer a name. No aside name is left, and the
// scratch folder goes with the last delete.
TEST_F(PosixPlatformTest, DeleteGoesThroughTheAsideName) {
  platform::Platform& native = platform::NativePlatform();
  WriteFile("file.cfg", "bytes");
  fs::create_symlink("file.cfg", "link.cfg");
  ASSERT_TRUE(native.MakeAsideFolder());
  EXPECT_TRUE(native.DeleteFileIfUnchanged("link.cfg", NativeFileIdentity("link.cfg")));
  EXPECT_EQ(ListFolder("."), (std::vector<std::string>{platform::kAsideFolder, "file.cfg"}));
  EXPECT_EQ(ListFolder(platform::kAsideFolder), std::vector<std::string>{});

  for (const size_t bytes : {241, 242, 255}) {
    const std::string name = std::string(bytes - 4, 'n') + ".cfg";
    WriteFile(name, "bytes");
    EXPECT_TRUE(native.DeleteFileIfUnchanged(name.c_str(), NativeFileIdentity(name))) << bytes;
  }
  EXPECT_TRUE(native.RemoveAsideFolder());
  EXPECT_EQ(ListFolder("."), std::vector<std::string>{"file.cfg"});
}

// Two runs in one folder share its scratch folder: the one that ends
// first removes it once empty, and the other, still deleting, makes it
// anew for its next delete rather than keeping the file. A scratch folder
// of another user, or a link, is no run's: the delete keeps the file.
TEST_F(PosixPlatformTest, RunsInOneFolderShareItsScratchFolder) {
  platform::Platform& native = platform::NativePlatform();
  WriteFile("first.cfg", "bytes");
  WriteFile("second.cfg", "bytes");
  ASSERT_TRUE(native.MakeAsideFolder());
  ASSERT_TRUE(native.MakeAsideFolder());  // the second run's
  EXPECT_TRUE(native.DeleteFileIfUnchanged("first.cfg", NativeFileIdentity("first.cfg")));
  EXPECT_TRUE(native.RemoveAsideFolder());  // the first run ends
  EXPECT_TRUE(native.DeleteFileIfUnchanged("second.cfg", NativeFileIdentity("second.cfg")));
  EXPECT_TRUE(native.RemoveAsideFolder());
  EXPECT_EQ(ListFolder("."), std::vector<std::string>{});

  fs::create_directory("elsewhere");
  fs::create_symlink("elsewhere", platform::kAsideFolder);
  EXPECT_FALSE(native.MakeAsideFolder());
  fs::remove(platform::kAsideFolder);
  fs::create_directory(platform::kAsideFolder);
  if (geteuid() != 0) return;  // only the superuser gives a folder to another user
  ASSERT_EQ(chown(platform::kAsideFolder, geteuid() + 1, getegid()), 0);
  EXPECT_FALSE(native.MakeAsideFolder());
  std::vector<std::string> names;
  EXPECT_FALSE(native.ListAsideFolder(&names));
}

TEST_F(PosixPlatformTest, SymbolicLinkIsReplacedNotFollowed) {
  WriteFile("target.txt", "precious");
  fs::create_symlink("target.txt", "out.xcf");
  fs::create_symlink("nowhere.txt", "dangling.xcf");
  EXPECT_TRUE(Store("out.xcf"));
  EXPECT_TRUE(Store("dangling.xcf"));
  EXPECT_FALSE(fs::is_symlink("out.xcf"));
  EXPECT_EQ(ReadFile("out.xcf"), kDocument);
  EXPECT_EQ(ReadFile("target.txt"), "precious");
  EXPECT_EQ(ReadFile("dangling.xcf"), kDocument);
  EXPECT_FALSE(fs::exists("nowhere.txt"));
}

TEST_F(PosixPlatformTest, SpecialFilesAreNotReplaced) {
  ASSERT_EQ(mkfifo("fifo.xcf", 0644), 0);
  EXPECT_FALSE(Store("fifo.xcf"));
  EXPECT_TRUE(fs::is_fifo("fifo.xcf"));
}

// A file no one may write is kept, both for whoever runs the tests (the
// superuser too, who could write it all the same) and for an ordinary user
// who may write the folder but not the file.
TEST_F(PosixPlatformTest, UnwritableExistingFileIsKept) {
  const auto fileIsKept = [] {
    WriteFile("out.xcf", "old");
    ASSERT_EQ(chmod("out.xcf", 0444), 0);
    EXPECT_FALSE(Store("out.xcf"));
    EXPECT_EQ(ReadFile("out.xcf"), "old");
    EXPECT_EQ(ListFolder("."), std::vector<std::string>{"out.xcf"});
  };
  fileIsKept();
  fs::remove("out.xcf");
  EXPECT_TRUE(RunUnprivileged(folder_.path(), fileIsKept));
}

// A real file system that refuses the new document: a full tmpfs for the
// superuser (who ignores permissions), an unwritable folder for anyone else.
// The run keeps the legacy file and the old document, and its line gives
// the system's reason.
TEST_F(PosixPlatformTest, RefusingFileSystemKeepsTheLegacyFile) {
  fs::create_directory("mnt");
  const bool superuser = geteuid() == 0;
  if (superuser && mount("tmpfs", "mnt", "tmpfs", 0, "size=64k") != 0) {
    GTEST_SKIP() << "no tmpfs can be mounted here: " << errno;
  }
  WriteFile("mnt/jarvui.cfg", StandInConverter::Legacy(std::string(1000, 'n')));
  WriteFile("mnt/jarvui.xcf", "old");
  if (superuser) {
    std::ofstream filler("mnt/filler", std::ios::binary);
    const std::string block(4096, 'f');
    while (filler.write(block.data(), block.size()) && filler.flush()) {
    }
  } else {
    ASSERT_EQ(chmod("mnt", 0555), 0);
  }
  StringConsole console;
  EXPECT_EQ(RunReportedPass(kStandInConverters, PassReport::Mode::kReal, "mnt", console),
            kExitFilesKept);
  EXPECT_EQ(console.out, std::string("kept jarvui.cfg: jarvui.xcf could not be stored: ") +
                             (superuser ? "No space left on device" : "Permission denied") + "\n");
  EXPECT_EQ(ReadFile("mnt/jarvui.cfg"), StandInConverter::Legacy(std::string(1000, 'n')));
  EXPECT_EQ(ReadFile("mnt/jarvui.xcf"), "old");
  std::vector<std::string> expected{"jarvui.cfg", "jarvui.xcf"};
  if (superuser) expected.insert(expected.begin(), "filler");
  EXPECT_EQ(ListFolder("mnt"), expected);
  if (superuser) umount("mnt");
}

// The C library's words for an error, in English: the converter sets no
// locale.
TEST_F(PosixPlatformTest, ErrorTextsAreTheSystemsWords) {
  EXPECT_STREQ(platform::ErrorText(ENOSPC).c_str(), "No space left on device");
  EXPECT_STREQ(platform::ErrorText(EACCES).c_str(), "Permission denied");
  EXPECT_STREQ(platform::ErrorText(-1).c_str(), "Unknown error -1");
}

// A file system that cannot sync folders (fsync gives EINVAL) has nothing
// more to make durable: the store counts as complete, so the legacy file goes.
TEST_F(PosixPlatformTest, UnsupportedFolderSyncCountsAsSynced) {
  const int proc = open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(proc, 0);
  const int synced = fsync(proc);
  const int error = errno;
  close(proc);
  ASSERT_TRUE(synced != 0 && error == EINVAL) << "fsync on /proc gave " << synced << ", " << error;

  WriteFile("jarvui.cfg", StandInConverter::Legacy("main"));
  FaultyPlatform unsupported(FaultyPlatform::Fault::kSyncDirUnsupported);
  RunConversionPass(kStandInConverters);
  EXPECT_EQ(ListFolder("."), std::vector<std::string>{"jarvui.xcf"});
  EXPECT_EQ(ReadFile("jarvui.xcf"), StandInConverter::Converted("main"));
}

TEST_F(PosixPlatformTest, ReplacedFileKeepsItsOwner) {
  if (geteuid() != 0) GTEST_SKIP() << "only the superuser can give a file away";
  WriteFile("out.xcf", "old");
  ASSERT_EQ(chown("out.xcf", 65534, 65534), 0);
  EXPECT_TRUE(Store("out.xcf"));
  struct stat info;
  ASSERT_EQ(stat("out.xcf", &info), 0);
  EXPECT_EQ(info.st_uid, 65534u);
  EXPECT_EQ(info.st_gid, 65534u);
}

// Documents stored in a folder's group, as the pass stores its presets,
// get the mode and owner of the files they replace, as a file stored alone
// does (above). A write clears set-id bits for a process without the
// privilege to keep them, so the mode is checked unprivileged; only the
// superuser can give a file away.
TEST_F(PosixPlatformTest, DocumentsStoredInAGroupKeepTheModeAndOwnerTheyReplace) {
  const mode_t modes[] = {02640, 04755};
  const char* const names[] = {"a", "b"};
  fs::create_directories("userpresets");
  EXPECT_TRUE(RunUnprivileged(folder_.path(), [&] {
    for (size_t i = 0; i < 2; ++i) {
      const std::string preset = std::string("userpresets/") + names[i];
      WriteFile(preset + ".cfg", StandInConverter::Legacy(names[i]));
      WriteFile(preset + ".xcf", "old");
      ASSERT_EQ(chmod((preset + ".xcf").c_str(), modes[i]), 0);
    }
    RunConversionPass(kStandInConverters);
    for (size_t i = 0; i < 2; ++i) {
      const std::string document = std::string("userpresets/") + names[i] + ".xcf";
      EXPECT_EQ(ReadFile(document), StandInConverter::Converted(names[i]));
      EXPECT_EQ(ModeOf(document.c_str()), modes[i]) << document;
    }
  }));
  if (geteuid() != 0) return;
  for (const char* name : names) {
    const std::string preset = std::string("userpresets/") + name;
    WriteFile(preset + ".cfg", StandInConverter::Legacy(name));
    ASSERT_EQ(chown((preset + ".xcf").c_str(), 65533, 65533), 0);
  }
  RunConversionPass(kStandInConverters);
  for (const char* name : names) {
    const std::string document = std::string("userpresets/") + name + ".xcf";
    struct stat info;
    ASSERT_EQ(stat(document.c_str(), &info), 0);
    EXPECT_FALSE(fs::exists(std::string("userpresets/") + name + ".cfg"));
    EXPECT_EQ(info.st_uid, 65533u) << document;
    EXPECT_EQ(info.st_gid, 65533u) << document;
  }
}

// A client folder its user may write and search but not read (0300)
// cannot be opened for its sync; the document is made durable all the same,
// so the conversion completes and the legacy file goes instead of staying
// run after run.
TEST_F(PosixPlatformTest, FolderThatCanBeWrittenButNotReadIsConverted) {
  const fs::path client = folder_.path() / "client";
  fs::create_directories(client / "userpresets");
  WriteFile(client / "jarvui.cfg", StandInConverter::Legacy("main"));
  WriteFile(client / "userpresets/a.cfg", StandInConverter::Legacy("A"));
  fs::permissions(client, fs::perms::owner_write | fs::perms::owner_exec);
  EXPECT_TRUE(RunUnprivileged(client, [&client] {
    ASSERT_EQ(chdir(client.c_str()), 0);
    ASSERT_NE(access(".", R_OK), 0) << "the folder can be read";
    FailedFolderSyncs syncs;
    RunConversionPass(kStandInConverters);
    EXPECT_EQ(syncs.failed, std::vector<std::string>{});  // the deletes' included
  }));
  EXPECT_EQ(ListFolder(client), (std::vector<std::string>{"jarvui.xcf", "userpresets"}));
  EXPECT_EQ(ReadFile(client / "jarvui.xcf"), StandInConverter::Converted("main"));
  EXPECT_EQ(ListFolder(client / "userpresets"), std::vector<std::string>{"a.xcf"});
}

}  // namespace
