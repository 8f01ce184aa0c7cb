#include "platform/Platform.h"

namespace platform {
namespace {

Platform* current = nullptr;

}  // namespace

Platform& CurrentPlatform() { return current != nullptr ? *current : NativePlatform(); }

PlatformOverride::PlatformOverride(Platform& replacement) : previous_(current) {
  current = &replacement;
}

PlatformOverride::~PlatformOverride() { current = previous_; }

}  // namespace platform
