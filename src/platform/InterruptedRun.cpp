#include "platform/InterruptedRun.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>

#include "platform/AtomicStore.h"
#include "platform/Platform.h"

namespace platform {
namespace {

constexpr std::string_view kLegacySuffix = ".cfg";

bool IsRegularFile(TargetKind kind) {
  return kind == TargetKind::kWritable || kind == TargetKind::kUnwritable;
}

bool IsRegularFile(Platform& fs, const char* name) {
  FileAttributes ignored;
  return IsRegularFile(fs.InspectTarget(name, &ignored));
}

// Whether the regular file `name` (never a link) begins with `head`, or
// holds a part of it that a write cut short would have left: `head`'s first
// bytes, as many as the file has.
bool BeginsWith(Platform& fs, const char* name, std::string_view head) {
  if (!IsRegularFile(fs, name)) return false;
  FileIdentity ignored;
  OpenFailure failure;
  const FileHandle file = fs.OpenForReading(name, &ignored, &failure);
  if (!file.IsOpen()) return false;
  char bytes[64];
  size_t have = 0;
  bool failed = head.size() > sizeof bytes;
  while (!failed && have < head.size()) {
    size_t done = 0;
    const IoStatus status = RepeatWhileInterrupted(
        [&] { return fs.Read(file, bytes + have, head.size() - have, &done); });
    if (status != IoStatus::kOk) failed = true;
    if (failed || done == 0) break;
    have += done;
  }
  fs.Close(file);
  return !failed && std::memcmp(bytes, head.data(), have) == 0;
}

// Whether the names `a` and `b`, neither of them a link, are two names of
// one file: a move back by a link whose second step failed, or a move
// onto another name of the file that changed nothing (Wine).
bool AreOneFile(Platform& fs, const char* a, const char* b) {
  if (!IsRegularFile(fs, a) || !IsRegularFile(fs, b)) return false;
  FileIdentity identities[2];
  const char* names[2] = {a, b};
  for (int i = 0; i < 2; ++i) {
    OpenFailure failure;
    const FileHandle file = fs.OpenForReading(names[i], &identities[i], &failure);
    if (!file.IsOpen()) return false;
    fs.Close(file);
  }
  return identities[0].volume == identities[1].volume && identities[0].index == identities[1].index;
}

// Moves the file left aside at `aside` back to its own name `name`; false
// when it stays aside, with `*error` as TidiedFile has it. An aside name
// that is a second name of the file under its own name is removed: the
// file keeps its name. A move reported done that left the file at its
// aside name did nothing.
bool MoveBack(Platform& fs, const char* aside, const char* name, int* error) {
  FileAttributes ignored;
  RecordError(0);
  if (fs.RenameNoReplace(aside, name) &&
      fs.InspectTarget(aside, &ignored) == TargetKind::kMissing) {
    return true;
  }
  *error = fs.InspectTarget(name, &ignored) == TargetKind::kMissing ? LastError() : 0;
  return AreOneFile(fs, aside, name) && fs.DeleteFile(aside);
}

void DeleteTemporaries(Platform& fs, const char* documentHead, std::vector<TidiedFile>* tidied) {
  std::vector<std::string> names;
  try {
    fs.ListCurrentDir(&names);
  } catch (...) {
    // Whatever was listed before memory ran out is still tidied.
  }
  std::sort(names.begin(), names.end());  // the order of the lines, whatever the listing's
  for (const std::string& name : names) {
    if (IsTemporaryName(name) && BeginsWith(fs, name.c_str(), documentHead) &&
        fs.DeleteFile(name.c_str())) {
      try {
        tidied->push_back({TidiedFile::Kind::kTemporaryDeleted, name, 0});
      } catch (const std::bad_alloc&) {
        // Deleted all the same.
      }
    }
  }
}

void MoveFilesBack(Platform& fs, std::vector<TidiedFile>* tidied) {
  std::vector<std::string> names;
  try {
    // A listing cut short by memory running out still has its names moved
    // back.
    if (!fs.ListAsideFolder(&names) && names.empty()) return;
  } catch (...) {
    // As a listing cut short.
  }
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    try {
      const std::string_view whole = name;
      if (whole.size() < kLegacySuffix.size() ||
          whole.substr(whole.size() - kLegacySuffix.size()) != kLegacySuffix) {
        continue;
      }
      TidiedFile file{TidiedFile::Kind::kMovedBack, AsidePath(name), 0};
      FileAttributes ignored;
      const TargetKind kind = fs.InspectTarget(file.name.c_str(), &ignored);
      if (!IsRegularFile(kind) && kind != TargetKind::kLink) continue;
      if (!MoveBack(fs, file.name.c_str(), name.c_str(), &file.error)) {
        file.kind = TidiedFile::Kind::kLeftAside;
      }
      tidied->push_back(std::move(file));
    } catch (const std::bad_alloc&) {
      // The file was moved back or stays aside, unnamed.
    }
  }
  fs.RemoveAsideFolder();
}

}  // namespace

std::string AsidePath(const std::string& name) { return std::string(kAsideFolder) + '/' + name; }

std::string NameBeforeAside(const std::string& asidePath) {
  return asidePath.substr(sizeof kAsideFolder);
}

void RecoverInterruptedRun(const char* documentHead, std::vector<TidiedFile>* tidied) {
  Platform& fs = CurrentPlatform();
  DeleteTemporaries(fs, documentHead, tidied);
  MoveFilesBack(fs, tidied);
}

}  // namespace platform
