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

// What precedes a block aligned beyond what malloc gives: the plain block
// it lies in, whose count includes the padding.
struct AlignedHeader {
  void* allocation;
};

// A block of `size` bytes aligned to `alignment` (a power of two) within
// the budget, or null. It lies in a plain block with room to move it up to
// its alignment with its header just before it.
void* AllocateAligned(size_t size, std::align_val_t alignment) noexcept {
  const size_t align = static_cast<size_t>(alignment);
  if (align <= kHeaderSize) return Allocate(size);
  if (size > SIZE_MAX - sizeof(AlignedHeader) - align) return nullptr;
  void* allocation = Allocate(size + sizeof(AlignedHeader) + align);
  if (allocation == nullptr) return nullptr;
  const uintptr_t start = reinterpret_cast<uintptr_t>(allocation) + sizeof(AlignedHeader);
  const uintptr_t aligned = (start + align - 1) & ~(align - 1);
  AlignedHeader* header = reinterpret_cast<AlignedHeader*>(aligned) - 1;
  header->allocation = allocation;
  return reinterpret_cast<void*>(aligned);
}

void* AllocateAlignedOrThrow(size_t size, std::align_val_t alignment) {
  void* block = AllocateAligned(size, alignment);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

// Releases a block from AllocateAligned with the same `alignment`.
void ReleaseAligned(void* pointer, std::align_val_t alignment) noexcept {
  if (pointer == nullptr) return;
  if (static_cast<size_t>(alignment) <= kHeaderSize) {
    Release(pointer);
  } else {
    Release((static_cast<AlignedHeader*>(pointer) - 1)->allocation);
  }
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

// The forms for types aligned beyond what malloc gives.
void* operator new(std::size_t size, std::align_val_t alignment) {
  return platform::AllocateAlignedOrThrow(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return platform::AllocateAlignedOrThrow(size, alignment);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return platform::AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return platform::AllocateAligned(size, alignment);
}
void operator delete(void* block, std::align_val_t alignment) noexcept {
  platform::ReleaseAligned(block, alignment);
}
void operator delete[](void* block, std::align_val_t alignment) noexcept {
  platform::ReleaseAligned(block, alignment);
}
void operator delete(void* block, std::size_t, std::align_val_t alignment) noexcept {
  platform::ReleaseAligned(block, alignment);
}
void operator delete[](void* block, std::size_t, std::align_val_t alignment) noexcept {
  platform::ReleaseAligned(block, alignment);
}
void operator delete(void* block, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  platform::ReleaseAligned(block, alignment);
}
void operator delete[](void* block, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  platform::ReleaseAligned(block, alignment);
}
