#include "platform/InterruptedRun.h"

#include <new>
#include <string_view>

#include "platform/AtomicStore.h"
#include "platform/Platform.h"

namespace platform {
namespace {

constexpr std::string_view kAside = kAsideSuffix;

// Whether `name` ends in `suffix` and has more before it.
bool EndsIn(std::string_view name, std::string_view suffix) {
  return name.size() > suffix.size() && name.substr(name.size() - suffix.size()) == suffix;
}

// Moves the file left aside as `name` back to its own name; false when it
// stays aside. Throws std::bad_alloc.
bool MoveBack(Platform& fs, const std::string& name) {
  FileAttributes ignored;
  const TargetKind kind = fs.InspectTarget(name.c_str(), &ignored);
  if (kind == TargetKind::kOther || kind == TargetKind::kMissing) return true;  // not a file
  return fs.RenameNoReplace(name.c_str(), NameBeforeAside(name).c_str());
}

}  // namespace

bool IsAsideName(const std::string& name) {
  const std::string_view whole = name;
  return EndsIn(whole, kAside) && EndsIn(whole.substr(0, whole.size() - kAside.size()), ".cfg");
}

std::string NameBeforeAside(const std::string& asideName) {
  return asideName.substr(0, asideName.size() - kAside.size());
}

void RecoverInterruptedRun(std::vector<std::string>* leftAside) {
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
        if (!MoveBack(fs, name)) leftAside->push_back(name);
      } catch (const std::bad_alloc&) {
        // The file stays aside, for a later run.
      }
    }
  }
}

}  // namespace platform
