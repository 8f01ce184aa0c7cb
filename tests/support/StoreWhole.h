#ifndef CFG2XCF_TESTS_SUPPORT_STOREWHOLE_H_
#define CFG2XCF_TESTS_SUPPORT_STOREWHOLE_H_

#include <string>

#include "platform/AtomicStore.h"

// Stores `bytes` as the file `path` on its own, as the converter stores a
// document outside a group: written to a temporary, then finished and
// committed alone (platform::PendingFile::StoreAlone, whose result this
// is). Throws std::bad_alloc when memory runs out, leaving no temporary.
inline bool StoreWhole(const char* path, const std::string& bytes,
                       platform::StoreResult* result = nullptr) {
  platform::PendingFile file;
  // A failed write abandons the file, which StoreAlone then refuses.
  if (file.Create(path)) file.Write(bytes.data(), bytes.size());
  return file.StoreAlone(result);
}

#endif  // CFG2XCF_TESTS_SUPPORT_STOREWHOLE_H_
