#include "platform/AtomicStore.h"

#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace platform {
namespace {

constexpr char kTemporaryPrefix[] = ".cfg2xcf-";
constexpr char kTemporarySuffix[] = ".tmp";

// A new number for a temporary name on every call, random from run to run,
// so that temporaries of other instances are seldom met and never all.
uint32_t NextTemporaryNumber() {
  static uint64_t state = [] {
    uint64_t seed =
        static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
    try {
      std::random_device device;
      seed ^= (static_cast<uint64_t>(device()) << 32) | device();
    } catch (...) {
      // The clock alone still varies from run to run.
    }
    return seed;
  }();
  // splitmix64: every state of the 2^64 gives another number.
  uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return static_cast<uint32_t>(z ^ (z >> 31));
}

// The name of a temporary for `path`: ".cfg2xcf-<number>.tmp" in the same
// folder. It is short, so that it fits wherever the target's name fits, and
// never ends in a legacy suffix. Whatever precedes the last separator is
// kept: the folder.
std::string TemporaryName(const std::string& path, uint32_t number) {
  const size_t separator = path.find_last_of(kPathSeparators);
  const size_t folderLength = separator == std::string::npos ? 0 : separator + 1;
  return path.substr(0, folderLength) + kTemporaryPrefix + std::to_string(number) +
         kTemporarySuffix;
}

// Writes all `size` bytes, repeating after short and interrupted writes.
bool WriteAll(Platform& fs, FileHandle file, const char* data, size_t size) {
  while (size > 0) {
    size_t done = 0;
    const IoStatus status =
        RepeatWhileInterrupted([&] { return fs.Write(file, data, size, &done); });
    if (status != IoStatus::kOk || done == 0 || done > size) return false;
    data += done;
    size -= done;
  }
  return true;
}

// Writes the ranges in order; false at the first that cannot be written.
bool WriteRanges(Platform& fs, FileHandle file, const std::vector<ByteRange>& content) {
  for (const ByteRange& range : content) {
    if (!WriteAll(fs, file, range.data, range.size)) return false;
  }
  return true;
}

// Names a store tries for its temporary. Random names are seldom taken, so
// this many taken in a row means that every name is reported taken (a file
// system that answers so, a folder full of them): the store then fails
// rather than try for ever.
constexpr int kTemporaryNameAttempts = 100;

// Creates a new temporary file beside `path`; its name goes to `*temporary`.
// A taken name is followed by another, up to kTemporaryNameAttempts names;
// any other failure ends the attempt. A closed handle when none was created.
FileHandle CreateTemporary(Platform& fs, const char* path, const FileAttributes& attributes,
                           std::string* temporary) {
  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    *temporary = TemporaryName(path, NextTemporaryNumber());
    bool exists = false;
    const FileHandle file = fs.CreateExclusive(temporary->c_str(), attributes, &exists);
    if (file.IsOpen() || !exists) return file;
  }
  return FileHandle{};
}

}  // namespace

bool IsTemporaryName(const std::string& name) {
  const size_t prefix = sizeof kTemporaryPrefix - 1;
  const size_t suffix = sizeof kTemporarySuffix - 1;
  if (name.size() <= prefix + suffix || name.compare(0, prefix, kTemporaryPrefix) != 0 ||
      name.compare(name.size() - suffix, suffix, kTemporarySuffix) != 0) {
    return false;
  }
  for (size_t i = prefix; i < name.size() - suffix; ++i) {
    if (name[i] < '0' || name[i] > '9') return false;
  }
  return true;
}

bool StoreFileAtomically(const char* path, const std::vector<ByteRange>& content,
                         FolderSync folderSync, StoreResult* result) {
  StoreResult ignored;
  StoreResult& outcome = result != nullptr ? *result : ignored;
  Platform& fs = CurrentPlatform();
  FileAttributes attributes;
  const TargetKind target = fs.InspectTarget(path, &attributes);
  if (target == TargetKind::kUnwritable || target == TargetKind::kOther) {
    outcome = target == TargetKind::kOther ? StoreResult::kTargetNotAFile
                                           : StoreResult::kTargetReadOnly;
    return false;
  }

  std::string temporary;
  outcome = StoreResult::kFailed;
  // From here the first call to fail records its error, and nothing after
  // it may replace that.
  RecordError(0);
  const FileHandle file = CreateTemporary(fs, path, attributes, &temporary);
  if (!file.IsOpen()) return false;
  RecordError(0);  // a name found taken on the way is no error of this store
  const bool written =
      WriteRanges(fs, file, content) && fs.RestoreMode(file, attributes) && fs.Sync(file);
  int error = LastError();
  const bool closed = fs.Close(file);
  if (written && !closed) error = LastError();
  if (!written || !closed || !fs.Rename(temporary.c_str(), path)) {
    if (written && closed) error = LastError();
    fs.DeleteFile(temporary.c_str());
    RecordError(error);
    return false;
  }
  if (folderSync == FolderSync::kAfterRename && !fs.SyncDirectoryOf(path)) return false;
  outcome = target == TargetKind::kMissing ? StoreResult::kCreated : StoreResult::kReplaced;
  return true;
}

}  // namespace platform
