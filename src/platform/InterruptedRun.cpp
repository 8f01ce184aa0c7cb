#include "platform/InterruptedRun.h"

#include <new>
#include <string_view>

#include "platform/AtomicStore.h"
#include "platform/Platform.h"

namespace platform {
namespace {

constexpr std::string_view kAside = kAsideSuffix;

bool EndsIn(std::string_view name, std::string_view suffix) {
  return name.size() >= suffix.size() && name.substr(name.size() - suffix.size()) == suffix;
}

// Whether `name` is a bare name DeleteFileIfUnchanged moves a legacy file
// aside to: a name ending in ".cfg" (".cfg" alone too), then kAsideSuffix.
bool IsAsideName(const std::string& name) {
  const std::string_view whole = name;
  return EndsIn(whole, kAside) && EndsIn(whole.substr(0, whole.size() - kAside.size()), ".cfg");
}

bool IsRegularFile(TargetKind kind) {
  return kind == TargetKind::kWritable || kind == TargetKind::kUnwritable;
}

// Whether the names `a` and `b`, neither of them a link, are two names of
// one file: a move back by a link whose second step failed.
bool AreOneFile(Platform& fs, const char* a, const char* b) {
  FileAttributes ignored;
  if (!IsRegularFile(fs.InspectTarget(a, &ignored)) ||
      !IsRegularFile(fs.InspectTarget(b, &ignored))) {
    return false;
  }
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

// Moves the file left aside as `name` back to its own name; false when it
// stays aside, with `*error` as LeftAsideFile has it. An aside name that is
// a second name of the file under its own name is removed: the file keeps
// its name. Throws std::bad_alloc.
bool MoveBack(Platform& fs, const std::string& name, int* error) {
  FileAttributes ignored;
  const TargetKind kind = fs.InspectTarget(name.c_str(), &ignored);
  if (kind == TargetKind::kOther || kind == TargetKind::kMissing) return true;  // not a file
  const std::string original = NameBeforeAside(name);
  RecordError(0);
  if (fs.RenameNoReplace(name.c_str(), original.c_str())) return true;
  *error = fs.InspectTarget(original.c_str(), &ignored) == TargetKind::kMissing ? LastError() : 0;
  return AreOneFile(fs, name.c_str(), original.c_str()) && fs.DeleteFile(name.c_str());
}

}  // namespace

std::string NameBeforeAside(const std::string& asideName) {
  return asideName.substr(0, asideName.size() - kAside.size());
}

void RecoverInterruptedRun(std::vector<LeftAsideFile>* leftAside) {
  Platform& fs = CurrentPlatform();
  std::vector<std::string> names;
  try {
    fs.ListCurrentDir(&names);
  } catch (...) {
    // Whatever was listed before memory ran out is still tidied.
  }
  for (const std::string& name : names) {
    if (IsTemporaryName(name)) {
      fs.DeleteFile(name.c_str());
    } else if (IsAsideName(name)) {
      try {
        int error = 0;
        if (!MoveBack(fs, name, &error)) leftAside->push_back({name, error});
      } catch (const std::bad_alloc&) {
        // The file stays aside, for a later run.
      }
    }
  }
}

}  // namespace platform
