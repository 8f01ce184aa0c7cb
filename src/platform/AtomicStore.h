#ifndef CFG2XCF_PLATFORM_ATOMICSTORE_H_
#define CFG2XCF_PLATFORM_ATOMICSTORE_H_

#include <cstddef>

namespace platform {

// Stores `size` bytes as the file `path`, atomically: the bytes go to a new
// temporary file beside it, which is synced, closed and renamed over `path`,
// and then the folder is synced. True only when every step succeeded, so the
// name is durable. A failure before the rename leaves `path` as it was and
// removes the temporary; after the rename the new file stays even when the
// folder sync fails.
//
// An existing file the process could not open for writing, a directory or
// another special file at `path` is never replaced; an existing file passes
// its permissions (and, where allowed, its owner) to the new one; a symbolic
// link at `path` is replaced, not followed.
bool StoreFileAtomically(const char* path, const char* data, size_t size);

}  // namespace platform

#endif  // CFG2XCF_PLATFORM_ATOMICSTORE_H_
