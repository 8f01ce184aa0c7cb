/*
 * Opens the file through the native platform, keeping the identity OpenForReading fills in, and
 * adds to it a digest of every byte read in 4096-byte blocks before closing it.
 */
#include "support/NativeFileIdentity.h"

#include <gtest/gtest.h>

#include "platform/ContentDigest.h"

platform::FileIdentity NativeFileIdentity(const std::string& name) {
  platform::Platform& native = platform::NativePlatform();
  platform::FileIdentity identity;
  platform::OpenFailure failure;
  const platform::FileHandle file = native.OpenForReading(name.c_str(), &identity, &failure);
  EXPECT_TRUE(file.IsOpen()) << name;
  if (!file.IsOpen()) return identity;
  platform::ContentDigest digest;
  char buffer[4096];
  size_t done = 0;
  // A failed read or one returning zero bytes ends the loop; the digest covers what was read up to
  // then.
  while (native.Read(file, buffer, sizeof buffer, &done) == platform::IoStatus::kOk && done > 0) {
    digest.Add(buffer, done);
  }
  identity.contentDigest = digest.value();
  native.Close(file);
  return identity;
}
