// The run under the converter's memory budget, which this program links in
// place of the global operator new: a damaged file whose counts would take
// more memory than the budget fails alone, and the memory it took is free
// again for the files after it.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdint>
#include <string>
#include <vector>

#include "app/ConversionPass.h"
#include "platform/MemoryBudget.h"
#include "platform/Platform.h"
#include "playlistwindow/PresetFixtures.h"
#include "support/ClientConfigLegacy.h"
#include "support/LegacyBytes.h"
#include "support/PlaylistWindowLegacy.h"
#include "support/ScopedBudget.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// A jarvui.cfg whose first list claims 0xFFFFFFFF items and holds 8 MiB of
// zeros: two million empty items, whose records take far more than the
// budget.
std::string ExhaustingClientConfig() {
  LegacyOffsets at;
  const std::string valid = LegacyClientConfigBytes(LegacyClientConfig(), &at);
  return valid.substr(0, at["pattern1"]) + LegacyBytes().UInt32(0xFFFFFFFF).bytes() +
         std::string(size_t{8} << 20, '\0');
}

// The least of 1 GiB, a quarter of the machine and half the process's
// limit: a container's limit below the machine's memory counts.
TEST(MemoryBudgetPassTest, BudgetTakesTheLeastOfMachineAndLimits) {
  constexpr uint64_t kMiB = uint64_t{1} << 20;
  const struct {
    uint64_t physical;
    uint64_t limit;
    uint64_t budget;
  } cases[] = {
      {0, 0, 1024 * kMiB},                     // nothing known
      {16384 * kMiB, 0, 1024 * kMiB},          // a large machine
      {2048 * kMiB, 0, 512 * kMiB},            // a small one
      {16384 * kMiB, 512 * kMiB, 256 * kMiB},  // a container of 512 MB
      {16384 * kMiB, 8192 * kMiB, 1024 * kMiB},
      {1024 * kMiB, 256 * kMiB, 128 * kMiB},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::MemoryBudgetFor(c.physical, c.limit), c.budget)
        << c.physical << " " << c.limit;
  }
}

#ifndef _WIN32
// An address space limit set on the process is among the limits seen (in
// a child, whose limit goes with it).
TEST(MemoryBudgetPassTest, AnAddressSpaceLimitCounts) {
  constexpr uint64_t kLimit = uint64_t{3} << 40;  // above any address space used here
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const struct rlimit limit = {kLimit, RLIM_INFINITY};
    const uint64_t seen = setrlimit(RLIMIT_AS, &limit) == 0 ? platform::ProcessMemoryLimit() : 0;
    _exit(seen != 0 && seen <= kLimit ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}
#endif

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
      RunConversionPass(kLegacyConverters);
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
