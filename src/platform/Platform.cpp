#include "platform/Platform.h"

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

Platform& CurrentPlatform() { return current != nullptr ? *current : NativePlatform(); }

PlatformOverride::PlatformOverride(Platform& replacement) : previous_(current) {
  current = &replacement;
}

PlatformOverride::~PlatformOverride() { current = previous_; }

}  // namespace platform
