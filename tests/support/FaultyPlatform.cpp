#include "support/FaultyPlatform.h"

#include <new>

using platform::FileAttributes;
using platform::FileHandle;
using platform::IoStatus;
using platform::TargetKind;

FaultyPlatform::FaultyPlatform(Fault fault, int nth)
    : native_(platform::NativePlatform()), override_(*this), fault_(fault), nth_(nth) {}

bool FaultyPlatform::GetCurrentDir(char* buffer, uint32_t size) {
  if (fault_ == Fault::kCurrentDirTooLong) {
    buffer[0] = '\0';
    return false;
  }
  return native_.GetCurrentDir(buffer, size);
}

bool FaultyPlatform::SetCurrentDir(const char* path) { return native_.SetCurrentDir(path); }

FileHandle FaultyPlatform::OpenCurrentDir() {
  return fault_ == Fault::kCurrentDirTooLong ? FileHandle{} : native_.OpenCurrentDir();
}

bool FaultyPlatform::ReturnToDir(FileHandle dir) { return native_.ReturnToDir(dir); }

bool FaultyPlatform::ListCurrentDir(std::vector<std::string>* names) {
  if (fault_ == Fault::kListingOutOfMemory) throw std::bad_alloc();
  const size_t before = names->size();
  const bool listed = native_.ListCurrentDir(names);
  const size_t given = names->size() - before;
  if (given == 0) return listed;
  switch (fault_) {
    case Fault::kListingCutShort:
      names->resize(before + (given + 1) / 2);
      return false;
    case Fault::kDuplicateInListing: {
      const std::string last = names->back();
      names->push_back(last);
      return listed;
    }
    default:
      return listed;
  }
}

bool FaultyPlatform::DeleteFile(const char* name) {
  calls.push_back(std::string("delete ") + name);
  return fault_ != Fault::kDelete && native_.DeleteFile(name);
}

bool FaultyPlatform::DeleteFileIfUnchanged(const char* name,
                                           const platform::FileIdentity& identity) {
  calls.push_back(std::string("delete ") + name);
  return fault_ != Fault::kDelete && native_.DeleteFileIfUnchanged(name, identity);
}

FileHandle FaultyPlatform::OpenForReading(const char* name, platform::FileIdentity* identity) {
  return native_.OpenForReading(name, identity);
}

IoStatus FaultyPlatform::Read(FileHandle file, void* buffer, size_t size, size_t* done) {
  const int read = ++reads_;
  const bool fails = (fault_ == Fault::kReadError && read >= nth_) ||
                     (fault_ == Fault::kReadErrorOnce && read == nth_);
  if (fails || (fault_ == Fault::kInterruptedRead && read == 1)) {
    *done = 0;
    return fails ? IoStatus::kFailed : IoStatus::kInterrupted;
  }
  return native_.Read(file, buffer, size, done);
}

TargetKind FaultyPlatform::InspectTarget(const char* path, FileAttributes* attributes) {
  const TargetKind kind = native_.InspectTarget(path, attributes);
  if (fault_ == Fault::kUnwritableTarget && kind == TargetKind::kWritable) {
    *attributes = FileAttributes();
    return TargetKind::kUnwritable;
  }
  return kind;
}

FileHandle FaultyPlatform::CreateExclusive(const char* path, const FileAttributes& attributes,
                                           bool* exists) {
  calls.push_back(std::string("create ") + path);
  if (fault_ == Fault::kCreate) {
    *exists = false;
    return FileHandle{};
  }
  return native_.CreateExclusive(path, attributes, exists);
}

IoStatus FaultyPlatform::Write(FileHandle file, const void* data, size_t size, size_t* done) {
  calls.push_back("write");
  const bool first = writes_++ == 0;
  switch (fault_) {
    case Fault::kShortWrite:
    case Fault::kShortWriteThenError:
      if (first) return native_.Write(file, data, size / 2, done);
      if (fault_ == Fault::kShortWriteThenError) return IoStatus::kFailed;
      break;
    case Fault::kZeroByteWrite:
      if (first) {
        *done = 0;
        return IoStatus::kOk;
      }
      break;
    case Fault::kInterruptedWrite:
    case Fault::kInterruptedWriteThenError:
      if (first) {
        *done = 0;
        return IoStatus::kInterrupted;
      }
      if (fault_ == Fault::kInterruptedWriteThenError) return IoStatus::kFailed;
      break;
    default:
      break;
  }
  return native_.Write(file, data, size, done);
}

bool FaultyPlatform::RestoreMode(FileHandle file, const FileAttributes& attributes) {
  return native_.RestoreMode(file, attributes);
}

bool FaultyPlatform::Sync(FileHandle file) {
  calls.push_back("sync");
  return native_.Sync(file) && fault_ != Fault::kSync;
}

bool FaultyPlatform::Close(FileHandle file) {
  calls.push_back("close");
  return native_.Close(file) && fault_ != Fault::kClose;
}

bool FaultyPlatform::Rename(const char* from, const char* to) {
  calls.push_back(std::string("rename ") + from + " " + to);
  return fault_ != Fault::kRename && native_.Rename(from, to);
}

bool FaultyPlatform::SyncDirectoryOf(const char* path) {
  calls.push_back("syncdir");
  if (fault_ == Fault::kSyncDirUnsupported) return native_.SyncDirectoryOf("/proc/cfg2xcf");
  return native_.SyncDirectoryOf(path) && fault_ != Fault::kSyncDirectory;
}
