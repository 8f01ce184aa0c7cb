// The harness that runs part of a test as another user (Linux): a folder
// that user cannot reach fails the test, saying so, rather than letting
// every step of the body fail for a reason it does not name.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "support/TempFolder.h"
#include "support/Unprivileged.h"

namespace {

namespace fs = std::filesystem;

TEST(UnprivilegedTest, AFolderBehindOneTheUserCannotEnterFailsBeforeTheBody) {
  if (geteuid() != 0) GTEST_SKIP() << "only the superuser runs a body as another user";
  const TempFolder folder;
  const fs::path inner = folder.path() / "closed" / "inner";
  fs::create_directories(inner);
  fs::permissions(folder.path() / "closed", fs::perms::owner_all);  // the superuser's alone
  bool ran = true;
  EXPECT_NONFATAL_FAILURE(ran = RunUnprivileged(inner, [] {}), "cannot reach");
  EXPECT_FALSE(ran);
}

}  // namespace
