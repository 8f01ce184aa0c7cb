#include "platform/InterruptedRun.h"

#include <new>
#include <vector>

#include "platform/AtomicStore.h"
#include "platform/Platform.h"

namespace platform {

bool IsAsideName(const std::string& name) {
  constexpr size_t kSuffixLength = sizeof kAsideSuffix - 1;
  return name.size() > kSuffixLength &&
         name.compare(name.size() - kSuffixLength, kSuffixLength, kAsideSuffix) == 0;
}

void RecoverInterruptedRun() {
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
        const std::string original = name.substr(0, name.size() - (sizeof kAsideSuffix - 1));
        fs.RenameNoReplace(name.c_str(), original.c_str());
      } catch (const std::bad_alloc&) {
        // The file stays aside, for a later run.
      }
    }
  }
}

}  // namespace platform
