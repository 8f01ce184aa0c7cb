/*
 * Computes FNV-1a digests and uses them to check that an open file still matches an earlier read,
 * streaming it through the platform in one fixed buffer.
 */
#include "platform/ContentDigest.h"

namespace platform {

void ContentDigest::Add(const void* bytes, size_t size) {
  constexpr uint64_t kPrime = 0x100000001b3;
  const unsigned char* byte = static_cast<const unsigned char*>(bytes);
  uint64_t value = value_;
  // The state carries over between calls, so splitting the bytes across several Add calls never
  // changes the result.
  for (size_t i = 0; i < size; ++i) value = (value ^ byte[i]) * kPrime;
  value_ = value;
}

bool HoldsBytesRead(Platform& platform, FileHandle file, const FileIdentity& read) {
  ContentDigest digest;
  int64_t total = 0;
  unsigned char buffer[16 * 1024];
  for (;;) {
    size_t done = 0;
    const IoStatus status =
        RepeatWhileInterrupted([&] { return platform.Read(file, buffer, sizeof buffer, &done); });
    if (status != IoStatus::kOk || done > sizeof buffer) return false;
    if (done == 0) break;
    total += static_cast<int64_t>(done);
    // A file that grew past what was read differs already.
    if (total > read.size) return false;
    digest.Add(buffer, done);
  }
  // A file that shrank ends with total below read.size and fails here, even if its digest matched.
  return total == read.size && digest.value() == read.contentDigest;
}

bool HoldsWhatWasRead(Platform& platform, FileHandle file, const FileIdentity& now,
                      const FileIdentity& read) {
  return now.IsSameFileAndTimes(read) && HoldsBytesRead(platform, file, read);
}

}  // namespace platform
