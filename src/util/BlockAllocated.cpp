#include "util/BlockAllocated.h"

#include <new>

namespace {

// A block's first slots; each further block holds twice as many as the one
// before, up to the largest.
constexpr size_t kFirstBlockSlots = 16;
constexpr size_t kLargestBlockBytes = size_t{1} << 20;

// The block header, rounded up so that the slots after it keep the
// alignment of the block.
constexpr size_t kHeaderBytes = alignof(std::max_align_t);

}  // namespace

void* ObjectPool::Allocate() {
  if (freeSlots_ != nullptr) {
    FreeSlot* slot = freeSlots_;
    freeSlots_ = slot->next;
    ++liveCount_;
    return slot;
  }
  if (unusedCount_ == 0) {
    const size_t slots = nextBlockSlots_ != 0 ? nextBlockSlots_ : kFirstBlockSlots;
    void* memory = ::operator new(kHeaderBytes + slots * slotSize_);
    Block* block = static_cast<Block*>(memory);
    block->next = blocks_;
    blocks_ = block;
    unusedSlots_ = static_cast<unsigned char*>(memory) + kHeaderBytes;
    unusedCount_ = slots;
    const size_t doubled = 2 * slots;
    nextBlockSlots_ = doubled * slotSize_ <= kLargestBlockBytes ? doubled : slots;
  }
  void* slot = unusedSlots_;
  unusedSlots_ += slotSize_;
  --unusedCount_;
  ++liveCount_;
  return slot;
}

void ObjectPool::Release(void* object) noexcept {
  if (object == nullptr) return;
  if (--liveCount_ == 0) {
    // Nothing lives in the blocks any more: all of them go back.
    while (blocks_ != nullptr) {
      Block* next = blocks_->next;
      ::operator delete(blocks_);
      blocks_ = next;
    }
    freeSlots_ = nullptr;
    unusedSlots_ = nullptr;
    unusedCount_ = 0;
    nextBlockSlots_ = 0;
    return;
  }
  FreeSlot* slot = static_cast<FreeSlot*>(object);
  slot->next = freeSlots_;
  freeSlots_ = slot;
}
