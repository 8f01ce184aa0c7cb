#include "platform/AtomicStore.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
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

PendingFile::PendingFile(PendingFile&& other) noexcept
    : path_(std::move(other.path_)),
      temporary_(std::move(other.temporary_)),
      attributes_(other.attributes_),
      replacing_(other.replacing_),
      file_(other.file_),
      result_(other.result_),
      error_(other.error_),
      identity_(other.identity_),
      partner_(other.partner_) {
  other.temporary_.clear();
  other.file_ = FileHandle{};
}

PendingFile& PendingFile::operator=(PendingFile&& other) noexcept {
  if (this != &other) {
    Abandon();
    path_ = std::move(other.path_);
    temporary_ = std::move(other.temporary_);
    attributes_ = other.attributes_;
    replacing_ = other.replacing_;
    file_ = other.file_;
    result_ = other.result_;
    error_ = other.error_;
    identity_ = other.identity_;
    partner_ = other.partner_;
    other.temporary_.clear();
    other.file_ = FileHandle{};
  }
  return *this;
}

bool PendingFile::Create(const char* path) {
  Abandon();
  Platform& fs = CurrentPlatform();
  path_ = path;
  attributes_ = FileAttributes();
  error_ = 0;
  const TargetKind target = fs.InspectTarget(path, &attributes_);
  if (target == TargetKind::kUnwritable || target == TargetKind::kOther) {
    result_ =
        target == TargetKind::kOther ? StoreResult::kTargetNotAFile : StoreResult::kTargetReadOnly;
    return false;
  }
  replacing_ = target != TargetKind::kMissing;
  result_ = StoreResult::kFailed;
  RecordError(0);
  // The name is the file's only once it was created: a name found taken,
  // or tried when memory ran out, may be another's, which Abandon would
  // delete.
  std::string temporary;
  file_ = CreateTemporary(fs, path, attributes_, &temporary);
  if (!file_.IsOpen()) {
    error_ = LastError();
    return false;
  }
  temporary_ = std::move(temporary);
  RecordError(0);  // a name found taken on the way is no error of this store
  return true;
}

bool PendingFile::Write(const char* data, size_t size) {
  Platform& fs = CurrentPlatform();
  while (size > 0) {
    size_t done = 0;
    RecordError(0);
    const IoStatus status =
        RepeatWhileInterrupted([&] { return fs.Write(file_, data, size, &done); });
    if (status != IoStatus::kOk || done == 0 || done > size) return Fail();
    data += done;
    size -= done;
  }
  return true;
}

bool PendingFile::Finish() {
  RecordError(0);
  return CurrentPlatform().RestoreMode(file_, attributes_) || Fail();
}

void PendingFile::StartSync() { CurrentPlatform().StartSync(file_); }

bool PendingFile::Sync() {
  RecordError(0);
  return CurrentPlatform().Sync(file_) || Fail();
}

bool PendingFile::Commit() {
  Platform& fs = CurrentPlatform();
  RecordError(0);
  const bool closed = fs.Close(file_);
  file_ = FileHandle{};
  if (!closed || !fs.Rename(temporary_.c_str(), path_.c_str())) return Fail();
  // A group holds every file of its folder: the name of one gone is freed.
  std::string().swap(temporary_);
  result_ = replacing_ ? StoreResult::kReplaced : StoreResult::kCreated;
  return true;
}

bool PendingFile::CommitAlone() {
  if (!Sync() || !Commit()) return false;
  RecordError(0);
  if (CurrentPlatform().SyncDirectoryOf(path_.c_str())) return true;
  result_ = StoreResult::kFailed;
  error_ = LastError();
  return false;
}

bool PendingFile::StoreAlone(StoreResult* result) {
  const bool stored = IsOpen() && Finish() && CommitAlone();
  if (result != nullptr) *result = result_;
  if (!stored) RecordError(error_);
  return stored;
}

bool PendingFile::Fail() {
  error_ = LastError();
  Abandon();
  RecordError(error_);
  return false;
}

void PendingFile::Abandon() {
  if (temporary_.empty()) return;
  Platform& fs = CurrentPlatform();
  if (file_.IsOpen()) fs.Close(file_);
  file_ = FileHandle{};
  fs.DeleteFile(temporary_.c_str());
  std::string().swap(temporary_);
}

bool StoreGroup::Create(const char* path, PendingFile* file) {
  if (openFiles() >= kMaxOpenFiles) Commit();
  if (file->Create(path)) return true;
  if (openFiles() == 0 || !IsOutOfDescriptors(file->error())) return false;
  Commit();
  return file->Create(path);
}

void StoreGroup::Join(PendingFile* file) {
  const size_t needed = files_.size() + 1;
  if (stored_.capacity() < needed) stored_.reserve(2 * needed);
  files_.push_back(std::move(*file));
}

void StoreGroup::Commit() {
  for (size_t i = firstOpen_; i < files_.size(); ++i) files_[i].StartSync();
  for (size_t i = firstOpen_; i < files_.size(); ++i) {
    PendingFile& file = files_[i];
    // A pretended file (a dry run's) is described as none: nothing can
    // refer to it.
    if (file.Sync() && MayTakeName(i) && file.Commit() && file.identity_.size >= 0) {
      stored_.push_back(StoredFile{file.identity_.volume, file.identity_.index, i});
    }
  }
  firstOpen_ = files_.size();
  std::sort(stored_.begin(), stored_.end());
  sortedStored_ = stored_.size();
}

bool StoreGroup::MayTakeName(size_t n) {
  Platform& fs = CurrentPlatform();
  PendingFile& file = files_[n];
  FileIdentity atName;
  RecordError(0);
  if (!fs.IdentifyOpenFile(file.file_, &file.identity_) ||
      !fs.IdentifyEntry(file.path_.c_str(), &atName)) {
    return file.Fail();
  }
  const size_t partner = StoredAs(atName);
  if (partner == kNoPartner) return true;
  file.Abandon();
  file.result_ = StoreResult::kCollides;
  file.partner_ = partner;
  if (files_[partner].partner_ == kNoPartner) files_[partner].partner_ = n;
  return false;
}

size_t StoreGroup::StoredAs(const FileIdentity& identity) const {
  if (identity.size < 0) return kNoPartner;  // no entry has the name
  const StoredFile wanted{identity.volume, identity.index, 0};
  const auto sortedEnd = stored_.begin() + static_cast<std::ptrdiff_t>(sortedStored_);
  const auto found = std::lower_bound(stored_.begin(), sortedEnd, wanted);
  if (found != sortedEnd && !(wanted < *found)) return found->file;
  for (auto recent = sortedEnd; recent != stored_.end(); ++recent) {
    if (!(wanted < *recent) && !(*recent < wanted)) return recent->file;
  }
  return kNoPartner;
}

}  // namespace platform
