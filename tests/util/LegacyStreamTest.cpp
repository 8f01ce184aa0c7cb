#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/ContentDigest.h"
#include "platform/ForwardingPlatform.h"
#include "support/FaultyPlatform.h"
#include "support/LegacyBytes.h"
#include "support/TempFolder.h"
#include "util/LegacyStream.h"

namespace {

constexpr char kFile[] = "legacy.cfg";

std::string Text(const String& s) { return std::string(s.GetText(), s.GetLength()); }

class LegacyStreamTest : public ::testing::Test {
 protected:
  TempFolder folder_;
};

TEST_F(LegacyStreamTest, ReadsLittleEndianFields) {
  WriteFile(kFile, LegacyBytes()
                       .Raw("SIG")
                       .Flag(2)
                       .Int32(-60)
                       .UInt32(0xF1E2D3C4u)
                       .Float(0.75f)
                       .Raw("\x01\x02\x03")
                       .Raw("xyz")
                       .Text("abc")
                       .bytes());
  LegacyStream in(kFile);
  ASSERT_TRUE(in.MatchSignature("SIG"));
  uint8_t flag = 0;
  int32_t i = 0;
  uint32_t u = 0;
  float f = 0;
  unsigned char block[3] = {};
  String s;
  in.ReadFlag(&flag);
  in.ReadInt32(&i);
  in.ReadUInt32(&u);
  in.ReadFloat(&f);
  in.ReadBlock(block, sizeof block);
  in.Skip(3);
  EXPECT_TRUE(in.ReadString(&s, kLegacyStringLimit));
  EXPECT_EQ(flag, 2);
  EXPECT_EQ(i, -60);
  EXPECT_EQ(u, 0xF1E2D3C4u);
  EXPECT_EQ(f, 0.75f);
  EXPECT_EQ(block[2], 3);
  EXPECT_EQ(Text(s), "abc");
  EXPECT_FALSE(in.IsFailed());
}

// A file without a single byte is told apart from one with other bytes: it
// is most likely one a crash left, not a file of another program.
TEST_F(LegacyStreamTest, SignatureMismatchOrShortFileFails) {
  const std::string signature = "JARVUICFG1001";
  struct Case {
    const char* what;
    std::string bytes;
    LegacyReadOutcome outcome;
  };
  const Case cases[] = {
      {"exact", signature, LegacyReadOutcome::kRead},
      {"longer file", signature + "rest", LegacyReadOutcome::kRead},
      {"last byte differs", "JARVUICFG1002", LegacyReadOutcome::kWrongSignature},
      {"12 bytes", signature.substr(0, 12), LegacyReadOutcome::kWrongSignature},
      {"1 byte", "J", LegacyReadOutcome::kWrongSignature},
      {"empty", "", LegacyReadOutcome::kEmpty},
  };
  for (const Case& c : cases) {
    WriteFile(kFile, c.bytes);
    LegacyStream in(kFile);
    EXPECT_EQ(in.MatchSignature(signature.c_str()), c.outcome == LegacyReadOutcome::kRead)
        << c.what;
    LegacyRead read;
    in.Conclude(&read);
    EXPECT_EQ(read.outcome, c.outcome) << c.what;
  }
}

TEST_F(LegacyStreamTest, MissingAndSpecialFilesAreNeverCreatedOrRead) {
  {
    LegacyStream in("missing.cfg");
    EXPECT_TRUE(in.IsFailed());
    EXPECT_FALSE(in.MatchSignature("S"));
  }
  EXPECT_FALSE(ReadFile("missing.cfg").has_value());
  std::filesystem::create_directory("folder.cfg");
  LegacyStream folder("folder.cfg");
  EXPECT_TRUE(folder.IsFailed());
}

TEST_F(LegacyStreamTest, TheReadThatMeetsTheEndFillsOnlyItsFirstBytes) {
  WriteFile(kFile, std::string("\x11\x22", 2));
  LegacyStream in(kFile);
  int32_t value = 0x7A7B7C7D;
  in.ReadInt32(&value);  // two bytes supplied: the low-order ones
  EXPECT_EQ(value, 0x7A7B2211);
  EXPECT_TRUE(in.IsFailed());
  in.ReadInt32(&value);  // nothing more is supplied
  EXPECT_EQ(value, 0x7A7B2211);
  float f = 1.5f;
  in.ReadFloat(&f);
  EXPECT_EQ(f, 1.5f);
}

TEST_F(LegacyStreamTest, TextUpToTheLimitIsReadAndALongerOneFailsUnread) {
  const std::string exact(1024, 'x');
  const std::string over(1025, 'y');
  WriteFile(kFile, LegacyBytes().Text(exact).Text(over).bytes());
  LegacyStream in(kFile);
  String s("old");
  EXPECT_TRUE(in.ReadString(&s, kLegacyStringLimit));
  EXPECT_EQ(Text(s), exact);

  s.Assign("old");
  EXPECT_FALSE(in.ReadString(&s, kLegacyStringLimit));  // emptied, bytes not skipped
  EXPECT_EQ(Text(s), "");
  uint32_t next = 0;
  in.ReadUInt32(&next);
  EXPECT_EQ(next, 0x79797979u);  // the first four 'y' of the text
}

TEST_F(LegacyStreamTest, EmptyTextIsReadAndATextEndsAtItsNul) {
  WriteFile(kFile, LegacyBytes().Text("").Text(std::string("abc\0de", 6)).Int32(9).bytes());
  LegacyStream in(kFile);
  String s("old");
  EXPECT_TRUE(in.ReadString(&s, kLegacyStringLimit));
  EXPECT_EQ(Text(s), "");
  EXPECT_TRUE(in.ReadString(&s, kLegacyStringLimit));
  EXPECT_EQ(Text(s), "abc");  // the text up to its NUL; all six bytes consumed
  int32_t after = 0;
  in.ReadInt32(&after);
  EXPECT_EQ(after, 9);
}

TEST_F(LegacyStreamTest, TextCutByTheEndOfTheFileKeepsTheBytesThatWereThere) {
  const std::string file = LegacyBytes().Raw("S").Text("hello").bytes();
  struct Case {
    size_t size;        // bytes of the file kept
    const char* text;   // the first string afterwards (the read returns true)
    bool laterResult;   // the result of the next ReadString
    const char* later;  // its target afterwards
  };
  const Case cases[] = {
      {1, "", false, "kept"},    // the count starts exactly at the end
      {3, "", false, "kept"},    // cut inside the count: its low bytes, no text
      {5, "", false, "kept"},    // count complete, no text byte
      {7, "he", false, "kept"},  // cut inside the text: the bytes supplied
      {10, "hello", true, ""},   // complete: the next count starts at the end
  };
  for (const Case& c : cases) {
    WriteFile(kFile, file.substr(0, c.size));
    LegacyStream in(kFile);
    ASSERT_TRUE(in.MatchSignature("S"));
    String s("old");
    EXPECT_TRUE(in.ReadString(&s, kLegacyStringLimit)) << c.size;
    EXPECT_EQ(Text(s), c.text) << c.size;
    String later("kept");
    EXPECT_EQ(in.ReadString(&later, kLegacyStringLimit), c.laterResult) << c.size;
    EXPECT_EQ(Text(later), c.later) << c.size;
  }
}

// A file longer than the stream's read buffer, cut at every interesting
// place: fields that straddle a refill and ends that fall on one.
TEST_F(LegacyStreamTest, FieldsAcrossRefillsAndCutsAnywhere) {
  constexpr int32_t kValues = 12000;  // 48000 bytes
  LegacyBytes bytes;
  bytes.Raw("S");  // shifts every value off the 4-byte grid
  const auto valueAt = [](int32_t i) {
    return static_cast<uint32_t>(i) * 0x01010101u + 0x10203040u;
  };
  for (int32_t i = 0; i < kValues; ++i) bytes.UInt32(valueAt(i));
  for (const size_t size : {size_t{16383}, size_t{16384}, size_t{16385}, size_t{16386},
                            size_t{32768}, size_t{32770}, bytes.size()}) {
    SCOPED_TRACE(size);
    WriteFile(kFile, bytes.Prefix(size));
    LegacyStream in(kFile);
    ASSERT_TRUE(in.MatchSignature("S"));
    const size_t whole = (size - 1) / 4;  // values the file holds completely
    for (int32_t i = 0; i < kValues; ++i) {
      const uint32_t full = valueAt(i);
      int32_t value = -1;
      in.ReadInt32(&value);
      uint32_t expected = 0xFFFFFFFFu;
      if (static_cast<size_t>(i) < whole) {
        expected = full;
      } else if (static_cast<size_t>(i) == whole) {
        const size_t supplied = (size - 1) % 4;
        const uint32_t mask = supplied == 0 ? 0 : 0xFFFFFFFFu >> (8 * (4 - supplied));
        expected = (full & mask) | (0xFFFFFFFFu & ~mask);
      }
      ASSERT_EQ(static_cast<uint32_t>(value), expected) << i;
    }
    EXPECT_EQ(in.IsFailed(), size != bytes.size());
  }
}

// Interruptions are waited out, but only so many in a row: a read
// interrupted for ever fails like a read error, and both are remembered,
// since the file did not end there.
TEST_F(LegacyStreamTest, InterruptedReadsAreRepeatedWithinABoundAndReadErrorsAreRemembered) {
  using Fault = FaultyPlatform::Fault;
  WriteFile(kFile, LegacyBytes().Raw("S").Int32(7).bytes());
  struct Case {
    Fault fault;
    int nth;
    bool read;
  };
  const Case cases[] = {
      {Fault::kInterruptedRead, 1, true},
      {Fault::kInterruptedRead, platform::kMaxInterruptions - 1, true},
      {Fault::kInterruptedRead, FaultyPlatform::kForever, false},
      {Fault::kReadError, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "fault " << FaultName(c.fault) << " nth " << c.nth);
    FaultyPlatform faulty(c.fault, c.nth);
    LegacyStream in(kFile);
    EXPECT_EQ(in.MatchSignature("S"), c.read);
    int32_t value = 0;
    in.ReadInt32(&value);
    EXPECT_EQ(value, c.read ? 7 : 0);
    EXPECT_EQ(in.IsFailed(), !c.read);
    LegacyRead read;
    EXPECT_EQ(in.Conclude(&read), c.read);
    EXPECT_EQ(read.outcome, c.read ? LegacyReadOutcome::kRead : LegacyReadOutcome::kUnreadable);
  }
}

// The reader stops where its fields end; Conclude reads the rest, so that
// the identity carries the digest of every byte of the file, beyond the
// stream's buffer too. A read error there is no end of the file.
TEST_F(LegacyStreamTest, ConcludeDigestsTheWholeFile) {
  const std::string bytes = "SIG" + std::string(40000, 'b') + "end";
  WriteFile(kFile, bytes);
  platform::ContentDigest whole;
  whole.Add(bytes.data(), bytes.size());
  {
    LegacyStream in(kFile);
    ASSERT_TRUE(in.MatchSignature("SIG"));
    LegacyRead read;
    ASSERT_TRUE(in.Conclude(&read));
    EXPECT_EQ(read.identity.size, static_cast<int64_t>(bytes.size()));
    EXPECT_EQ(read.identity.contentDigest, whole.value());
  }
  FaultyPlatform faulty(FaultyPlatform::Fault::kReadError, 3);
  LegacyStream in(kFile);
  ASSERT_TRUE(in.MatchSignature("SIG"));
  LegacyRead read;
  EXPECT_FALSE(in.Conclude(&read));
  EXPECT_EQ(read.outcome, LegacyReadOutcome::kUnreadable);
}

// A file that grows as fast as it is read (every read fills the buffer)
// has changed: reading it to its end stops once more bytes came than it
// had when it was opened, instead of never.
TEST_F(LegacyStreamTest, ReadingToTheEndOfAGrowingFileEnds) {
  class EndlessFile : public platform::ForwardingPlatform {
   public:
    EndlessFile() : ForwardingPlatform(platform::NativePlatform()), override_(*this) {}
    platform::IoStatus Read(platform::FileHandle, void* buffer, size_t size,
                            size_t* done) override {
      std::memset(buffer, 'S', size);
      *done = size;
      return platform::IoStatus::kOk;
    }

   private:
    platform::PlatformOverride override_;
  };
  WriteFile(kFile, "SIG");
  EndlessFile endless;
  LegacyStream in(kFile);
  ASSERT_TRUE(in.MatchSignature("SSS"));
  LegacyRead read;
  EXPECT_FALSE(in.Conclude(&read));
  EXPECT_EQ(read.outcome, LegacyReadOutcome::kChangedWhileRead);
}

}  // namespace
