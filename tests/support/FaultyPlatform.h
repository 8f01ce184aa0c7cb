#ifndef CFG2XCF_TESTS_SUPPORT_FAULTYPLATFORM_H_
#define CFG2XCF_TESTS_SUPPORT_FAULTYPLATFORM_H_

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ForwardingPlatform.h"
#include "platform/Platform.h"

// The error a change meets where the process lacks the right to make it:
// EACCES on POSIX, ERROR_ACCESS_DENIED (5) on Windows.
#ifdef _WIN32
constexpr int kPermissionDenied = 5;
#else
constexpr int kPermissionDenied = EACCES;
#endif
// The error of a process without a file descriptor or handle to spare:
// EMFILE on POSIX, ERROR_TOO_MANY_OPEN_FILES (4) on Windows.
#ifdef _WIN32
constexpr int kTooManyOpenFiles = 4;
#else
constexpr int kTooManyOpenFiles = EMFILE;
#endif

// The native platform with one injected fault, made current for the
// object's life. Every call is passed on to the native platform except the
// faulty one; the storing steps and deletes are logged in `calls`. Each
// call of the interface is overridden here to be counted: a call added to
// the platform is passed on uncounted, and no operation fault reaches it,
// until it is added here too.
//
// The operation faults hit whatever operation comes nth, counting every
// call of the interface; it fails the way that operation really fails:
//   GetCurrentDir: false, an empty buffer;   SetCurrentDir, ReturnToDir: false;
//   OpenCurrentDir: a closed handle;   OpenForReading: a closed handle, unreadable;
//   ListCurrentDir: false with the first half of the names;
//   ListAsideFolder: false, nothing listed;
//   MakeAsideFolder, RemoveAsideFolder: false, nothing made or removed;
//   DeleteFile, DeleteFileIfUnchanged, Rename, RenameNoReplace: false,
//   nothing changed;
//   Read, Write: kFailed, nothing moved;   InspectTarget: kOther (lstat failed);
//   IdentifyOpenFile, IdentifyEntry: false;
//   MayCreateEntry, MayChangeEntry: false;
//   CreateExclusive: a closed handle, the name not taken;
//   Sync, SyncDirectoryOf: false after the sync;  Close: false after the close.
// StartSync, when it fails, starts nothing (it has no result).
// Every call it fails, by an operation fault or its own, records `error` as
// its error (see platform::LastError).
class FaultyPlatform : public platform::ForwardingPlatform {
 public:
  enum class Fault {
    kNone,
    kCreate,                     // the temporary cannot be created
    kNameTaken,                  // the first nth names created are reported
                                 // taken, later ones are created
    kShortWrite,                 // the first write takes half, later ones all
    kShortWriteThenError,        // the first write takes half, the next fails
    kZeroByteWrite,              // the first write reports success with nothing
                                 // written, later ones work
    kInterruptedWrite,           // the first nth writes are interrupted, later ones work
    kInterruptedWriteThenError,  // the first write is interrupted, the next fails
    kSync,
    kClose,  // the file is closed, but the close reports an error
    kRename,
    kOpenNth,    // the nth open for reading fails (unreadable)
    kCreateNth,  // the nth temporary cannot be created
    // Each call of a kind on the nth file created fails, the others work:
    kWriteNth,             // nothing is written
    kSyncNth,              // after the sync
    kCloseNth,             // the file is closed, but the close reports an error
    kRenameNth,            // nothing is renamed
    kSyncDirectory,        // the folder is synced, but the sync reports an error
    kSyncDirAfterDelete,   // as kSyncDirectory, for each folder sync that
                           // follows a delete with no folder sync between
    kSyncDirUnsupported,   // the folder sync meets a file system that cannot
                           // sync folders: the native platform syncs /proc
                           // instead, where fsync gives EINVAL (Linux)
    kCurrentDirTooLong,    // the current directory does not fit the buffer and
                           // no handle on it can be had
    kListingOutOfMemory,   // listing a folder throws std::bad_alloc
    kListingCutShort,      // a listing gives the first half of its names (at
                           // least one), then reports an error
    kDuplicateInListing,   // a listing gives its last name a second time
    kVanishedFromListing,  // a listing gives one more name, "vanished.cfg",
                           // whose file is gone by the time it is opened
                           // (its open fails with `error`)
    kInterruptedRead,      // the first nth reads are interrupted, later ones work
    kReadError,            // the nth read and every later one fail
    kReadErrorOnce,        // the nth read fails, later ones work
    kWrittenWhileRead,     // before the nth read, another program appends a
                           // byte to the file last opened for reading
    kWrittenAfterRead,     // the first time a file opened for reading is
                           // closed, another program appends a byte to it
    kDelete,               // every delete fails, deleting nothing
    kUnwritableTarget,     // an existing output file counts as one the process
                           // may not open for writing
    kOperationErrorOnce,   // the nth operation fails, later ones work
    kOperationError,       // the nth operation and every later one fail
  };

  // `nth` counts from 1: the reads for the read errors, the operations for
  // the operation errors, the calls in a row for the interruptions, the
  // creates for the taken names.
  explicit FaultyPlatform(Fault fault, int nth = 1);

  // Interrupted calls in a row that stand for "forever": far more than any
  // caller may wait out, yet finite, so that a caller retrying without
  // bound gets through at last and shows in the test's result instead of
  // hanging it.
  static constexpr int kForever = 1000000;

  bool GetCurrentDir(char* buffer, uint32_t size) override;
  bool SetCurrentDir(const char* path) override;
  platform::FileHandle OpenCurrentDir() override;
  bool ReturnToDir(platform::FileHandle dir) override;
  bool ListCurrentDir(std::vector<std::string>* names) override;
  bool DeleteFile(const char* name) override;
  bool DeleteFileIfUnchanged(const char* name, const platform::FileIdentity& identity) override;
  bool MakeAsideFolder() override;
  bool RemoveAsideFolder() override;
  bool ListAsideFolder(std::vector<std::string>* names) override;
  platform::FileHandle OpenForReading(const char* name, platform::FileIdentity* identity,
                                      platform::OpenFailure* failure) override;
  platform::IoStatus Read(platform::FileHandle file, void* buffer, size_t size,
                          size_t* done) override;
  bool IdentifyOpenFile(platform::FileHandle file, platform::FileIdentity* identity) override;
  bool IdentifyEntry(const char* path, platform::FileIdentity* identity) override;
  platform::TargetKind InspectTarget(const char* path,
                                     platform::FileAttributes* attributes) override;
  bool MayCreateEntry(const char* path) override;
  bool MayChangeEntry(const char* path) override;
  platform::FileHandle CreateExclusive(const char* path, const platform::FileAttributes& attributes,
                                       bool* exists) override;
  platform::IoStatus Write(platform::FileHandle file, const void* data, size_t size,
                           size_t* done) override;
  bool RestoreMode(platform::FileHandle file, const platform::FileAttributes& attributes) override;
  void StartSync(platform::FileHandle file) override;
  bool Sync(platform::FileHandle file) override;
  bool Close(platform::FileHandle file) override;
  bool Rename(const char* from, const char* to) override;
  bool RenameNoReplace(const char* from, const char* to) override;
  bool SyncDirectoryOf(const char* path) override;

  // The error each call it fails records: 0, no system error, unless a
  // test sets one (kPermissionDenied is one every platform has).
  int error = 0;
  // "create NAME", "write", "startsync", "sync", "close", "rename FROM TO", "syncdir",
  // "delete NAME", "renamenoreplace FROM TO", in call order.
  std::vector<std::string> calls;
  // Reads made so far.
  int reads() const { return reads_; }
  // Operations made so far, every call of the interface counted.
  int operations() const { return operations_; }
  // The name of the nth operation ("read", "rename", ...) once it was made.
  const std::string& nthOperation() const { return nthOperation_; }

 private:
  // Counts the operation `name`; whether it fails, by the operation error
  // or because `fault` is the injected fault.
  bool Fails(const char* name, Fault fault = Fault::kNone);
  // Records `error` for a call that fails; returns `failed`.
  bool Failing(bool failed);
  // Whether a call on the file `handle` (or named `name`) is one `fault_`
  // fails for being on the nth file created, `nthFault` its kind.
  bool OnNthCreated(Fault nthFault, intptr_t handle);
  bool OnNthCreated(Fault nthFault, const std::string& name);

  platform::PlatformOverride override_;
  Fault fault_;
  int nth_;
  int writes_ = 0;
  int creates_ = 0;
  int opens_ = 0;               // for kOpenNth
  int createCalls_ = 0;         // every create, a name found taken included
  intptr_t nthCreated_ = -1;    // the handle of the nth file created, while open
  std::string nthCreatedName_;  // and its name
  int reads_ = 0;
  std::string reading_;                 // the file last opened for reading
  platform::FileHandle readingHandle_;  // and its handle, until it is closed
  bool writtenAfterRead_ = false;
  bool deletedSinceFolderSync_ = false;  // for kSyncDirAfterDelete
  int operations_ = 0;
  std::string nthOperation_;
};

// The enumerator's name of `fault` ("kReadErrorOnce"), for test traces and
// failure messages.
const char* FaultName(FaultyPlatform::Fault fault);

#endif  // CFG2XCF_TESTS_SUPPORT_FAULTYPLATFORM_H_
