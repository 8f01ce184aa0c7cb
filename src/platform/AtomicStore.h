#ifndef CFG2XCF_PLATFORM_ATOMICSTORE_H_
#define CFG2XCF_PLATFORM_ATOMICSTORE_H_

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

// How StoreFileAtomically went, for a caller that reports it.
enum class StoreResult {
  kCreated,         // stored where no file was
  kReplaced,        // stored over an older file or link
  kTargetNotAFile,  // refused: a folder or another special file has the name
  kTargetReadOnly,  // refused: a file the process may not write has the name
  kFailed,          // creating, writing, syncing or renaming failed
};

// Who makes a stored file's name durable by syncing its folder after the
// rename. Until that sync a power cut may undo the rename: the name then
// holds what it held before.
enum class FolderSync {
  kAfterRename,  // the store itself, right after its rename
  kByCaller,     // the caller, once for every file it stored in the folder
                 // (SyncDirectoryOf with the path of any of them)
};

// `size` bytes at `data`, which the caller keeps while they are in use.
struct ByteRange {
  const char* data;
  size_t size;
};

// Stores the bytes of `content`, range after range, as the file `path`,
// atomically: each range is written as it is to a new temporary file beside
// `path`, which is synced, closed and renamed over `path`, and then, with
// FolderSync::kAfterRename, the folder is synced. True only
// when every step succeeded: the name is durable, or with
// FolderSync::kByCaller renamed and durable once the caller synced the
// folder. A failure before the rename leaves `path` as it was and removes the
// temporary; after the rename the new file stays even when the folder sync
// fails.
//
// An existing file the process could not open for writing, a directory or
// another special file at `path` is never replaced; an existing file passes
// its permissions (and, where allowed, its owner) to the new one; a symbolic
// link at `path` is replaced, not followed.
// `*result` (when given) tells how it went; when it is kFailed,
// LastError() then gives the error of the step that failed (0 when none
// was a system error, as a write that moved no byte). Throws std::bad_alloc when
// memory runs out, leaving no temporary.
bool StoreFileAtomically(const char* path, const std::vector<ByteRange>& content,
                         FolderSync folderSync = FolderSync::kAfterRename,
                         StoreResult* result = nullptr);

// Whether `name` is a bare name StoreFileAtomically gives its temporaries:
// ".cfg2xcf-", one or more decimal digits, ".tmp", nothing else. An
// interrupted run's are deleted by RecoverInterruptedRun.
bool IsTemporaryName(const std::string& name);

}  // namespace platform

#endif  // CFG2XCF_PLATFORM_ATOMICSTORE_H_
