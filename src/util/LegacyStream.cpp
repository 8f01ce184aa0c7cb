/*
 * Reads a legacy file through a fixed buffer, decoding little-endian words and counting and
 * digesting every byte it reads. The first read that runs short fails the stream, and every later
 * read then leaves its target as it was. A field cut by the end of the file keeps the old bytes it
 * did not get. Conclude comes last: it reads the rest of the file, checks that the file is still
 * the one opened and that the byte count matches the recorded size, and reports the outcome.
 */
#include "util/LegacyStream.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

void EncodeLittleEndian(uint32_t value, unsigned char bytes[4]) {
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(value >> (8 * i));
}

uint32_t DecodeLittleEndian(const unsigned char bytes[4]) {
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(bytes[i]) << (8 * i);
  return value;
}

// Any failure not listed falls through to kUnreadable.
LegacyReadOutcome OutcomeOf(platform::OpenFailure failure) {
  switch (failure) {
    case platform::OpenFailure::kMissing:
      return LegacyReadOutcome::kMissing;
    case platform::OpenFailure::kNotAFile:
      return LegacyReadOutcome::kNotAFile;
    case platform::OpenFailure::kUnreadable:
      break;
  }
  return LegacyReadOutcome::kUnreadable;
}

}  // namespace

bool ReportReadFailure(LegacyRead* read, LegacyReadOutcome outcome) {
  if (read != nullptr) read->outcome = outcome;
  return false;
}

// A file that cannot be opened starts failed, so each read supplies nothing and Conclude reports
// why it failed.
LegacyStream::LegacyStream(const char* name)
    : file_(platform::CurrentPlatform().OpenForReading(name, &identity_, &openFailure_)),
      failed_(!file_.IsOpen()) {
  if (failed_) error_ = platform::LastError();
}

LegacyStream::~LegacyStream() {
  if (file_.IsOpen()) platform::CurrentPlatform().Close(file_);
}

bool LegacyStream::ReadIntact() const {
  platform::FileIdentity now;
  return file_.IsOpen() && !readError_ &&
         platform::CurrentPlatform().IdentifyOpenFile(file_, &now) && now == identity_;
}

bool LegacyStream::Conclude(LegacyRead* read) {
  if (signatureMatched_ && !readError_) {
    // A file that grows past its recorded size as fast as it is read is
    // changed already: its reading ends there rather than never.
    while (bytesRead_ <= identity_.size && Refill()) {
    }
    failed_ = true;
  }
  if (!file_.IsOpen() || readError_) {
    if (read != nullptr) read->error = error_;
    return ReportReadFailure(read,
                             readError_ ? LegacyReadOutcome::kUnreadable : OutcomeOf(openFailure_));
  }
  if (!signatureMatched_) {
    return ReportReadFailure(
        read, empty_ ? LegacyReadOutcome::kEmpty : LegacyReadOutcome::kWrongSignature);
  }
  // A size mismatch means the file grew or shrank while it was read.
  if (!ReadIntact() || bytesRead_ != identity_.size) {
    return ReportReadFailure(read, LegacyReadOutcome::kChangedWhileRead);
  }
  if (read != nullptr) {
    read->outcome = LegacyReadOutcome::kRead;
    read->identity = identity_;
    read->identity.contentDigest = digest_.value();
  }
  return true;
}

bool LegacyStream::Refill() {
  platform::Platform& fs = platform::CurrentPlatform();
  size_t done = 0;
  const platform::IoStatus status = platform::RepeatWhileInterrupted(
      [&] { return fs.Read(file_, buffer_, sizeof buffer_, &done); });
  // A platform that claims more bytes than the buffer holds counts as a read error, with error 0.
  if (status != platform::IoStatus::kOk || done > sizeof buffer_) {
    readError_ = true;
    error_ = status == platform::IoStatus::kOk ? 0 : platform::LastError();
    return false;
  }
  position_ = 0;
  filled_ = done;
  digest_.Add(buffer_, done);
  bytesRead_ += static_cast<int64_t>(done);
  // False at the end of the file, leaving the buffer empty.
  return filled_ > 0;
}

// Returns how many bytes were copied. The first refill that fails ends it and fails the stream for
// good.
size_t LegacyStream::Supply(unsigned char* target, size_t size) {
  size_t supplied = 0;
  while (!failed_ && supplied < size) {
    if (position_ == filled_ && !Refill()) {
      failed_ = true;
      break;
    }
    const size_t n = std::min(size - supplied, filled_ - position_);
    std::memcpy(target + supplied, buffer_ + position_, n);
    position_ += n;
    supplied += n;
  }
  return supplied;
}

bool LegacyStream::MatchSignature(const char* signature) {
  const size_t size = std::strlen(signature);
  std::vector<unsigned char> bytes(size);
  const size_t supplied = Supply(bytes.data(), size);
  // True only when not even one byte came, so Conclude tells an empty file from one with a wrong
  // signature.
  empty_ = supplied == 0 && size != 0;
  signatureMatched_ = supplied == size && std::memcmp(bytes.data(), signature, size) == 0;
  return signatureMatched_;
}

void LegacyStream::ReadUInt32(uint32_t* target) {
  // Most fields lie whole in the buffer: they are decoded where they are.
  if (!failed_ && filled_ - position_ >= 4) {
    *target = DecodeLittleEndian(buffer_ + position_);
    position_ += 4;
    return;
  }
  // The old value supplies the bytes the file lacks. For example, if the target holds 0x11223344
  // and only AB CD remain, the result is 0x1122CDAB.
  unsigned char bytes[4];
  EncodeLittleEndian(*target, bytes);
  Supply(bytes, sizeof bytes);
  *target = DecodeLittleEndian(bytes);
}

void LegacyStream::ReadInt32(int32_t* target) {
  uint32_t bits = static_cast<uint32_t>(*target);
  ReadUInt32(&bits);
  *target = static_cast<int32_t>(bits);
}

// Read through its bits, so a cut value keeps its old bytes as integers do.
void LegacyStream::ReadFloat(float* target) {
  uint32_t bits;
  std::memcpy(&bits, target, sizeof bits);
  ReadUInt32(&bits);
  std::memcpy(target, &bits, sizeof bits);
}

void LegacyStream::ReadBlock(void* target, size_t size) {
  Supply(static_cast<unsigned char*>(target), size);
}

void LegacyStream::Skip(size_t size) {
  unsigned char scratch[256];
  while (size > 0 && !failed_) {
    const size_t n = std::min(size, sizeof scratch);
    Supply(scratch, n);
    size -= n;
  }
}

bool LegacyStream::ReadString(String* target, uint32_t limit) {
  // A failed stream leaves the target untouched. A count over `limit` empties the target and gives
  // false.
  if (failed_) return false;
  uint32_t count = 0;
  ReadUInt32(&count);
  if (count == 0 || count > limit) {
    AssignText(target, "");
    return count == 0;
  }
  // Texts within the usual limit need no heap block.
  char local[kLegacyStringLimit + 1];
  std::unique_ptr<char[]> heap;
  char* text = local;
  // Only a limit above kLegacyStringLimit can reach the heap.
  if (count >= sizeof local) {
    heap.reset(new char[static_cast<size_t>(count) + 1]);
    text = heap.get();
  }
  // A text cut short by the end of the file ends where the supplied bytes end.
  text[Supply(reinterpret_cast<unsigned char*>(text), count)] = '\0';
  AssignText(target, text);
  return true;
}
