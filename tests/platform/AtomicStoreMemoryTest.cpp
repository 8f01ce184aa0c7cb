#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/AtomicStore.h"
#include "platform/ForwardingPlatform.h"
#include "platform/Platform.h"
#include "support/AllocationSweep.h"
#include "support/FileTree.h"
#include "support/StoreWhole.h"
#include "support/TempFolder.h"

namespace {

// The native platform, made current, where another instance of the
// converter holds a temporary of its own under the first name a store
// tries: that file is created as the name is tried, and the store is told
// the name is taken. Nothing here allocates, so memory may run out around
// it.
class AnotherInstanceFirst : public platform::ForwardingPlatform {
 public:
  AnotherInstanceFirst() : ForwardingPlatform(platform::NativePlatform()), override_(*this) {}

  platform::FileHandle CreateExclusive(const char* path, const platform::FileAttributes& attributes,
                                       bool* exists) override {
    if (taken_[0] != '\0') return target().CreateExclusive(path, attributes, exists);
    const platform::FileHandle theirs = target().CreateExclusive(path, attributes, exists);
    if (theirs.IsOpen()) {
      target().Close(theirs);
      std::strncpy(taken_, path, sizeof taken_ - 1);
    }
    *exists = true;
    return platform::FileHandle{};
  }

  // The other instance's temporary: empty until the first name was tried.
  const char* taken() const { return taken_; }

 private:
  platform::PlatformOverride override_;
  char taken_[256] = {};
};

// A store that runs out of memory, before or after it found its first
// name taken, throws or fails, and leaves the file that holds that name
// alone: it is another's, not a temporary of the store's.
TEST(AtomicStoreMemoryTest, OutOfMemoryNeverDeletesATakenName) {
  const TempFolder folder;
  const std::string document = "<root/>\r\n";
  std::unique_ptr<AnotherInstanceFirst> fs;
  bool stored = false;
  const SweptPoints swept = SweepAllocationFailures({
      [&] {
        fs.reset();
        ReplaceFileTree(".", {});
        fs = std::make_unique<AnotherInstanceFirst>();
      },
      [&] {
        try {
          stored = StoreWhole("out.xcf", document);
        } catch (const std::bad_alloc&) {
          stored = false;
        }
      },
      [&](const SweepRun&) {
        std::vector<std::string> expected;
        if (fs->taken()[0] != '\0') expected.push_back(fs->taken());
        if (stored) expected.push_back("out.xcf");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(ListFolder("."), expected);
      },
  });
  EXPECT_GT(swept.onlyNth, 1);  // allocations after the taken name among them
  fs.reset();
}

}  // namespace
