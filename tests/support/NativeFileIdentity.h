#ifndef CFG2XCF_TESTS_SUPPORT_NATIVEFILEIDENTITY_H_
#define CFG2XCF_TESTS_SUPPORT_NATIVEFILEIDENTITY_H_

#include <string>

#include "platform/Platform.h"

// The identity the native platform reads of the file `name` as the
// converter opens it (OpenForReading), with the digest of all its bytes,
// the file closed again: what a pass would hold on to for its delete. A file that does not open fails the
// test, and its identity is the empty one.
platform::FileIdentity NativeFileIdentity(const std::string& name);

#endif  // CFG2XCF_TESTS_SUPPORT_NATIVEFILEIDENTITY_H_
