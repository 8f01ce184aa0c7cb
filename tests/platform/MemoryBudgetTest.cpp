// The converter's memory budget, which this program links in place of the
// global operator new: every form of operator new counts its block against
// the budget and its delete gives the count back, and past the budget a
// block is refused without costing anything, so that a file that ran out of
// memory leaves the whole budget to the next.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <new>

#include "platform/MemoryBudget.h"
#include "support/ScopedBudget.h"

namespace {

constexpr size_t kBudget = size_t{1} << 20;
// Stricter than any alignment malloc gives, so that the aligned forms must
// move their blocks.
constexpr std::align_val_t kAlignment{256};

struct Form {
  const char* name;
  bool aligned;
  bool throws;  // false: gives null instead of throwing std::bad_alloc
  void* (*allocate)(size_t size);
  void (*release)(void* block);
};

const Form kForms[] = {
    {"new", false, true, [](size_t size) { return ::operator new(size); },
     [](void* block) { ::operator delete(block); }},
    {"new[]", false, true, [](size_t size) { return ::operator new[](size); },
     [](void* block) { ::operator delete[](block); }},
    {"new nothrow", false, false, [](size_t size) { return ::operator new(size, std::nothrow); },
     [](void* block) { ::operator delete(block, std::nothrow); }},
    {"new[] nothrow", false, false,
     [](size_t size) { return ::operator new[](size, std::nothrow); },
     [](void* block) { ::operator delete[](block, std::nothrow); }},
    {"aligned new", true, true, [](size_t size) { return ::operator new(size, kAlignment); },
     [](void* block) { ::operator delete(block, kAlignment); }},
    {"aligned new[]", true, true, [](size_t size) { return ::operator new[](size, kAlignment); },
     [](void* block) { ::operator delete[](block, kAlignment); }},
    {"aligned new nothrow", true, false,
     [](size_t size) { return ::operator new(size, kAlignment, std::nothrow); },
     [](void* block) { ::operator delete(block, kAlignment, std::nothrow); }},
    {"aligned new[] nothrow", true, false,
     [](size_t size) { return ::operator new[](size, kAlignment, std::nothrow); },
     [](void* block) { ::operator delete[](block, kAlignment, std::nothrow); }},
};

// A block within the budget is counted, at least its size, and its release
// gives back exactly what was counted.
TEST(MemoryBudgetTest, EveryFormCountsItsBlockAndGivesItBack) {
  const ScopedBudget budget(kBudget);
  constexpr size_t kSize = kBudget / 4;
  for (const Form& form : kForms) {
    SCOPED_TRACE(form.name);
    const size_t before = platform::MemoryInUse();
    void* block = form.allocate(kSize);
    ASSERT_NE(block, nullptr);
    EXPECT_GE(platform::MemoryInUse() - before, kSize);
    if (form.aligned) {
      EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % static_cast<size_t>(kAlignment), 0u);
    }
    static_cast<unsigned char*>(block)[kSize - 1] = 1;  // all of it is there
    form.release(block);
    EXPECT_EQ(platform::MemoryInUse(), before);
  }
}

// A block past the budget is refused, by an exception or a null as the form
// says, and nothing of it stays counted.
TEST(MemoryBudgetTest, EveryFormRefusesABlockPastTheBudgetAtNoCost) {
  const ScopedBudget budget(kBudget);
  for (const Form& form : kForms) {
    SCOPED_TRACE(form.name);
    const size_t before = platform::MemoryInUse();
    void* block = nullptr;
    bool thrown = false;
    try {
      block = form.allocate(kBudget + 1);
    } catch (const std::bad_alloc&) {
      thrown = true;
    }
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(thrown, form.throws);
    EXPECT_EQ(platform::MemoryInUse(), before);
    if (block != nullptr) form.release(block);
  }
}

// Objects of an over-aligned type reach the aligned forms through new and
// delete expressions: counted, and refused past the budget.
TEST(MemoryBudgetTest, OverAlignedObjectsAreCounted) {
  struct alignas(256) Wide {
    unsigned char bytes[256];
  };
  // Volatile, so that no new expression is optimised away with its delete.
  Wide* volatile wide = nullptr;
  const ScopedBudget budget(kBudget);
  const size_t before = platform::MemoryInUse();
  wide = new Wide[kBudget / sizeof(Wide) / 2];
  EXPECT_GE(platform::MemoryInUse() - before, kBudget / 2);
  delete[] wide;
  EXPECT_EQ(platform::MemoryInUse(), before);
  EXPECT_THROW(wide = new Wide[kBudget / sizeof(Wide) + 1], std::bad_alloc);
  EXPECT_EQ(platform::MemoryInUse(), before);
}

}  // namespace
