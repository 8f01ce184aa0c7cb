#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "util/BlockAllocated.h"

namespace {

struct Item : public BlockAllocated<Item> {
  explicit Item(uint64_t v) : value(v), check(~v) {}
  uint64_t value;
  uint64_t check;
};

// Larger than Item: goes to the global heap, not into Item's pool.
struct LargerItem : public Item {
  explicit LargerItem(uint64_t v) : Item(v) {}
  char more[40] = {};
};

bool Intact(const Item& item, uint64_t value) {
  return item.value == value && item.check == ~value;
}

// Enough items for many blocks of every size; released in an interleaved
// order and made again, so that slots are reused while others live; then
// all released, which hands the blocks back, and made once more.
TEST(BlockAllocatedTest, ItemsStayDistinctAndIntactThroughReuse) {
  constexpr uint64_t kCount = 200000;
  for (int round = 0; round < 2; ++round) {
    std::vector<std::unique_ptr<Item>> items;
    for (uint64_t i = 0; i < kCount; ++i) items.push_back(std::make_unique<Item>(i));
    for (uint64_t i = 0; i < kCount; i += 2) items[i].reset();
    for (uint64_t i = 0; i < kCount; i += 2) items[i] = std::make_unique<Item>(kCount + i);
    const auto larger = std::make_unique<LargerItem>(7);

    std::set<const Item*> addresses;
    for (uint64_t i = 0; i < kCount; ++i) {
      ASSERT_TRUE(Intact(*items[i], i % 2 == 0 ? kCount + i : i)) << i;
      ASSERT_EQ(reinterpret_cast<uintptr_t>(items[i].get()) % alignof(Item), 0u);
      addresses.insert(items[i].get());
    }
    EXPECT_EQ(addresses.size(), kCount);
    EXPECT_EQ(addresses.count(larger.get()), 0u);
    EXPECT_TRUE(Intact(*larger, 7));
  }
}

}  // namespace
