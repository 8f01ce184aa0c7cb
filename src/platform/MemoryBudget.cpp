#include "platform/MemoryBudget.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "platform/Platform.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {
namespace {

constexpr size_t kMaxBudget = size_t{1} << 30;

// Every block starts with this many bytes holding its total size, so that
// the release knows what to give back; it keeps the alignment malloc gives.
constexpr size_t kHeaderSize = alignof(std::max_align_t);

std::atomic<size_t> budget{0};
std::atomic<size_t> inUse{0};

// A block of `size` bytes within the budget, or null.
void* Allocate(size_t size) noexcept {
  if (size > SIZE_MAX - kHeaderSize) return nullptr;
  const size_t total = size + kHeaderSize;
  const size_t held = inUse.fetch_add(total, std::memory_order_relaxed) + total;
  const size_t cap = budget.load(std::memory_order_relaxed);
  void* block = cap != 0 && held > cap ? nullptr : std::malloc(total);
  if (block == nullptr) {
    inUse.fetch_sub(total, std::memory_order_relaxed);
    return nullptr;
  }
  *static_cast<size_t*>(block) = total;
  return static_cast<unsigned char*>(block) + kHeaderSize;
}

void* AllocateOrThrow(size_t size) {
  void* block = Allocate(size);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

void Release(void* pointer) noexcept {
  if (pointer == nullptr) return;
  void* block = static_cast<unsigned char*>(pointer) - kHeaderSize;
  inUse.fetch_sub(*static_cast<size_t*>(block), std::memory_order_relaxed);
  std::free(block);
}

}  // namespace

size_t MemoryBudgetFor(uint64_t physical, uint64_t limit) {
  uint64_t cap = kMaxBudget;
  if (physical != 0 && physical / 4 < cap) cap = physical / 4;
  if (limit != 0 && limit / 2 < cap) cap = limit / 2;
  return static_cast<size_t>(cap);
}

size_t DefaultMemoryBudget() { return MemoryBudgetFor(PhysicalMemorySize(), ProcessMemoryLimit()); }

void SetMemoryBudget(size_t bytes) { budget.store(bytes, std::memory_order_relaxed); }

size_t MemoryInUse() { return inUse.load(std::memory_order_relaxed); }

void ReleaseLargeBlocksAtOnce() {
#if defined(__GLIBC__)
  constexpr int kLargeBlockBytes = 128 * 1024;
  mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes);
#endif
}

}  // namespace platform

void* operator new(std::size_t size) { return platform::AllocateOrThrow(size); }
void* operator new[](std::size_t size) { return platform::AllocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return platform::Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return platform::Allocate(size);
}
void operator delete(void* block) noexcept { platform::Release(block); }
void operator delete[](void* block) noexcept { platform::Release(block); }
void operator delete(void* block, std::size_t) noexcept { platform::Release(block); }
void operator delete[](void* block, std::size_t) noexcept { platform::Release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { platform::Release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { platform::Release(block); }
