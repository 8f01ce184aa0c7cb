#include "support/ExhaustedMemory.h"

#include <cstdlib>
#include <new>

namespace {

// Allocations that succeed before the first that fails; negative: none fails.
long allowedAllocations = -1;
AllocationFailure failureMode = AllocationFailure::kOnlyNth;
bool allocationFailed = false;
std::size_t allocatedBytes = 0;

// A block of `size` bytes; throws std::bad_alloc when it is one to fail.
void* Allocate(std::size_t size) {
  if (allowedAllocations == 0) {
    if (failureMode == AllocationFailure::kOnlyNth) allowedAllocations = -1;
    allocationFailed = true;
    throw std::bad_alloc();
  }
  if (allowedAllocations > 0) --allowedAllocations;
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) throw std::bad_alloc();
  allocatedBytes += size;
  return block;
}

// A function of its own, which the compiler does not mistake for a
// mismatched release of a caller's block.
[[gnu::noinline]] void Release(void* block) { std::free(block); }

}  // namespace

ExhaustedMemory::ExhaustedMemory(long nth, AllocationFailure failure) {
  allocationFailed = false;
  failureMode = failure;
  allowedAllocations = nth;
}

ExhaustedMemory::~ExhaustedMemory() { allowedAllocations = -1; }

bool ExhaustedMemory::Happened() const { return allocationFailed; }

std::size_t AllocatedBytes() { return allocatedBytes; }

// Every form is replaced: a sanitizer runtime supplies its own forms, which
// would not fail.
void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
void operator delete(void* block) noexcept { Release(block); }
void operator delete[](void* block) noexcept { Release(block); }
void operator delete(void* block, std::size_t) noexcept { Release(block); }
void operator delete[](void* block, std::size_t) noexcept { Release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Release(block); }
