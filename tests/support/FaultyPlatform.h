#ifndef CFG2XCF_TESTS_SUPPORT_FAULTYPLATFORM_H_
#define CFG2XCF_TESTS_SUPPORT_FAULTYPLATFORM_H_

#include <string>
#include <vector>

#include "platform/Platform.h"

// The native platform with one injected fault, made current for the
// object's life. Every call is passed on to the native platform except the
// faulty one; the storing steps and deletes are logged in `calls`.
class FaultyPlatform : public platform::Platform {
 public:
  enum class Fault {
    kNone,
    kCreate,                     // the temporary cannot be created
    kShortWrite,                 // the first write takes half, later ones all
    kShortWriteThenError,        // the first write takes half, the next fails
    kZeroByteWrite,              // the first write reports success with nothing
                                 // written, later ones work
    kInterruptedWrite,           // the first write is interrupted, later ones work
    kInterruptedWriteThenError,  // the first write is interrupted, the next fails
    kSync,
    kClose,  // the file is closed, but the close reports an error
    kRename,
    kSyncDirectory,       // the folder is synced, but the sync reports an error
    kSyncDirUnsupported,  // the folder sync meets a file system that cannot
                          // sync folders: the native platform syncs /proc
                          // instead, where fsync gives EINVAL (Linux)
    kCurrentDirTooLong,   // the current directory does not fit the buffer and
                          // no handle on it can be had
    kListingOutOfMemory,  // listing a folder throws std::bad_alloc
    kListingCutShort,     // a listing gives the first half of its names (at
                          // least one), then reports an error
    kDuplicateInListing,  // a listing gives its last name a second time
    kInterruptedRead,     // the first read is interrupted, later ones work
    kReadError,           // the nth read and every later one fail
    kReadErrorOnce,       // the nth read fails, later ones work
    kDelete,              // every delete fails, deleting nothing
    kUnwritableTarget,    // an existing output file counts as one the process
                          // may not open for writing
  };

  // `nth` counts the reads for the read errors, from 1.
  explicit FaultyPlatform(Fault fault, int nth = 1);

  bool GetCurrentDir(char* buffer, uint32_t size) override;
  bool SetCurrentDir(const char* path) override;
  platform::FileHandle OpenCurrentDir() override;
  bool ReturnToDir(platform::FileHandle dir) override;
  bool ListCurrentDir(std::vector<std::string>* names) override;
  bool DeleteFile(const char* name) override;
  bool DeleteFileIfUnchanged(const char* name, const platform::FileIdentity& identity) override;
  platform::FileHandle OpenForReading(const char* name, platform::FileIdentity* identity) override;
  platform::IoStatus Read(platform::FileHandle file, void* buffer, size_t size,
                          size_t* done) override;
  platform::TargetKind InspectTarget(const char* path,
                                     platform::FileAttributes* attributes) override;
  platform::FileHandle CreateExclusive(const char* path, const platform::FileAttributes& attributes,
                                       bool* exists) override;
  platform::IoStatus Write(platform::FileHandle file, const void* data, size_t size,
                           size_t* done) override;
  bool RestoreMode(platform::FileHandle file, const platform::FileAttributes& attributes) override;
  bool Sync(platform::FileHandle file) override;
  bool Close(platform::FileHandle file) override;
  bool Rename(const char* from, const char* to) override;
  bool SyncDirectoryOf(const char* path) override;

  // "create NAME", "write", "sync", "close", "rename FROM TO", "syncdir",
  // "delete NAME", in call order.
  std::vector<std::string> calls;
  // Reads made so far.
  int reads() const { return reads_; }

 private:
  platform::Platform& native_;
  platform::PlatformOverride override_;
  Fault fault_;
  int nth_;
  int writes_ = 0;
  int reads_ = 0;
};

#endif  // CFG2XCF_TESTS_SUPPORT_FAULTYPLATFORM_H_
