#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/AtomicStore.h"
#include "support/FaultyPlatform.h"
#include "support/TempFolder.h"

namespace {

using Fault = FaultyPlatform::Fault;

const std::string kDocument = "<root/>\r\n" + std::string(5000, 'x');

bool Store(const char* path) {
  return platform::StoreFileAtomically(path, {{kDocument.data(), kDocument.size()}});
}

class AtomicStoreTest : public ::testing::Test {
 protected:
  TempFolder folder_;
};

// Each failing step gives false; before the rename the target stays as it
// was and no temporary remains; a failed folder sync comes after the rename.
// Interruptions are waited out, but a write interrupted for ever fails; so
// are a few taken temporary names, but names that keep coming back taken
// end the store.
TEST_F(AtomicStoreTest, EveryFailingStepIsReported) {
  struct Case {
    Fault fault;
    bool stored;
    int nth = 1;
  };
  const Case cases[] = {
      {Fault::kCreate, false},
      {Fault::kShortWriteThenError, false},
      {Fault::kInterruptedWriteThenError, false},
      {Fault::kZeroByteWrite, false},  // a write that moves nothing would never end
      {Fault::kSync, false},
      {Fault::kClose, false},
      {Fault::kRename, false},
      {Fault::kSyncDirectory, false},
      {Fault::kInterruptedWrite, false, FaultyPlatform::kForever},
      {Fault::kNameTaken, false, 10000},  // far more names than a store tries
      {Fault::kShortWrite, true},
      {Fault::kInterruptedWrite, true},
      {Fault::kInterruptedWrite, true, platform::kMaxInterruptions - 1},
      {Fault::kNameTaken, true, 5},
      {Fault::kNone, true},
  };
  for (const Case& c : cases) {
    for (const bool existing : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "fault " << FaultName(c.fault) << " nth " << c.nth
                                        << " existing " << existing);
      std::filesystem::remove("out.xcf");
      if (existing) WriteFile("out.xcf", "old");
      FaultyPlatform faulty(c.fault, c.nth);
      EXPECT_EQ(Store("out.xcf"), c.stored);
      const bool renamed = c.stored || c.fault == Fault::kSyncDirectory;
      if (renamed) {
        EXPECT_EQ(ReadFile("out.xcf"), kDocument);
      } else if (existing) {
        EXPECT_EQ(ReadFile("out.xcf"), "old");
      } else {
        EXPECT_FALSE(ReadFile("out.xcf").has_value());
      }
      const std::vector<std::string> expected =
          renamed || existing ? std::vector<std::string>{"out.xcf"} : std::vector<std::string>{};
      EXPECT_EQ(ListFolder("."), expected) << "leftovers";
    }
  }
}

// The folder is synced after the rename unless the caller takes that on.
TEST_F(AtomicStoreTest, StepsRunInOrder) {
  using platform::FolderSync;
  for (const FolderSync folderSync : {FolderSync::kAfterRename, FolderSync::kByCaller}) {
    SCOPED_TRACE(static_cast<int>(folderSync));
    FaultyPlatform faulty(Fault::kNone);
    ASSERT_TRUE(platform::StoreFileAtomically("out.xcf", {{kDocument.data(), kDocument.size()}},
                                              folderSync));
    ASSERT_FALSE(faulty.calls.empty());
    const std::string temporary = faulty.calls.front().substr(std::strlen("create "));
    EXPECT_TRUE(platform::IsTemporaryName(temporary)) << temporary;
    std::vector<std::string> expected{"create " + temporary, "write", "sync", "close",
                                      "rename " + temporary + " out.xcf"};
    if (folderSync == FolderSync::kAfterRename) expected.push_back("syncdir");
    EXPECT_EQ(faulty.calls, expected);
    EXPECT_EQ(ReadFile("out.xcf"), kDocument);
  }
}

TEST_F(AtomicStoreTest, TemporaryNamesNeverReplaceExistingFiles) {
  WriteFile(".cfg2xcf-0.tmp", "someone else's");
  // A dangling link, or a folder where no link can be made (Windows without
  // the privilege).
  std::error_code noLinks;
  std::filesystem::create_symlink("elsewhere", ".cfg2xcf-1.tmp", noLinks);
  if (noLinks) std::filesystem::create_directory(".cfg2xcf-1.tmp");
  ASSERT_TRUE(Store("out.xcf"));
  EXPECT_EQ(ReadFile("out.xcf"), kDocument);
  EXPECT_EQ(ReadFile(".cfg2xcf-0.tmp"), "someone else's");
  EXPECT_TRUE(noLinks ? std::filesystem::is_directory(".cfg2xcf-1.tmp")
                      : std::filesystem::is_symlink(".cfg2xcf-1.tmp"));
  EXPECT_FALSE(std::filesystem::exists("elsewhere"));
}

// A file the process may not write stays as it is: replacing it through a
// rename would overrule its permissions. Nothing is created beside it.
TEST_F(AtomicStoreTest, UnwritableTargetIsNotReplaced) {
  WriteFile("out.xcf", "old");
  FaultyPlatform unwritable(Fault::kUnwritableTarget);
  EXPECT_FALSE(Store("out.xcf"));
  EXPECT_EQ(ReadFile("out.xcf"), "old");
  EXPECT_EQ(unwritable.calls, std::vector<std::string>{});
  EXPECT_EQ(ListFolder("."), std::vector<std::string>{"out.xcf"});
}

TEST_F(AtomicStoreTest, DirectoryTargetIsNotReplaced) {
  std::filesystem::create_directory("out.xcf");
  EXPECT_FALSE(Store("out.xcf"));
  EXPECT_TRUE(std::filesystem::is_directory("out.xcf"));
  EXPECT_EQ(ListFolder("."), std::vector<std::string>{"out.xcf"});
}

TEST_F(AtomicStoreTest, LongestFileNameFits) {
  const std::string name = std::string(251, 'n') + ".xcf";  // 255 bytes, the usual limit
  EXPECT_TRUE(Store(name.c_str()));
  EXPECT_EQ(ReadFile(name), kDocument);
}

TEST_F(AtomicStoreTest, MissingFolderFails) { EXPECT_FALSE(Store("nowhere/out.xcf")); }

TEST_F(AtomicStoreTest, TemporaryOfAPathInAnotherFolderLiesInThatFolder) {
  std::filesystem::create_directory("sub");
  FaultyPlatform logging(Fault::kNone);
  EXPECT_TRUE(Store("sub/out.xcf"));
  const std::string created = logging.calls.front();
  ASSERT_EQ(created.rfind("create sub/", 0), 0u) << created;
  EXPECT_TRUE(platform::IsTemporaryName(created.substr(std::strlen("create sub/")))) << created;
  EXPECT_EQ(ReadFile("sub/out.xcf"), kDocument);
  EXPECT_EQ(ListFolder("sub"), std::vector<std::string>{"out.xcf"});
}

// A backslash is part of a name on POSIX, not a separator: the temporary
// still lies bare in the folder, where leftovers are looked for.
TEST_F(AtomicStoreTest, TemporaryOfANameWithABackslashLiesBareInTheFolder) {
#ifdef _WIN32
  GTEST_SKIP() << "a backslash separates folders on Windows";
#endif
  FaultyPlatform logging(Fault::kNone);
  EXPECT_TRUE(Store("my\\party.xcf"));
  ASSERT_FALSE(logging.calls.empty());
  const std::string temporary = logging.calls.front().substr(std::strlen("create "));
  EXPECT_TRUE(platform::IsTemporaryName(temporary)) << temporary;
  EXPECT_EQ(ReadFile("my\\party.xcf"), kDocument);
}

}  // namespace
