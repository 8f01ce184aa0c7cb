#ifndef CFG2XCF_PLATFORM_PLATFORM_H_
#define CFG2XCF_PLATFORM_PLATFORM_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// An open file of the platform; `value` is -1 when none is open.
struct FileHandle {
  intptr_t value = -1;
  bool IsOpen() const { return value != -1; }
};

enum class IoStatus {
  kOk,           // some bytes moved (or the end of a file was reached)
  kInterrupted,  // nothing moved; the call may simply be repeated
  kFailed,
};

// Interruptions in a row that a read or write is repeated after; the next
// one makes it count as failed, so that a call interrupted again and again
// cannot hold the converter.
constexpr int kMaxInterruptions = 100;

// Runs `io` (a read or write returning IoStatus) again while it reports an
// interruption, at most kMaxInterruptions times in a row; then kFailed.
template <typename Io>
IoStatus RepeatWhileInterrupted(Io io) {
  for (int interruptions = 0;; ++interruptions) {
    const IoStatus status = io();
    if (status != IoStatus::kInterrupted) return status;
    if (interruptions == kMaxInterruptions) return IoStatus::kFailed;
  }
}

// Which file a name referred to when it was opened, and the state of its
// contents then: enough to tell that the name now refers to another file,
// or that the file was written since. Opaque outside the platform
// implementation (a device and inode on POSIX, a volume serial number and
// file index elsewhere; size, modification and change time everywhere).
// The change time is the system's own: a program can set a file's
// modification time back after writing it, but not its change time.
struct FileIdentity {
  uint64_t volume = 0;
  uint64_t index = 0;
  int64_t size = -1;  // -1: no file was recorded
  int64_t modifiedSeconds = 0;
  int64_t modifiedNanoseconds = 0;
  int64_t changedSeconds = 0;
  int64_t changedNanoseconds = 0;
  // The ContentDigest of the file's `size` bytes as a reader read every one
  // of them (LegacyStream); 0 in a description the platform makes, which
  // reads no byte.
  uint64_t contentDigest = 0;

  // The same file in the same state, as the system tells it: everything
  // but the digest.
  bool operator==(const FileIdentity& other) const {
    return IsSameFileAndTimes(other) && changedSeconds == other.changedSeconds &&
           changedNanoseconds == other.changedNanoseconds;
  }
  // The same file with the same size and modification time: == but for the
  // change time, which a new or removed hard link, a new owner or mode and,
  // on some file systems, a rename set as well as a write. Only a digest of
  // the bytes then tells whether they changed.
  bool IsSameFileAndTimes(const FileIdentity& other) const {
    return volume == other.volume && index == other.index && size == other.size &&
           modifiedSeconds == other.modifiedSeconds &&
           modifiedNanoseconds == other.modifiedNanoseconds;
  }
};

// The characters that end a folder's name in a path, and the one the
// platform writes itself.
#ifdef _WIN32
constexpr char kPathSeparators[] = "/\\";
constexpr char kPathSeparator = '\\';
#else
constexpr char kPathSeparators[] = "/";
constexpr char kPathSeparator = '/';
#endif

// The scratch folder DeleteFileIfUnchanged moves a legacy file into, under
// its own unchanged name, for the instant between its check and its delete:
// a name no legacy file and no temporary has, which tells a person what it
// is, and a path whose last name is never longer than the file's own.
constexpr char kAsideFolder[] = ".cfg2xcf-aside";

// Why OpenForReading gave no handle.
enum class OpenFailure {
  kMissing,     // no entry of that name
  kNotAFile,    // a directory, device, FIFO or socket
  kUnreadable,  // a file the process may not read, or any other error
};

// What an existing output path is, as far as replacing it matters.
enum class TargetKind {
  kMissing,     // nothing there
  kWritable,    // a regular file the process may open for writing
  kLink,        // a symbolic link; it is replaced, never followed
  kUnwritable,  // a regular file the process may not open for writing
  kOther,       // a directory, device, FIFO or socket: never replaced
};

// Permission and owner of an existing output file, handed to a new file that
// replaces it. Opaque outside the platform implementation.
struct FileAttributes {
  bool present = false;  // false: give the new file the default of a new file
  uint32_t mode = 0;
  int64_t owner = -1;
  int64_t group = -1;
};

// The error code of the last platform call that failed on the calling
// thread: errno on POSIX, GetLastError() on Windows, captured right after
// the failing system call; 0 when that call failed for no system error (a
// file found changed, a name taken by a folder). A call that succeeds
// leaves it as it was: a caller that wants the error of one call clears it
// first. Allocates nothing.
int LastError();
// Records `code` as the calling thread's last error: the platform right
// after a failing system call, a stand-in platform when it fails a call,
// and a caller that clears it (0).
void RecordError(int code);
// The error of a request for memory that cannot be met (ENOMEM,
// ERROR_NOT_ENOUGH_MEMORY): what a step that ran out of memory records.
int OutOfMemoryError();
// Whether `code` says that the process or the system has no file
// descriptor or handle to spare (EMFILE, ENFILE; ERROR_TOO_MANY_OPEN_FILES).
bool IsOutOfDescriptors(int code);
// Whether `code` says that a name was taken (EEXIST; ERROR_FILE_EXISTS,
// ERROR_ALREADY_EXISTS).
bool IsNameTaken(int code);

// The system's text for the error `code` of LastError, in English where
// the system lets a program choose, without a trailing period or line end:
// "No space left on device". Never allocates, never throws.
class ErrorText {
 public:
  explicit ErrorText(int code);
  const char* c_str() const { return text_; }

 private:
  char text_[256];
};

// The operating system services the converter uses. Every name is relative
// to the current directory. Results report success; nothing here throws.
// One implementation exists per platform; the dry run and tests put a
// stand-in in front of it with PlatformOverride.
class Platform {
 public:
  virtual ~Platform() = default;

  // Writes the current directory with its NUL into `buffer`; false (and an
  // empty `buffer`) when it does not fit into `size` bytes.
  virtual bool GetCurrentDir(char* buffer, uint32_t size) = 0;
  virtual bool SetCurrentDir(const char* path) = 0;
  // A handle on the current directory itself, whatever its path becomes;
  // closed where the platform has none or it cannot be had. Released with
  // Close.
  virtual FileHandle OpenCurrentDir() = 0;
  // Makes the directory of a handle from OpenCurrentDir current again.
  virtual bool ReturnToDir(FileHandle dir) = 0;
  // Appends the names of every entry of the current directory, "." and ".."
  // excepted, in the platform's order.
  virtual bool ListCurrentDir(std::vector<std::string>* names) = 0;
  virtual bool DeleteFile(const char* name) = 0;
  // Deletes `name` only while it still refers to the file `identity`
  // describes (with the digest of its bytes as they were read), holding
  // those very bytes; false, deleting nothing, when the name now refers to
  // another file, the file was written since, or the name or the file
  // cannot be inspected or read. The check and the delete are one step
  // with respect to the name: a file saved under it meanwhile (written
  // elsewhere and renamed over it) is never deleted. `name` is an entry of
  // the current directory. The file is read whole once more for its digest
  // where no one can save under its name any more: a write in place that
  // kept the size and set the modification time back shows there. A change
  // time that differs alone (a hard link of the file removed or added)
  // keeps no file whose digest agrees. On POSIX the file is moved to
  // kAsideFolder/`name` for that step, never over a file there (EEXIST,
  // see IsNameTaken, when one is), so MakeAsideFolder comes first and
  // RemoveAsideFolder after the last delete; a run interrupted then leaves
  // it there, for RecoverInterruptedRun to move back. A write through a
  // descriptor another program opened before shows, during that reading,
  // in the file's change time and, after it, on Linux, to inotify where a
  // watch can be had.
  virtual bool DeleteFileIfUnchanged(const char* name, const FileIdentity& identity) = 0;
  // Readies the current directory for DeleteFileIfUnchanged: on POSIX makes
  // its scratch folder kAsideFolder, which only the process's user may
  // enter, or takes the one there when it is the converter's own (see
  // ListAsideFolder: another run's, going on or interrupted). False, with
  // the error (EEXIST for an entry of that name that is not such a folder),
  // when it can be had neither way. Nothing to do on Windows.
  virtual bool MakeAsideFolder() = 0;
  // Ends the deletes of the current directory: syncs its scratch folder, so
  // that no delete made there comes back after a power cut, then removes it
  // when it is empty (another run may still use it). False when the sync
  // fails. The current directory itself is synced by the caller.
  virtual bool RemoveAsideFolder() = 0;
  // Appends the names of the entries of the current directory's scratch
  // folder when it is the converter's own: a real folder, never a link,
  // owned by the process's user (on Windows: a folder that is no reparse
  // point). False, appending nothing, when there is none (LastError 0) or
  // it is not the converter's own or cannot be listed (with the error).
  virtual bool ListAsideFolder(std::vector<std::string>* names) = 0;

  // Opens an existing regular file for reading without creating it and
  // without ever blocking on the open; anything else (missing, directory,
  // FIFO, device, socket) gives a closed handle. No read of the opened file
  // waits for data to come: a system file that looks regular but would
  // block (a link to /proc/kmsg) fails its read. `*identity` describes the
  // file opened; when none is, `*failure` tells why.
  virtual FileHandle OpenForReading(const char* name, FileIdentity* identity,
                                    OpenFailure* failure) = 0;
  // Reads up to `size` bytes; `*done` is 0 at the end of the file. A read
  // that would wait is kFailed, never kInterrupted.
  virtual IoStatus Read(FileHandle file, void* buffer, size_t size, size_t* done) = 0;
  // Describes the open file `file` as it is now, as OpenForReading did when
  // it opened it.
  virtual bool IdentifyOpenFile(FileHandle file, FileIdentity* identity) = 0;
  // Describes the entry `path` itself, a link not followed, as
  // IdentifyOpenFile describes an open file; `*identity` stays as it was
  // when no entry has the name. False when the name cannot be inspected.
  virtual bool IdentifyEntry(const char* path, FileIdentity* identity) = 0;

  // Tells what `path` names now, without following a link; a path that
  // cannot be inspected for any reason but being missing is kOther. Only for
  // kWritable are `*attributes` filled (present, the permission bits with
  // the set-id and sticky bits, owner and group); for every other kind they
  // stay as they were.
  virtual TargetKind InspectTarget(const char* path, FileAttributes* attributes) = 0;
  // Whether the process may create the entry `path` in its folder, as far
  // as that can be known without changing anything: the folder's
  // permissions (on Linux also whether it is immutable). What only the
  // change itself meets (a full disk, a failing device) is not asked. False
  // also when the question cannot be put.
  virtual bool MayCreateEntry(const char* path) = 0;
  // Whether the process may rename a file of the folder of `path` to
  // `path`, over an entry there or not, or delete `path`, as far as that
  // can be known without changing anything: the folder's permissions (and
  // on POSIX its sticky bit, under which only the entry's owner, the
  // folder's owner or a privileged process may remove the entry), an
  // existing entry's own read-only state (Windows), and on Linux whether the
  // folder or the entry is immutable or append-only (`chattr +i`, `+a`),
  // which bars every process from removing an entry of such a folder or
  // such an entry (EPERM). What only the change itself meets (a full disk,
  // a failing device, a file another process holds open) is not asked.
  // False also when the question cannot be put.
  virtual bool MayChangeEntry(const char* path) = 0;
  // Creates `path` exclusively (never over an existing name, never through a
  // link) for writing, with `attributes` or the default of a new file.
  // `*exists` tells whether the name was taken.
  virtual FileHandle CreateExclusive(const char* path, const FileAttributes& attributes,
                                     bool* exists) = 0;
  // Writes up to `size` bytes; `*done` may be less than `size`.
  virtual IoStatus Write(FileHandle file, const void* data, size_t size, size_t* done) = 0;
  // Gives a file made by CreateExclusive the mode of `attributes` once more
  // after its last write (nothing to do when none are present): a write by
  // a process without the privilege clears its set-user-ID and set-group-ID
  // bits.
  virtual bool RestoreMode(FileHandle file, const FileAttributes& attributes) = 0;
  // Starts writing the file's bytes to the disk without waiting for them,
  // so that the writes of many files overlap; Sync, called after it, still
  // waits and alone tells whether the bytes are durable. Nothing is
  // reported: where the system cannot start the work (a file system or
  // kernel without it), nothing starts, and Sync does all of it.
  virtual void StartSync(FileHandle file) = 0;
  // Forces the file's bytes to the disk.
  virtual bool Sync(FileHandle file) = 0;
  virtual bool Close(FileHandle file) = 0;
  // Renames `from` over `to`, replacing a file or link there.
  virtual bool Rename(const char* from, const char* to) = 0;
  // Renames `from` to `to` only where no entry has the name `to`: false,
  // changing nothing, when one has or the rename fails. Where the system
  // has no such rename (POSIX), `to` is made a second name of the file,
  // which fails when it is taken, and `from` removed after it: `from` must
  // be a name no other program saves under (an aside name), as the removal
  // takes whatever has that name then. When that removal fails, the file
  // keeps both names, and the result is true. On a file system without
  // hard links either, a copy of the file is made under `to`, exclusively,
  // and `from` removed once `to` is seen to hold the copy: the file then
  // has a new identity. A system may report a move done that left the
  // file under `from` (Wine, onto a second name of the file): a caller
  // that must know looks.
  virtual bool RenameNoReplace(const char* from, const char* to) = 0;
  // Makes the entry `path` durable in its folder (syncs the folder); a file
  // system that cannot sync a folder counts as synced. A folder that cannot
  // be opened (written but not read) is made durable through the file.
  virtual bool SyncDirectoryOf(const char* path) = 0;
};

// `name` with letter case folded as the platform's file systems ignore it,
// so that two names that would name one file give the same result: in
// ASCII on POSIX (a folder there may live on a file system that ignores
// case), in the Basic Multilingual Plane on Windows. Throws
// std::bad_alloc.
std::string CaseFoldedName(const std::string& name);

// `name` with the ASCII letters A-Z in lower case. Throws std::bad_alloc.
std::string AsciiFoldedName(const std::string& name);

// The path of `platform`'s current directory, of any length the platform
// allows; empty when it cannot be had. Throws std::bad_alloc.
std::string CurrentDirPath(Platform& platform);

// Makes resource limits and closed pipes show as failing calls instead of
// signals that would end the process (a write past the file size limit
// then fails like any other write). Called once at start-up.
void IgnoreResourceSignals();

// The standard streams of the process, for the options that print.
enum class StandardStream { kOutput, kError };

// Makes the standard streams writable: a Windows program of the GUI
// subsystem, started from a console, attaches to that console for each
// stream its parent did not redirect. Only a run that prints calls it, so a
// run without arguments touches no console.
void ConnectStandardStreams();

// Writes the `size` bytes to `stream` as they are, without any translation
// of line ends. False when not all of them could be written.
bool WriteStandardStream(StandardStream stream, const char* data, size_t size);

// Writes the `size` bytes of UTF-8 text for people to `stream`: to a
// Windows console as the characters they stand for, everywhere else as
// they are. False when not all of them could be written.
bool WriteStandardText(StandardStream stream, const char* data, size_t size);

// The physical memory of the machine in bytes; 0 when unknown.
uint64_t PhysicalMemorySize();

// The smallest limit in bytes that the system puts on this process's
// memory, beyond the machine's own: on POSIX the memory limit of its
// control group (version 2 or 1) and its address space and data limits, on
// Windows the limits of a job it runs in; 0 when none applies. Allocates
// nothing.
uint64_t ProcessMemoryLimit();

// The platform every part of the converter uses.
Platform& CurrentPlatform();

// Makes `replacement` the current platform for its lifetime (the dry run's
// platform, tests' stand-ins).
class PlatformOverride {
 public:
  explicit PlatformOverride(Platform& replacement);
  ~PlatformOverride();
  PlatformOverride(const PlatformOverride&) = delete;
  PlatformOverride& operator=(const PlatformOverride&) = delete;

 private:
  Platform* previous_;
};

// The implementation for the platform this program was built for.
Platform& NativePlatform();

}  // namespace platform

#endif  // CFG2XCF_PLATFORM_PLATFORM_H_
