#include "platform/AtomicStore.h"

#include <string>

#include "platform/Platform.h"

namespace platform {
namespace {

// Temporary names tried before giving up.
constexpr int kTemporaryNameAttempts = 100;

// The name of the n-th temporary for `path`: ".cfg2xcf-n.tmp" in the same
// folder. It is short, so that it fits wherever the target's name fits, and
// never ends in a legacy suffix. Whatever precedes the last separator of
// either kind is kept: a folder, or on POSIX part of a name in this folder.
std::string TemporaryName(const std::string& path, int n) {
  const size_t separator = path.find_last_of("/\\");
  const size_t folderLength = separator == std::string::npos ? 0 : separator + 1;
  return path.substr(0, folderLength) + ".cfg2xcf-" + std::to_string(n) + ".tmp";
}

// Writes all `size` bytes, repeating after short and interrupted writes.
bool WriteAll(Platform& fs, FileHandle file, const char* data, size_t size) {
  while (size > 0) {
    size_t done = 0;
    switch (fs.Write(file, data, size, &done)) {
      case IoStatus::kInterrupted:
        continue;
      case IoStatus::kFailed:
        return false;
      case IoStatus::kOk:
        if (done == 0 || done > size) return false;
        data += done;
        size -= done;
        break;
    }
  }
  return true;
}

// Creates a new temporary file beside `path`; its name goes to `*temporary`.
FileHandle CreateTemporary(Platform& fs, const char* path, const FileAttributes& attributes,
                           std::string* temporary) {
  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    *temporary = TemporaryName(path, attempt);
    bool exists = false;
    const FileHandle file = fs.CreateExclusive(temporary->c_str(), attributes, &exists);
    if (file.IsOpen() || !exists) return file;
  }
  return FileHandle{};
}

}  // namespace

bool StoreFileAtomically(const char* path, const char* data, size_t size) {
  Platform& fs = CurrentPlatform();
  FileAttributes attributes;
  const TargetKind target = fs.InspectTarget(path, &attributes);
  if (target == TargetKind::kUnwritable || target == TargetKind::kOther) return false;

  std::string temporary;
  const FileHandle file = CreateTemporary(fs, path, attributes, &temporary);
  if (!file.IsOpen()) return false;
  const bool written = WriteAll(fs, file, data, size) && fs.Sync(file);
  const bool closed = fs.Close(file);
  if (!written || !closed || !fs.Rename(temporary.c_str(), path)) {
    fs.DeleteFile(temporary.c_str());
    return false;
  }
  return fs.SyncDirectoryOf(path);
}

}  // namespace platform
