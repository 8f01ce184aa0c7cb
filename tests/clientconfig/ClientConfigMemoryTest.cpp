// Memory running out at every allocation in turn of reading and writing a
// client configuration, and of the whole run, once alone and once for good.
// The sanitizer build checks that nothing leaks.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ClientConfigDocuments.h"
#include "app/ConverterApp.h"
#include "clientconfig/ClientConfig.h"
#include "support/AllocationSweep.h"
#include "support/ClientConfigLegacy.h"
#include "support/TempFolder.h"
#include "support/TextsKept.h"

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

class ClientConfigMemoryTest : public ::testing::Test {
 protected:
  ClientConfigMemoryTest() : legacy_(LegacyClientConfigBytes(CompleteLegacy())) {
    WriteFile("jarvui.cfg", legacy_);
    ClientConfig reference;
    EXPECT_TRUE(reference.LoadLegacy("jarvui.cfg") && reference.SaveXml("jarvui.cfg"));
    expected_ = ReadFile("jarvui.xcf").value_or("");
    fs::remove("jarvui.xcf");
  }

  // The legacy file is as written and the folder holds it and, when given,
  // the document `document`, nothing else: no temporary is left.
  void ExpectFolder(const std::optional<std::string>& document) {
    EXPECT_EQ(ReadFile("jarvui.cfg"), legacy_);
    EXPECT_EQ(ReadFile("jarvui.xcf"), document);
    const Names names = document ? Names{"jarvui.cfg", "jarvui.xcf"} : Names{"jarvui.cfg"};
    EXPECT_EQ(ListFolder("."), names);
  }

  TempFolder folder_;
  std::string legacy_;
  std::string expected_;  // the document of the complete file
};

// A read that fails for want of memory returns false and writes nothing;
// one that returns true has lost nothing. A failed read keeps what it read:
// the later the failure, the more of the file's first texts the model
// holds, all of them when it comes with the lists, which follow them.
TEST_F(ClientConfigMemoryTest, ReadOutOfMemoryFailsKeepingTheTextsReadBefore) {
  const LegacyClientConfig file = CompleteLegacy();
  std::unique_ptr<ClientConfig> config;
  bool loaded = false;
  std::map<AllocationFailure, int> lastKept;  // by the last failed read of each way
  const SweptPoints swept = SweepAllocationFailures({
      [&] { config = std::make_unique<ClientConfig>(); },
      [&] { loaded = config->LoadLegacy("jarvui.cfg"); },
      [&](const SweepRun& run) {
        ExpectFolder(std::nullopt);
        if (loaded) {
          ASSERT_TRUE(config->SaveXml("jarvui.cfg"));
          EXPECT_EQ(ReadFile("jarvui.xcf"), expected_);
          fs::remove("jarvui.xcf");
        } else {
          EXPECT_TRUE(run.failed);
          const int kept = LeadingTextsKept({
              {&config->layoutdir, &file.layoutdir},
              {&config->presetsdir, &file.presetsdir},
              {&config->skindir, &file.skindir},
              {&config->skinname, &file.skinname},
              {&config->filenamepattern, &file.filenamepattern},
          });
          EXPECT_GE(kept, lastKept[run.failure]) << "an earlier failure kept more texts";
          lastKept[run.failure] = kept;
        }
      },
  });
  EXPECT_GT(swept.onlyNth, 20);  // so many allocations could fail
  EXPECT_GT(swept.nthAndLater, 20);
  EXPECT_EQ(lastKept[AllocationFailure::kOnlyNth], 5);
  EXPECT_EQ(lastKept[AllocationFailure::kNthAndLater], 5);
}

// A document that could not be built or stored gives false and leaves the
// folder as it was, an older document included; no partial file, no
// temporary.
TEST_F(ClientConfigMemoryTest, StoreOutOfMemoryLeavesTheFolderAsItWas) {
  ClientConfig config;
  ASSERT_TRUE(config.LoadLegacy("jarvui.cfg"));
  for (const std::optional<std::string>& older : {std::optional<std::string>(), {"older"}}) {
    SCOPED_TRACE(older.value_or("no older document"));
    bool saved = false;
    const SweptPoints swept = SweepAllocationFailures({
        [&] {
          fs::remove("jarvui.xcf");
          if (older) WriteFile("jarvui.xcf", *older);
        },
        [&] { saved = config.SaveXml("jarvui.cfg"); },
        [&](const SweepRun& run) {
          ExpectFolder(saved ? expected_ : older);
          EXPECT_TRUE(saved || run.failed);
        },
    });
    EXPECT_GT(swept.onlyNth, 5);  // so many allocations could fail
    EXPECT_GT(swept.nthAndLater, 5);
  }
}

// A document that could not be built in memory gives false and leaves the
// target as it was.
TEST_F(ClientConfigMemoryTest, BuildOutOfMemoryLeavesTheTargetAsItWas) {
  ClientConfig config;
  ASSERT_TRUE(config.LoadLegacy("jarvui.cfg"));
  std::string document;
  bool built = false;
  const SweptPoints swept = SweepAllocationFailures({
      [&] { document = "before"; },
      [&] { built = config.BuildXml(&document); },
      [&](const SweepRun& run) {
        EXPECT_EQ(document, built ? expected_ : "before");
        EXPECT_TRUE(built || run.failed);
      },
  });
  EXPECT_GT(swept.onlyNth, 5);  // so many allocations could fail
  EXPECT_GT(swept.nthAndLater, 5);
}

// Whatever allocation fails, the run ends normally, back in the folder it
// started in, and keeps the legacy file unless its complete document is
// stored.
TEST_F(ClientConfigMemoryTest, RunOutOfMemoryKeepsTheLegacyFileUnlessItsDocumentIsStored) {
  bool result = true;
  const SweptPoints swept = SweepAllocationFailures({
      [&] {
        WriteFile("jarvui.cfg", legacy_);
        fs::remove("jarvui.xcf");
      },
      [&] { result = ConverterApp().InitInstance(); },
      [&](const SweepRun& run) {
        EXPECT_FALSE(result);
        EXPECT_EQ(fs::current_path(), folder_.path());
        if (fs::exists("jarvui.cfg")) {
          ExpectFolder(std::nullopt);
          EXPECT_TRUE(run.failed);
        } else {
          EXPECT_EQ(ReadFile("jarvui.xcf"), expected_);
          EXPECT_EQ(ListFolder("."), Names{"jarvui.xcf"});
        }
      },
  });
  EXPECT_GT(swept.onlyNth, 20);  // so many allocations could fail
  EXPECT_GT(swept.nthAndLater, 20);
}

}  // namespace
