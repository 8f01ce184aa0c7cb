#include "platform/DryRunPlatform.h"

#include <cerrno>
#include <new>

#include "platform/InterruptedRun.h"

namespace platform {

DryRunPlatform::DryRunPlatform(Platform& real) : ForwardingPlatform(real), override_(*this) {}

// A file whose move back was pretended is listed under its own name, which
// the real listing lacks: the move back needs it free.
bool DryRunPlatform::ListCurrentDir(std::vector<std::string>* names) {
  const bool listed = target().ListCurrentDir(names);
  if (!InMovedBackFolder()) return listed;
  try {
    for (const auto& moved : movedBack_) names->push_back(moved.first);
  } catch (const std::bad_alloc&) {
    return false;  // as a listing cut short
  }
  return listed;
}

bool DryRunPlatform::PretendGone(const char* name) {
  try {
    const std::string folder = CurrentFolder();
    if (folder.empty()) return false;
    gone_.emplace(folder, name);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

TargetKind DryRunPlatform::InspectTarget(const char* path, FileAttributes* attributes) {
  if (!gone_.empty()) {
    try {
      if (gone_.count({CurrentFolder(), path}) != 0) return TargetKind::kMissing;
    } catch (const std::bad_alloc&) {
      return TargetKind::kOther;  // as a path that cannot be inspected
    }
  }
  return target().InspectTarget(path, attributes);
}

// The real run makes the folder where none is, or takes the converter's
// own one.
bool DryRunPlatform::MakeAsideFolder() {
  std::vector<std::string> ignored;
  FileAttributes attributes;
  try {
    if (target().ListAsideFolder(&ignored)) return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (target().InspectTarget(kAsideFolder, &attributes) == TargetKind::kMissing) {
    return target().MayChangeEntry(kAsideFolder);
  }
  RecordError(EEXIST);  // as the real make says of a name taken
  return false;
}

bool DryRunPlatform::RemoveAsideFolder() { return true; }

std::string DryRunPlatform::CurrentFolder() const {
  try {
    return CurrentDirPath(target());
  } catch (const std::bad_alloc&) {
    return std::string();  // as a folder without a path: no pretended move back is seen
  }
}

bool DryRunPlatform::InMovedBackFolder() const {
  if (movedBack_.empty()) return false;
  const std::string folder = CurrentFolder();
  return !folder.empty() && folder == movedBackFolder_;
}

const char* DryRunPlatform::RealName(const char* name) const {
  if (!InMovedBackFolder()) return name;
  const auto moved = movedBack_.find(name);
  return moved == movedBack_.end() ? name : moved->second.c_str();
}

bool DryRunPlatform::DeleteFile(const char* name) { return PretendGone(name); }

// The file is looked at as the real delete would look at it: the name
// followed, a regular file required, a file whose delete was pretended
// gone, and on POSIX its aside path free, or freed in pretence.
bool DryRunPlatform::DeleteFileIfUnchanged(const char* name, const FileIdentity& identity) {
  FileIdentity now;
  OpenFailure failure;
  const FileHandle file = OpenForReading(name, &now, &failure);
  if (!file.IsOpen()) {
    // A file gone, or a link that leads nowhere, is one changed: no system
    // error, as for the real delete.
    if (failure != OpenFailure::kUnreadable) RecordError(0);
    return false;
  }
  target().Close(file);
  if (!(now == identity)) {
    RecordError(0);  // a file found changed is no system error
    return false;
  }
  const char* real = RealName(name);
  if (!target().MayChangeEntry(real)) return false;
  FileAttributes ignored;
#ifndef _WIN32
  try {
    // A file whose move back was pretended really has its aside name,
    // which the real run frees before it moves the file aside again.
    const std::string aside = AsidePath(name);
    RecordError(0);
    if (aside != real && InspectTarget(aside.c_str(), &ignored) != TargetKind::kMissing) {
      // As the real move aside fails on a name taken.
      if (LastError() == 0) RecordError(EEXIST);
      return false;
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
#endif
  if (target().InspectTarget(real, &ignored) != TargetKind::kLink) {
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
  const char* real = RealName(name);
  const FileHandle file = target().OpenForReading(real, identity, failure);
  if (!file.IsOpen() || deleted_.count({identity->volume, identity->index}) == 0) return file;
  // Another name of the file itself still leads to it; a link to it, after
  // the real delete, would lead nowhere.
  FileAttributes ignored;
  if (target().InspectTarget(real, &ignored) != TargetKind::kLink) return file;
  target().Close(file);
  *failure = OpenFailure::kNotAFile;
  return FileHandle{};
}

FileHandle DryRunPlatform::CreateExclusive(const char* path, const FileAttributes&, bool* exists) {
  *exists = false;
  if (!target().MayChangeEntry(path)) return FileHandle{};
  try {
    pretended_.insert(nextPretended_);
  } catch (const std::bad_alloc&) {
    return FileHandle{};  // as a real create may fail
  }
  return FileHandle{nextPretended_--};
}

// A handle the dry run did not give out is a real one (a file opened for
// reading, a folder), and its calls reach the real platform.
IoStatus DryRunPlatform::Write(FileHandle file, const void* data, size_t size, size_t* done) {
  if (!IsPretended(file)) return target().Write(file, data, size, done);
  *done = size;
  return IoStatus::kOk;
}

bool DryRunPlatform::RestoreMode(FileHandle file, const FileAttributes& attributes) {
  return IsPretended(file) || target().RestoreMode(file, attributes);
}

void DryRunPlatform::StartSync(FileHandle file) {
  if (!IsPretended(file)) target().StartSync(file);
}

bool DryRunPlatform::Sync(FileHandle file) { return IsPretended(file) || target().Sync(file); }

bool DryRunPlatform::Close(FileHandle file) {
  if (pretended_.erase(file.value) != 0) return true;
  return target().Close(file);
}

// The pretended temporary goes where the real one was created, so only the
// name it replaces matters.
bool DryRunPlatform::Rename(const char*, const char* to) { return target().MayChangeEntry(to); }

// Pretended for a move back from aside, the only use of this call that can
// be pretended: the file is then seen under the name it gets.
bool DryRunPlatform::RenameNoReplace(const char* from, const char* to) {
  FileAttributes ignored;
  if (target().InspectTarget(to, &ignored) != TargetKind::kMissing ||
      !target().MayChangeEntry(from) || !target().MayChangeEntry(to)) {
    return false;
  }
  try {
    const std::string folder = CurrentFolder();
    if (folder.empty()) return false;
    if (folder != movedBackFolder_) {
      movedBack_.clear();
      movedBackFolder_ = folder;
    }
    movedBack_[to] = from;
  } catch (const std::bad_alloc&) {
    return false;  // as a real rename may fail
  }
  return PretendGone(from);
}

bool DryRunPlatform::SyncDirectoryOf(const char*) { return true; }

}  // namespace platform
