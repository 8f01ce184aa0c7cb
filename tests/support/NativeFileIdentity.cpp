#include "support/NativeFileIdentity.h"

#include <gtest/gtest.h>

platform::FileIdentity NativeFileIdentity(const std::string& name) {
  platform::Platform& native = platform::NativePlatform();
  platform::FileIdentity identity;
  platform::OpenFailure failure;
  const platform::FileHandle file = native.OpenForReading(name.c_str(), &identity, &failure);
  EXPECT_TRUE(file.IsOpen()) << name;
  if (file.IsOpen()) native.Close(file);
  return identity;
}
