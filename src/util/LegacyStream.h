#ifndef CFG2XCF_UTIL_LEGACYSTREAM_H_
#define CFG2XCF_UTIL_LEGACYSTREAM_H_

#include <cstddef>
#include <cstdint>

#include "platform/ContentDigest.h"
#include "platform/Platform.h"
#include "util/String.h"

// The longest string every legacy reader accepts, in bytes.
constexpr uint32_t kLegacyStringLimit = 1024;

// What reading a legacy file came to.
enum class LegacyReadOutcome {
  kRead,              // read to its end (a file cut short counts)
  kMissing,           // there is no file of that name
  kNotAFile,          // a folder, device, FIFO, socket or dangling link
  kUnreadable,        // it could not be opened, or a read failed
  kEmpty,             // it holds no byte at all
  kWrongSignature,    // it does not begin with the reader's signature
  kChangedWhileRead,  // another program wrote or replaced it meanwhile
  kOutOfMemory,       // memory ran out while it was read
};

// A reader's account of the legacy file it was given.
struct LegacyRead {
  LegacyReadOutcome outcome = LegacyReadOutcome::kMissing;
  // The file read, with the digest of all its bytes, when the outcome is
  // kRead.
  platform::FileIdentity identity;
  // For kUnreadable, the error of the open or read that failed (see
  // platform::LastError); 0 when none is known.
  int error = 0;
};

// Records `outcome` in `*read` (when given) and returns false: the result of
// a reader that did not read its file.
bool ReportReadFailure(LegacyRead* read, LegacyReadOutcome outcome);

// Reads the fields of a legacy settings file: little-endian fixed-width
// fields and blocks, and strings prefixed by an unsigned 32-bit byte count.
//
// The stream is good or failed. It fails when the file cannot be opened or
// when a read supplies fewer bytes than it asked for; it stays failed. The
// read that meets the end of the file fills the first bytes of its target
// (an integer's low-order bytes) and leaves the rest as they were; every
// later read leaves its target unchanged. A read error fails the stream in
// the same way but is remembered: the file did not end there, so what was
// read must not be taken for the whole file, and Conclude says kUnreadable.
//
//   LegacyStream in("jarvui.cfg");
//   if (!in.MatchSignature("JARVUICFG1001")) return false;
//   in.ReadInt32(&value);
class LegacyStream {
 public:
  // Opens an existing regular file without creating it; a missing file, a
  // directory or any other special file leaves the stream failed.
  explicit LegacyStream(const char* name);
  ~LegacyStream();  // closes the file
  LegacyStream(const LegacyStream&) = delete;
  LegacyStream& operator=(const LegacyStream&) = delete;

  bool IsFailed() const { return failed_; }

  // Reads as many bytes as `signature` has (without its NUL) and compares
  // them; false for a short file or any differing byte.
  bool MatchSignature(const char* signature);

  // Ends the reading and tells how it went, into `*read` (when given):
  // kRead with the file's identity once the signature matched, the file
  // was read to its end without a failure (what the reader left is read
  // now, in pieces of the stream's buffer, so that the identity carries
  // the digest of every byte) and the file is still the one opened,
  // unchanged; otherwise why not: kUnreadable after a failed open or a
  // read error, with the system's error; kChangedWhileRead when another
  // program wrote or replaced the file meanwhile (what was read may mix two
  // versions of it). True exactly for kRead: the result a reader returns.
  // Reads nothing more after it.
  bool Conclude(LegacyRead* read);

  void ReadFlag(uint8_t* target) { ReadBlock(target, 1); }
  void ReadInt32(int32_t* target);
  void ReadUInt32(uint32_t* target);
  void ReadFloat(float* target);
  // Copies the next `size` bytes in file order into `target`.
  void ReadBlock(void* target, size_t size);
  // Reads and discards `size` bytes.
  void Skip(size_t size);

  // Reads a counted string into `target`. A failed stream: false, target
  // unchanged. A count above `limit`: target emptied, false, and the text
  // bytes are not skipped. Otherwise the target takes the text bytes that
  // the file supplied, up to the first NUL among them, and the result is
  // true (also when the file ends inside the count or the text). Throws
  // std::bad_alloc when the text cannot be held, rather than go on with it
  // lost: the caller's conversion must then fail and keep its legacy file.
  bool ReadString(String* target, uint32_t limit);

 private:
  // Whether what was read is one whole state of the file: no read failed,
  // and the file is still the one opened, unchanged since (another program
  // writing it meanwhile would have given a mix of two versions).
  bool ReadIntact() const;
  // Copies up to `size` bytes into `target`; returns how many it supplied.
  size_t Supply(unsigned char* target, size_t size);
  // Fills buffer_ anew and adds its bytes to digest_; false at the end of
  // the file and on a read error, which it records.
  bool Refill();

  platform::FileIdentity identity_;
  platform::OpenFailure openFailure_ = platform::OpenFailure::kUnreadable;  // when not open
  platform::FileHandle file_;
  bool failed_;
  bool signatureMatched_ = false;
  bool empty_ = false;  // the file ended before its first byte
  bool readError_ = false;
  int error_ = 0;  // the error of the failed open or read
  unsigned char buffer_[16 * 1024];
  size_t position_ = 0;             // next unread byte of buffer_
  size_t filled_ = 0;               // bytes of buffer_ holding file data
  platform::ContentDigest digest_;  // of every byte read from the file
  int64_t bytesRead_ = 0;           // how many bytes digest_ took
};

#endif  // CFG2XCF_UTIL_LEGACYSTREAM_H_
