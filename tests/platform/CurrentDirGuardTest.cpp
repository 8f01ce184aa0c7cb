#include <gtest/gtest.h>

#include "platform/CurrentDirGuard.h"
#include "platform/DryRunPlatform.h"
#include "platform/ForwardingPlatform.h"
#include "platform/Platform.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using platform::CurrentDirGuard;

TEST(CurrentDirGuardTest, EntersAndComesBack) {
  const TempFolder folder;
  const fs::path start = fs::current_path();
  fs::create_directory("sub");
  {
    const CurrentDirGuard guard("sub");
    EXPECT_TRUE(guard.Entered());
    EXPECT_EQ(fs::current_path(), start / "sub");
  }
  EXPECT_EQ(fs::current_path(), start);
}

TEST(CurrentDirGuardTest, FailedChangeStaysAndStillRestores) {
  const TempFolder folder;
  const fs::path start = fs::current_path();
  for (const char* path : {"", "missing"}) {
    {
      const CurrentDirGuard guard(path);
      EXPECT_FALSE(guard.Entered());
      EXPECT_EQ(fs::current_path(), start);
      fs::create_directory("moved");
      fs::current_path("moved");  // whatever happens inside, the guard goes back
    }
    EXPECT_EQ(fs::current_path(), start);
    fs::remove("moved");
  }
}

// A folder renamed while the guard is away, with a new one made at its old
// path, must not take its place: the guard comes back to the folder it left.
// Run in a fresh temporary folder, under whatever platform is current.
void ExpectComesBackToTheFolderItLeft() {
  const TempFolder folder;
  fs::create_directories("client/sub");
  fs::current_path("client");
  {
    const CurrentDirGuard guard("sub");
    fs::rename(folder.path() / "client", folder.path() / "moved");
    fs::create_directory(folder.path() / "client");
  }
  EXPECT_EQ(fs::current_path(), folder.path() / "moved");
}

TEST(CurrentDirGuardTest, ComesBackToTheFolderItLeftNotToItsPath) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows keeps a current folder from being renamed (Wine, which allows it "
                  "above one, then names the folder by its old path)";
#endif
  ExpectComesBackToTheFolderItLeft();
}

// The native platform behind a forwarding platform that changes nothing.
class PassingOn final : public platform::ForwardingPlatform {
 public:
  PassingOn() : ForwardingPlatform(platform::NativePlatform()), override_(*this) {}

 private:
  platform::PlatformOverride override_;
};

// Behind a platform that forwards the native one's calls, as the dry run's
// does, the guard still has a handle on the folder it left and returns
// through it.
TEST(CurrentDirGuardTest, ComesBackByHandleBehindAForwardingPlatform) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows keeps a current folder from being renamed (Wine, which allows it "
                  "above one, then names the folder by its old path)";
#endif
  {
    SCOPED_TRACE("a forwarding platform");
    const PassingOn forwarding;
    ExpectComesBackToTheFolderItLeft();
  }
  {
    SCOPED_TRACE("the dry run's platform");
    platform::DryRunPlatform dryRun(platform::NativePlatform());
    ExpectComesBackToTheFolderItLeft();
  }
}

}  // namespace
