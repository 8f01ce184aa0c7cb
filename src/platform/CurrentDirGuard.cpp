#include "platform/CurrentDirGuard.h"

namespace platform {

CurrentDirGuard::CurrentDirGuard(const char* path) {
  Platform& fs = CurrentPlatform();
  if (!fs.GetCurrentDir(savedPath_, kSavedPathSize)) savedPath_[0] = '\0';
  savedDir_ = fs.OpenCurrentDir();
  entered_ = fs.SetCurrentDir(path);
}

CurrentDirGuard::~CurrentDirGuard() {
  Platform& fs = CurrentPlatform();
  if (savedDir_.IsOpen()) {
    // No going back by path when the handle fails: the path may lead to
    // another directory by now.
    fs.ReturnToDir(savedDir_);
    fs.Close(savedDir_);
    return;
  }
  if (savedPath_[0] != '\0') fs.SetCurrentDir(savedPath_);
}

}  // namespace platform
