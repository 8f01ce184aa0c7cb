#ifndef CFG2XCF_PLATFORM_CURRENTDIRGUARD_H_
#define CFG2XCF_PLATFORM_CURRENTDIRGUARD_H_

#include <cstdint>

#include "platform/Platform.h"

namespace platform {

// Saves the current directory, tries to make `path` current, and makes the
// saved directory current again when it ends. It returns through a handle
// on the directory where the platform gives one, so it comes back to the
// directory it left even when that was renamed and another took its path
// meanwhile; where no handle could be had it goes back by path, and at
// most 259 bytes of path are saved: a longer path is not restored.
class CurrentDirGuard {
 public:
  // `path` may be relative or empty; a failed change leaves the current
  // directory where it was. Never throws.
  explicit CurrentDirGuard(const char* path);
  ~CurrentDirGuard();
  CurrentDirGuard(const CurrentDirGuard&) = delete;
  CurrentDirGuard& operator=(const CurrentDirGuard&) = delete;

  // Whether the change into `path` succeeded.
  bool Entered() const { return entered_; }

 private:
  // The most bytes of a saved path, its NUL included.
  static constexpr uint32_t kSavedPathSize = 260;

  char savedPath_[kSavedPathSize];  // empty when it could not be saved
  FileHandle savedDir_;             // closed where no handle could be had
  bool entered_;
};

}  // namespace platform

#endif  // CFG2XCF_PLATFORM_CURRENTDIRGUARD_H_
