// The built converter in a client folder it may write and search but not
// read, traced with ptrace (Linux). Such a folder cannot be opened for its
// sync, so the converter makes its document durable by syncing the whole
// file system through the document; the trace must show that sync, or a
// folder's, between the document's rename and the start of the legacy
// file's delete (its move aside): a fallback that only reported success
// would let a power cut take both.
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "support/ChildProcess.h"
#include "support/ClientConfigLegacy.h"
#include "support/PlaylistWindowLegacy.h"
#include "support/TempFolder.h"
#include "support/Unprivileged.h"

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// ChildProcess names the calls it knows, any other by its number.
bool IsCall(const SystemCall& call, const char* name, long number) {
  return call.name == name || call.name == "syscall " + std::to_string(number);
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(ConverterSyncTest, DocumentsAreSyncedBeforeTheFirstDeleteInAFolderThatCannotBeRead) {
  const char* built = std::getenv("CFG2XCF");
  ASSERT_NE(built, nullptr) << "CFG2XCF must name the built converter";
  const TempFolder folder;
  const fs::path converter = CopyForUnprivileged(built, folder.path());
  const fs::path client = folder.path() / "client";
  fs::create_directories(client / "userpresets");
  WriteFile(client / "jarvui.cfg", LegacyClientConfigBytes(LegacyClientConfig()));
  WriteFile(client / "userpresets/a.cfg", PlaylistWindowLegacy().Bytes());
  fs::permissions(client, fs::perms::owner_write | fs::perms::owner_exec);
  EXPECT_TRUE(RunUnprivileged(folder.path(), [&] {
    ASSERT_NE(access(client.c_str(), R_OK), 0) << "the folder can be read";
    ChildRun run;
    run.program = converter.string();
    run.folder = client.string();
    run.traced = true;
    run.keepCalls = true;
    const ChildResult result = RunChild(run);
    ASSERT_TRUE(result.exited && result.exitStatus == 0) << result.Describe();
    bool syncedSinceRename = false;
    bool fileSystemSynced = false;
    int deletes = 0;
    for (const SystemCall& call : result.calls) {
      const bool renames = call.name.rfind("rename", 0) == 0;
      // A legacy file's delete begins with the first call that takes its
      // name away: its move aside (or its removal).
      if ((renames || call.name.rfind("unlink", 0) == 0) && EndsWith(call.path, ".cfg") &&
          call.path.rfind(platform::kAsideFolder, 0) != 0) {
        ++deletes;
        EXPECT_TRUE(syncedSinceRename) << "deleted unsynced: " << call.Describe();
      } else if (renames) {
        syncedSinceRename = false;
      }
      if (IsCall(call, "syncfs", SYS_syncfs)) fileSystemSynced = true;
      // After a rename only folders are synced: with fsync, or through
      // syncfs where a folder cannot be opened.
      if (IsCall(call, "syncfs", SYS_syncfs) || call.name == "fsync") syncedSinceRename = true;
    }
    EXPECT_EQ(deletes, 2);
    EXPECT_TRUE(fileSystemSynced) << "the folder that cannot be read was never synced";
  }));
  EXPECT_EQ(ListFolder(client), (Names{"jarvui.xcf", "userpresets"}));
  EXPECT_EQ(ListFolder(client / "userpresets"), Names{"a.xcf"});
}

}  // namespace
