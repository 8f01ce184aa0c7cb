#include "contract/CurrentDirGuard.h"

#include "platform/Platform.h"

namespace {

// The legacy client's path buffer, its NUL included.
constexpr int32_t kSavedPathSize = 260;

}  // namespace

CurrentDirGuard::CurrentDirGuard(const char* path) {
  platform::Platform& fs = platform::CurrentPlatform();
  fs.GetCurrentDir(savedPath_.GetBuffer(kSavedPathSize + 1), kSavedPathSize);
  savedDir_ = fs.OpenCurrentDir();
  entered_ = fs.SetCurrentDir(path);
}

CurrentDirGuard::~CurrentDirGuard() {
  platform::Platform& fs = platform::CurrentPlatform();
  if (savedDir_.IsOpen()) {
    // No going back by path when the handle fails: the path may lead to
    // another directory by now.
    fs.ReturnToDir(savedDir_);
    fs.Close(savedDir_);
    return;
  }
  // GetBuffer left the length at 261, so a change back is always tried; an
  // empty saved text (nothing could be saved) makes it fail harmlessly.
  if (savedPath_.GetLength() != 0) fs.SetCurrentDir(savedPath_.GetText());
}
