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
  return native_.ListCurrentDir(names);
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
  if (fails || (fault_ == Fault::kInterruptedRead && read <= nth_)) {
    *done = 0;
    return fails ? IoStatus::kFailed : IoStatus::kInterrupted;
  }
  return native_.Read(file, buffer, size, done);
}

TargetKind FaultyPlatform::InspectTarget(const char* path, FileAttributes* attributes) {
  return native_.InspectTarget(path, attributes);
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
  const int write = ++writes_;
  switch (fault_) {
    case Fault::kShortWrite:
    case Fault::kShortWriteThenError:
      if (write == 1) return native_.Write(file, data, size / 2, done);
      if (fault_ == Fault::kShortWriteThenError) return IoStatus::kFailed;
      break;
    case Fault::kInterruptedWrite:
    case Fault::kInterruptedWriteThenError: {
      const int interrupted = fault_ == Fault::kInterruptedWrite ? nth_ : 1;
      if (write <= interrupted) {
        *done = 0;
        return IoStatus::kInterrupted;
      }
      if (fault_ == Fault::kInterruptedWriteThenError) return IoStatus::kFailed;
      break;
    }
    default:
      break;
  }
  return native_.Write(file, data, size, done);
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
  return native_.SyncDirectoryOf(path) && fault_ != Fault::kSyncDirectory;
}
