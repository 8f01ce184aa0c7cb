#include "app/ConversionPass.h"

#include <algorithm>

#ifdef _WIN32
const char* const kPresetFolder = "userpresets\\";
#else
const char* const kPresetFolder = "userpresets/";
#endif

namespace {

constexpr char kLegacySuffix[] = ".cfg";
constexpr size_t kLegacySuffixLength = sizeof kLegacySuffix - 1;

bool IsLegacyName(const std::string& name) {
  return name.size() >= kLegacySuffixLength &&
         name.compare(name.size() - kLegacySuffixLength, kLegacySuffixLength, kLegacySuffix) == 0;
}

}  // namespace

std::vector<std::string> ListLegacyPresets() {
  std::vector<std::string> names;
  // A listing cut short by an error still holds real entries worth converting.
  platform::CurrentPlatform().ListCurrentDir(&names);
  names.erase(std::remove_if(names.begin(), names.end(),
                             [](const std::string& name) { return !IsLegacyName(name); }),
              names.end());
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}
