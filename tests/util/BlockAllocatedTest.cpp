#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "platform/MemoryBudget.h"
#include "util/BlockAllocated.h"

namespace {

// Aligned as strictly as a pool allows.
struct alignas(16) Item : public BlockAllocated<Item> {
  explicit Item(uint64_t v) : value(v), check(~v) {}
  uint64_t value;
  uint64_t check;
};

// Larger than Item: goes to the global heap, not into Item's pool.
struct LargerItem : public Item {
  explicit LargerItem(uint64_t v) : Item(v) {}
  char more[40] = {};
};

// A four-byte record, as the column indices of a preset are.
struct Small : public BlockAllocated<Small> {
  explicit Small(int32_t v) : value(v) {}
  int32_t value;
};

bool Intact(const Item& item, uint64_t value) {
  return item.value == value && item.check == ~value;
}

// Enough items for many chunks of every size; released in an interleaved
// order and made again while others live; then all released, which hands
// the chunks back, and made once more.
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

// A record costs its own four bytes, without a link per slot, and the
// memory of the records made together goes back as they are released,
// chunk by chunk, while later ones still live.
TEST(BlockAllocatedTest, SmallItemsCostTheirSizeAndChunksGoBackWithTheirLastItem) {
  constexpr int32_t kCount = 1000000;
  const size_t before = platform::MemoryInUse();
  std::vector<Small*> items(kCount);
  const size_t withVector = platform::MemoryInUse();
  for (int32_t i = 0; i < kCount; ++i) items[i] = new Small(i);
  const size_t pooled = platform::MemoryInUse() - withVector;
  EXPECT_GE(pooled, kCount * sizeof(Small));
  // A few pages of headers, and the unused pages of the last chunk.
  EXPECT_LT(pooled, kCount * sizeof(Small) * 101 / 100 + ObjectPool::kLargestChunkBytes);

  for (int32_t i = 0; i < kCount - 1; ++i) delete items[i];
  EXPECT_LE(platform::MemoryInUse() - withVector, ObjectPool::kLargestChunkBytes + 64);
  EXPECT_EQ(items[kCount - 1]->value, kCount - 1);
  delete items[kCount - 1];
  EXPECT_EQ(platform::MemoryInUse(), withVector);

  // The pool starts again from a small chunk.
  items[0] = new Small(7);
  EXPECT_LE(platform::MemoryInUse() - withVector, 4 * ObjectPool::kPageBytes);
  delete items[0];
  items.clear();
  items.shrink_to_fit();
  EXPECT_EQ(platform::MemoryInUse(), before);
}

}  // namespace
