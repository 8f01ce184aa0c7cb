#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/AtomicStore.h"
#include "support/FaultyPlatform.h"
#include "support/StoreWhole.h"
#include "support/TempFolder.h"

namespace {

using Fault = FaultyPlatform::Fault;

const std::string kDocument = "<root/>\r\n" + std::string(5000, 'x');

bool Store(const char* path) { return StoreWhole(path, kDocument); }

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

// The name of the temporary the `n`th logged call (a create) made.
std::string TemporaryOf(const FaultyPlatform& faulty, size_t n) {
  return faulty.calls.at(n).substr(std::strlen("create "));
}

// A store on its own syncs its folder after the rename.
TEST_F(AtomicStoreTest, StepsRunInOrder) {
  FaultyPlatform faulty(Fault::kNone);
  ASSERT_TRUE(Store("out.xcf"));
  ASSERT_FALSE(faulty.calls.empty());
  const std::string temporary = TemporaryOf(faulty, 0);
  EXPECT_TRUE(platform::IsTemporaryName(temporary)) << temporary;
  EXPECT_EQ(faulty.calls,
            (std::vector<std::string>{"create " + temporary, "write", "sync", "close",
                                      "rename " + temporary + " out.xcf", "syncdir"}));
  EXPECT_EQ(ReadFile("out.xcf"), kDocument);
}

// Writes `document` as `path` into `group`; whether it joined.
bool JoinDocument(platform::StoreGroup* group, const char* path, const std::string& document) {
  platform::PendingFile file;
  if (!group->Create(path, &file) || !file.Write(document.data(), document.size()) ||
      !file.Finish()) {
    return false;
  }
  group->Join(&file);
  return true;
}

// A group writes every file first and starts the writeback of all before it
// syncs the first; each file is renamed right after its own sync; the
// caller syncs the folder.
TEST_F(AtomicStoreTest, GroupStartsEveryWritebackBeforeTheFirstSync) {
  FaultyPlatform faulty(Fault::kNone);
  platform::StoreGroup group;
  ASSERT_TRUE(JoinDocument(&group, "a.xcf", "a"));
  ASSERT_TRUE(JoinDocument(&group, "b.xcf", "b"));
  ASSERT_EQ(faulty.calls.size(), 4u);
  EXPECT_FALSE(ReadFile("a.xcf").has_value()) << "renamed before the commit";
  group.Commit();
  const std::string a = TemporaryOf(faulty, 0), b = TemporaryOf(faulty, 2);
  EXPECT_EQ(faulty.calls,
            (std::vector<std::string>{"create " + a, "write", "create " + b, "write", "startsync",
                                      "startsync", "sync", "close", "rename " + a + " a.xcf",
                                      "sync", "close", "rename " + b + " b.xcf"}));
  ASSERT_EQ(group.size(), 2u);
  EXPECT_EQ(group.file(0).result(), platform::StoreResult::kCreated);
  EXPECT_EQ(group.file(1).result(), platform::StoreResult::kCreated);
  EXPECT_EQ(ReadFile("b.xcf"), "b");
}

// A failing step costs only its own file, which keeps its own error; the
// others are stored.
TEST_F(AtomicStoreTest, GroupFailureCostsOnlyItsFile) {
  for (const Fault fault : {Fault::kSyncNth, Fault::kCloseNth, Fault::kRenameNth}) {
    SCOPED_TRACE(FaultName(fault));
    TempFolder folder;
    FaultyPlatform faulty(fault, 2);
    faulty.error = kPermissionDenied;
    platform::StoreGroup group;
    for (const char* path : {"a.xcf", "b.xcf", "c.xcf"}) {
      ASSERT_TRUE(JoinDocument(&group, path, path));
    }
    group.Commit();
    EXPECT_EQ(group.file(0).result(), platform::StoreResult::kCreated);
    EXPECT_EQ(group.file(1).result(), platform::StoreResult::kFailed);
    EXPECT_EQ(group.file(1).error(), kPermissionDenied);
    EXPECT_EQ(group.file(2).result(), platform::StoreResult::kCreated);
    EXPECT_EQ(ListFolder("."), (std::vector<std::string>{"a.xcf", "c.xcf"}));
  }
}

// A group holding files commits them when a temporary cannot be created
// for want of descriptors, then creates it once more.
TEST_F(AtomicStoreTest, GroupCommitsEarlyWhenDescriptorsRunOut) {
  FaultyPlatform faulty(Fault::kCreateNth, 2);
  faulty.error = kTooManyOpenFiles;
  platform::StoreGroup group;
  ASSERT_TRUE(JoinDocument(&group, "a.xcf", "a"));
  ASSERT_TRUE(JoinDocument(&group, "b.xcf", "b"));
  EXPECT_EQ(group.openFiles(), 1u);
  EXPECT_EQ(group.file(0).result(), platform::StoreResult::kCreated);
  EXPECT_EQ(ReadFile("a.xcf"), "a");
  group.Commit();
  EXPECT_EQ(ReadFile("b.xcf"), "b");
}

// Without a file to commit, a failed create stays failed; a full group
// commits before it creates another temporary.
TEST_F(AtomicStoreTest, GroupHoldsAtMostItsLimitOfOpenFiles) {
  {
    FaultyPlatform faulty(Fault::kCreateNth, 1);
    faulty.error = kTooManyOpenFiles;
    platform::StoreGroup group;
    EXPECT_FALSE(JoinDocument(&group, "a.xcf", "a"));
  }
  platform::StoreGroup group;
  for (size_t i = 0; i <= platform::StoreGroup::kMaxOpenFiles; ++i) {
    ASSERT_TRUE(JoinDocument(&group, ("f" + std::to_string(i) + ".xcf").c_str(), "x"));
  }
  EXPECT_EQ(group.openFiles(), 1u);
  EXPECT_EQ(group.file(0).result(), platform::StoreResult::kCreated);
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
