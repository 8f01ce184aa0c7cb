#include <gtest/gtest.h>

#include <string>

#include "platform/ContentDigest.h"
#include "support/TempFolder.h"

namespace {

uint64_t DigestOf(const std::string& bytes) {
  platform::ContentDigest digest;
  digest.Add(bytes.data(), bytes.size());
  return digest.value();
}

// The published values of the 64-bit FNV-1a hash.
TEST(ContentDigestTest, GivesTheKnownValues) {
  EXPECT_EQ(DigestOf(""), 0xcbf29ce484222325u);
  EXPECT_EQ(DigestOf("a"), 0xaf63dc4c8601ec8cu);
  EXPECT_EQ(DigestOf("foobar"), 0x85944171f73967e8u);
}

// The value depends on the bytes alone, not on how they were handed over.
TEST(ContentDigestTest, PiecesGiveTheValueOfTheWhole) {
  const std::string bytes = "JARVCLIENTCONTROL_PLAYLIST11\x10\0\0\0default.playlist";
  for (size_t split = 0; split <= bytes.size(); ++split) {
    platform::ContentDigest digest;
    digest.Add(bytes.data(), split);
    digest.Add(bytes.data() + split, bytes.size() - split);
    EXPECT_EQ(digest.value(), DigestOf(bytes)) << split;
  }
}

class HoldsBytesReadTest : public ::testing::Test {
 protected:
  // Whether the file `bytes` were written to holds what `read` says.
  static bool Holds(const std::string& bytes, const platform::FileIdentity& read) {
    WriteFile("a.cfg", bytes);
    platform::Platform& native = platform::NativePlatform();
    platform::FileIdentity ignored;
    platform::OpenFailure failure;
    const platform::FileHandle file = native.OpenForReading("a.cfg", &ignored, &failure);
    EXPECT_TRUE(file.IsOpen());
    const bool holds = HoldsBytesRead(native, file, read);
    native.Close(file);
    return holds;
  }

  TempFolder folder_;
};

// A file holds what was read only with as many bytes and the same digest;
// one byte changed, one more or one fewer, differs. A file larger than the
// buffer is read whole.
TEST_F(HoldsBytesReadTest, ComparesSizeAndDigest) {
  const std::string read(100000, 'x');
  platform::FileIdentity identity;
  identity.size = static_cast<int64_t>(read.size());
  identity.contentDigest = DigestOf(read);
  EXPECT_TRUE(Holds(read, identity));
  std::string changed = read;
  changed[70000] = 'y';
  EXPECT_FALSE(Holds(changed, identity));
  EXPECT_FALSE(Holds(read + "x", identity));
  EXPECT_FALSE(Holds(read.substr(1), identity));
}

}  // namespace
