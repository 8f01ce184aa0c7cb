#include "platform/DryRunPlatform.h"

#include <algorithm>
#include <cerrno>
#include <new>

#include "platform/ContentDigest.h"
#include "platform/InterruptedRun.h"

namespace platform {

DryRunPlatform::DryRunPlatform(Platform& real) : ForwardingPlatform(real), override_(*this) {}

// A file whose move back was pretended is listed under its own name, which
// the real listing lacks (the move back needs it free); a name that a
// pretended delete or move took away is not listed.
bool DryRunPlatform::ListCurrentDir(std::vector<std::string>* names) {
  const size_t first = names->size();
  const bool listed = target().ListCurrentDir(names);
  const int error = LastError();  // of the listing, for its caller
  try {
    if (InMovedBackFolder()) {
      for (const auto& moved : movedBack_) names->push_back(moved.first);
    }
    std::pair<uint64_t, uint64_t> folder;
    if (!gone_.empty() && CurrentFolderIdentity(&folder)) {
      names->erase(std::remove_if(names->begin() + static_cast<std::ptrdiff_t>(first),
                                  names->end(),
                                  [&](const std::string& name) {
                                    return gone_.count({folder, name}) != 0;
                                  }),
                   names->end());
    }
  } catch (const std::bad_alloc&) {
    return false;  // as a listing cut short
  }
  RecordError(error);
  return listed;
}

bool DryRunPlatform::CurrentFolderIdentity(std::pair<uint64_t, uint64_t>* folder) const {
  const FileHandle dir = target().OpenCurrentDir();
  if (!dir.IsOpen()) return false;
  FileIdentity identity;
  const bool known = target().IdentifyOpenFile(dir, &identity);
  target().Close(dir);
  if (known) *folder = {identity.volume, identity.index};
  return known;
}

bool DryRunPlatform::PretendGone(const char* name) {
  std::pair<uint64_t, uint64_t> folder;
  if (!CurrentFolderIdentity(&folder)) return false;
  try {
    gone_.emplace(folder, name);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool DryRunPlatform::IsGone(const char* name) const {
  std::pair<uint64_t, uint64_t> folder;
  return !gone_.empty() && CurrentFolderIdentity(&folder) && gone_.count({folder, name}) != 0;
}

TargetKind DryRunPlatform::InspectTarget(const char* path, FileAttributes* attributes) {
  try {
    if (IsGone(path)) return TargetKind::kMissing;
  } catch (const std::bad_alloc&) {
    return TargetKind::kOther;  // as a path that cannot be inspected
  }
  return target().InspectTarget(path, attributes);
}

// The real run makes the folder where none is, or takes the converter's
// own one; on Windows it needs none.
bool DryRunPlatform::MakeAsideFolder() {
#ifdef _WIN32
  return target().MakeAsideFolder();  // which makes nothing
#else
  std::vector<std::string> ignored;
  FileAttributes attributes;
  try {
    if (target().ListAsideFolder(&ignored)) return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (target().InspectTarget(kAsideFolder, &attributes) == TargetKind::kMissing) {
    return target().MayCreateEntry(kAsideFolder);
  }
  RecordError(EEXIST);  // as the real make says of a name taken
  return false;
#endif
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
// gone, its bytes read for their digest, and on POSIX its aside path free,
// or freed in pretence.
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
  RecordError(0);  // a file found changed is no system error
  const bool unchanged = HoldsWhatWasRead(target(), file, now, identity);
  target().Close(file);
  if (!unchanged) return false;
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
  // The name is then no longer listed, nor a moved back file's aside
  // path; where that cannot be recorded, it is, as a file that stayed.
  PretendGone(name);
  if (real != name) PretendGone(real);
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

bool DryRunPlatform::IdentifyOpenFile(FileHandle file, FileIdentity* identity) {
  if (!IsPretended(file)) return target().IdentifyOpenFile(file, identity);
  *identity = FileIdentity();
  return true;
}

FileHandle DryRunPlatform::CreateExclusive(const char* path, const FileAttributes&, bool* exists) {
  *exists = false;
  if (!target().MayCreateEntry(path)) return FileHandle{};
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
      !target().MayChangeEntry(from) || !target().MayCreateEntry(to)) {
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
