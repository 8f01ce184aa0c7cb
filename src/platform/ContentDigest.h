#ifndef CFG2XCF_PLATFORM_CONTENTDIGEST_H_
#define CFG2XCF_PLATFORM_CONTENTDIGEST_H_

#include <cstddef>
#include <cstdint>

#include "platform/Platform.h"

namespace platform {

// The 64-bit FNV-1a digest of a sequence of bytes, taken a piece at a time:
// the same bytes give the same value however they are split. It tells
// whether a file still holds the bytes read of it, not whether anyone
// forged them: two inputs of one length that differ in a single byte always
// differ in their digests, any other difference goes unseen with a chance
// of about 2^-64.
//
//   ContentDigest digest;
//   digest.Add(head, headSize);
//   digest.Add(tail, tailSize);
//   const uint64_t value = digest.value();
class ContentDigest {
 public:
  void Add(const void* bytes, size_t size);
  uint64_t value() const { return value_; }

 private:
  uint64_t value_ = 0xcbf29ce484222325;  // the digest of no byte at all
};

// Whether the open `file`, read through `platform` from its position to
// its end, gives exactly `read.size` bytes whose ContentDigest is
// `read.contentDigest`. False on any difference, and on a read error, whose
// error is then the last one (LastError). Holds one buffer, whatever the
// file's size.
bool HoldsBytesRead(Platform& platform, FileHandle file, const FileIdentity& read);

// Whether the open `file`, which `now` describes, is the file `read`
// describes holding the bytes read of it: the same file, size and
// modification time (see FileIdentity::IsSameFileAndTimes), and, read from
// its position to its end, the same bytes (see HoldsBytesRead). Its change
// time is not compared: a hard link of the file added or removed sets it
// too, and the digest shows a change of the bytes.
bool HoldsWhatWasRead(Platform& platform, FileHandle file, const FileIdentity& now,
                      const FileIdentity& read);

}  // namespace platform

#endif  // CFG2XCF_PLATFORM_CONTENTDIGEST_H_
