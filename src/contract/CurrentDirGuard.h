#ifndef CFG2XCF_CONTRACT_CURRENTDIRGUARD_H_
#define CFG2XCF_CONTRACT_CURRENTDIRGUARD_H_

#include "platform/Platform.h"
#include "util/String.h"

// Saves the current directory, tries to make `path` current, and makes the
// saved directory current again when it ends. It returns through a handle
// on the directory where the platform gives one, so it comes back to the
// directory it left even when that was renamed and another took its path
// meanwhile; where no handle could be had it goes back by path, and a path
// that does not fit the 260-byte buffer of the legacy client is not saved
// and so not restored.
class CurrentDirGuard {
 public:
  // `path` may be relative or empty; a failed change leaves the current
  // directory where it was. Throws std::bad_alloc when memory runs out.
  explicit CurrentDirGuard(const char* path);
  ~CurrentDirGuard();
  CurrentDirGuard(const CurrentDirGuard&) = delete;
  CurrentDirGuard& operator=(const CurrentDirGuard&) = delete;

  // Whether the change into `path` succeeded.
  bool Entered() const { return entered_; }

 private:
  String savedPath_;
  platform::FileHandle savedDir_;  // closed where no handle could be had
  bool entered_;
};

#endif  // CFG2XCF_CONTRACT_CURRENTDIRGUARD_H_
