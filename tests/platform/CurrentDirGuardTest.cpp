#include <gtest/gtest.h>

#include "platform/CurrentDirGuard.h"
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
TEST(CurrentDirGuardTest, ComesBackToTheFolderItLeftNotToItsPath) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows keeps a current folder from being renamed (Wine, which allows it "
                  "above one, then names the folder by its old path)";
#endif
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

}  // namespace
