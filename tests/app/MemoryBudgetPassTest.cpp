// The run under the converter's memory budget, which this program links in
// place of the global operator new: a damaged file whose counts would take
// more memory than the budget fails alone, and the memory it took is free
// again for the files after it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ConversionPass.h"
#include "clientconfig/ClientConfig.h"
#include "platform/MemoryBudget.h"
#include "playlistwindow/PlaylistWindowConfig.h"
#include "playlistwindow/PresetFixtures.h"
#include "support/ClientConfigLegacy.h"
#include "support/LegacyBytes.h"
#include "support/PlaylistWindowLegacy.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// A budget of `bytes` beyond what is held when it begins, for the object's
// life.
class ScopedBudget {
 public:
  explicit ScopedBudget(size_t bytes) {
    platform::SetMemoryBudget(platform::MemoryInUse() + bytes);
  }
  ~ScopedBudget() { platform::SetMemoryBudget(0); }
  ScopedBudget(const ScopedBudget&) = delete;
  ScopedBudget& operator=(const ScopedBudget&) = delete;
};

// A jarvui.cfg whose first list claims 0xFFFFFFFF items and holds 8 MiB of
// zeros: two million empty items, whose records take far more than the
// budget.
std::string ExhaustingClientConfig() {
  LegacyOffsets at;
  const std::string valid = LegacyClientConfigBytes(LegacyClientConfig(), &at);
  return valid.substr(0, at["pattern1"]) + LegacyBytes().UInt32(0xFFFFFFFF).bytes() +
         std::string(size_t{8} << 20, '\0');
}

TEST(MemoryBudgetPassTest, ExhaustedMemoryCostsOnlyTheFileThatExhaustedIt) {
  const TempFolder folder;
  const std::string damaged = ExhaustingClientConfig();
  WriteFile("jarvui.cfg", damaged);
  fs::create_directory("userpresets");
  WriteFile("userpresets/a.cfg", PlaylistWindowLegacy().Bytes());
  WriteFile("userpresets/b.cfg", CompleteLegacyPreset().Bytes());

  bool ended = false;
  {
    const ScopedBudget budget(size_t{32} << 20);
    try {
      RunConversionPass<ClientConfig, PlaylistWindowConfig>();
      ended = true;
    } catch (...) {
      // Checked below, once the budget is lifted.
    }
  }
  EXPECT_TRUE(ended) << "memory ran out beyond the file that exhausted it";
  EXPECT_EQ(ListFolder("."), (Names{"jarvui.cfg", "userpresets"}));
  EXPECT_EQ(ReadFile("jarvui.cfg"), damaged);
  EXPECT_EQ(ListFolder("userpresets"), (Names{"a.xcf", "b.xcf"}));
  EXPECT_EQ(ReadFile("userpresets/a.xcf"), DefaultDocument());
  EXPECT_EQ(ReadFile("userpresets/b.xcf"), CompleteDocument());
}

}  // namespace
