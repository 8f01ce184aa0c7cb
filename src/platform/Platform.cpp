#include "platform/Platform.h"

#include <string>
#include <vector>

namespace platform {
namespace {

Platform* current = nullptr;
thread_local int lastError = 0;

}  // namespace

int LastError() { return lastError; }

void RecordError(int code) { lastError = code; }

std::string AsciiFoldedName(const std::string& name) {
  std::string folded = name;
  for (char& c : folded) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return folded;
}

std::string CurrentDirPath(Platform& platform) {
  // Room for the longest path Windows allows, 32767 UTF-16 units of up to
  // three bytes each in UTF-8, and the NUL.
  constexpr uint32_t kLongestPathBytes = 3 * 32767 + 1;
  std::vector<char> path(kLongestPathBytes);
  if (!platform.GetCurrentDir(path.data(), kLongestPathBytes)) return std::string();
  return path.data();
}

Platform& CurrentPlatform() { return current != nullptr ? *current : NativePlatform(); }

PlatformOverride::PlatformOverride(Platform& replacement) : previous_(current) {
  current = &replacement;
}

PlatformOverride::~PlatformOverride() { current = previous_; }

}  // namespace platform
