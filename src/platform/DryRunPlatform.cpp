#include "platform/DryRunPlatform.h"

#include <new>

namespace platform {

DryRunPlatform::DryRunPlatform(Platform& real) : real_(real), override_(*this) {}

bool DryRunPlatform::GetCurrentDir(char* buffer, uint32_t size) {
  return real_.GetCurrentDir(buffer, size);
}

bool DryRunPlatform::SetCurrentDir(const char* path) { return real_.SetCurrentDir(path); }

FileHandle DryRunPlatform::OpenCurrentDir() { return real_.OpenCurrentDir(); }

bool DryRunPlatform::ReturnToDir(FileHandle dir) { return real_.ReturnToDir(dir); }

bool DryRunPlatform::ListCurrentDir(std::vector<std::string>* names) {
  return real_.ListCurrentDir(names);
}

bool DryRunPlatform::DeleteFile(const char*) { return true; }

// The file is looked at as the real delete would look at it: the name
// followed, a regular file required, a file whose delete was pretended
// gone.
bool DryRunPlatform::DeleteFileIfUnchanged(const char* name, const FileIdentity& identity) {
  FileIdentity now;
  OpenFailure failure;
  const FileHandle file = OpenForReading(name, &now, &failure);
  if (!file.IsOpen()) return false;
  real_.Close(file);
  if (!(now == identity) || !real_.MayChangeEntry(name)) return false;
  FileAttributes ignored;
  if (real_.InspectTarget(name, &ignored) != TargetKind::kLink) {
    try {
      deleted_.emplace(now.volume, now.index);
    } catch (const std::bad_alloc&) {
      // Links to this file are then still followed to it.
    }
  }
  return true;
}

FileHandle DryRunPlatform::OpenForReading(const char* name, FileIdentity* identity,
                                          OpenFailure* failure) {
  const FileHandle file = real_.OpenForReading(name, identity, failure);
  if (!file.IsOpen() || deleted_.count({identity->volume, identity->index}) == 0) return file;
  // Another name of the file itself still leads to it; a link to it, after
  // the real delete, would lead nowhere.
  FileAttributes ignored;
  if (real_.InspectTarget(name, &ignored) != TargetKind::kLink) return file;
  real_.Close(file);
  *failure = OpenFailure::kNotAFile;
  return FileHandle{};
}

IoStatus DryRunPlatform::Read(FileHandle file, void* buffer, size_t size, size_t* done) {
  return real_.Read(file, buffer, size, done);
}

bool DryRunPlatform::IdentifyOpenFile(FileHandle file, FileIdentity* identity) {
  return real_.IdentifyOpenFile(file, identity);
}

TargetKind DryRunPlatform::InspectTarget(const char* path, FileAttributes* attributes) {
  return real_.InspectTarget(path, attributes);
}

bool DryRunPlatform::MayChangeEntry(const char* path) { return real_.MayChangeEntry(path); }

FileHandle DryRunPlatform::CreateExclusive(const char* path, const FileAttributes&, bool* exists) {
  *exists = false;
  if (!real_.MayChangeEntry(path)) return FileHandle{};
  try {
    pretended_.insert(nextPretended_);
  } catch (const std::bad_alloc&) {
    return FileHandle{};  // as a real create may fail
  }
  return FileHandle{nextPretended_--};
}

IoStatus DryRunPlatform::Write(FileHandle file, const void* data, size_t size, size_t* done) {
  if (!IsPretended(file)) return real_.Write(file, data, size, done);
  *done = size;
  return IoStatus::kOk;
}

bool DryRunPlatform::RestoreMode(FileHandle file, const FileAttributes& attributes) {
  return IsPretended(file) || real_.RestoreMode(file, attributes);
}

bool DryRunPlatform::Sync(FileHandle file) { return IsPretended(file) || real_.Sync(file); }

bool DryRunPlatform::Close(FileHandle file) {
  if (pretended_.erase(file.value) != 0) return true;
  return real_.Close(file);
}

// The pretended temporary goes where the real one was created, so only the
// name it replaces matters.
bool DryRunPlatform::Rename(const char*, const char* to) { return real_.MayChangeEntry(to); }

bool DryRunPlatform::RenameNoReplace(const char*, const char*) { return true; }

bool DryRunPlatform::SyncDirectoryOf(const char*) { return true; }

}  // namespace platform
