// A power cut after every operation of a whole conversion pass, in a file
// system that keeps only what was made durable: whatever survives holds
// every legacy file or its complete document, and a pass over what survived
// completes the job.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ConversionPass.h"
#include "support/FileTree.h"
#include "support/MemoryPlatform.h"
#include "support/PassSweep.h"
#include "support/TempFolder.h"

namespace {

void RunPass() { RunConversionPass(kLegacyConverters); }

// The first `count` operations of `log`, one a line.
std::string Operations(const std::vector<std::string>& log, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "\n  " + log[static_cast<size_t>(i)];
  return text;
}

// The model itself: the cut keeps a new file's entry only after its
// folder's sync, its bytes only after its own sync; a rename or a delete
// counts from the folder's next sync, or a delete at once where unsynced
// deletes are kept.
TEST(PassPowerCutSweepTest, TheModelKeepsWhatWasMadeDurableAlone) {
  FileTree before;
  before.folders = {"f"};
  before.files = {{"f/old", "old"}};
  MemoryPlatform fs(before);
  bool exists = true;
  const platform::FileHandle file = fs.CreateExclusive("f/new", {}, &exists);
  size_t done = 0;
  ASSERT_EQ(fs.Write(file, "abc", 3, &done), platform::IoStatus::kOk);
  EXPECT_EQ(fs.Durable(), before);
  ASSERT_TRUE(fs.SyncDirectoryOf("f/new"));
  EXPECT_EQ(fs.Durable().files,
            (std::map<std::string, std::string>{{"f/new", ""}, {"f/old", "old"}}));
  ASSERT_TRUE(fs.Sync(file));
  ASSERT_TRUE(fs.Close(file));
  ASSERT_TRUE(fs.Rename("f/new", "f/old"));
  EXPECT_EQ(fs.Durable().files,
            (std::map<std::string, std::string>{{"f/new", "abc"}, {"f/old", "old"}}));
  ASSERT_TRUE(fs.SyncDirectoryOf("f/old"));
  EXPECT_EQ(fs.Durable().files, (std::map<std::string, std::string>{{"f/old", "abc"}}));
  ASSERT_TRUE(fs.DeleteFile("f/old"));
  EXPECT_EQ(fs.Durable().files.size(), 1u);
  EXPECT_EQ(fs.Durable(true), fs.Contents());
  ASSERT_TRUE(fs.SyncDirectoryOf("f/x"));
  EXPECT_EQ(fs.Durable(), fs.Contents());
  EXPECT_EQ(fs.Contents().files.size(), 0u);
  EXPECT_EQ(fs.misuse, std::vector<std::string>{});
}

TEST(PassPowerCutSweepTest, EveryCutLeavesEachFileOrItsDocumentAndARerunCompletes) {
  const FileTree before = LargeClientFolder();
  FileTree converted;
  {
    TempFolder folder;
    ReplaceFileTree(".", before);
    RunPass();
    converted = ReadFileTree(".");
  }
  {
    MemoryPlatform fs(before);
    RunPass();
    ASSERT_EQ(fs.Contents(), converted);  // converted as on the native platform
    // Deletes included: no legacy file can come back after a finished run.
    EXPECT_EQ(fs.Durable(true), converted);
    EXPECT_EQ(fs.Durable(), converted);
    ASSERT_EQ(converted.files.size(), 4u);
    // Per folder one sync for its documents, then one for its deletes.
    std::vector<std::string> folderSyncs;
    for (const std::string& operation : fs.log) {
      if (operation.rfind("syncdir ", 0) == 0) folderSyncs.push_back(operation);
    }
    EXPECT_EQ(folderSyncs, (std::vector<std::string>{"syncdir jarvui.xcf", "syncdir jarvui.xcf",
                                                     "syncdir a.xcf", "syncdir a.xcf"}));
  }

  int cuts = 0;
  for (int cut = 1;; ++cut) {
    MemoryPlatform fs(before);
    fs.CutAfter(cut);
    EXPECT_NO_THROW(RunPass());
    EXPECT_EQ(fs.misuse, std::vector<std::string>{});
    EXPECT_EQ(fs.openHandles(), 0);
    if (!fs.cut()) break;
    ++cuts;
    SCOPED_TRACE("cut after operation " + std::to_string(cut) + " of " +
                 std::to_string(fs.operations()) + ":" + Operations(fs.log, cut));
    for (const FileTree* survived : {&*fs.cut(), &*fs.cutKeepingDeletes()}) {
      SCOPED_TRACE(survived == &*fs.cut() ? "synced state" : "synced state and deletes");
      ExpectNoFileLost(before, converted, *survived);  // temporaries may survive a cut
      MemoryPlatform restarted(*survived);
      EXPECT_NO_THROW(RunPass());
      EXPECT_EQ(restarted.Contents(), converted);
      EXPECT_EQ(restarted.misuse, std::vector<std::string>{});
    }
    if (HasFailure()) break;  // one cut that loses a file shows the fault
  }
  RecordProperty("cuts", cuts);
}

}  // namespace
