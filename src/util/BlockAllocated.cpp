#include "util/BlockAllocated.h"

#include <cstdint>
#include <cstring>
#include <new>

namespace {

// A chunk spans parts of at least this many pages, so that it always holds
// one whole page, whatever the alignment of its block. Each further chunk
// has twice the pages of the one before, up to the largest, so that a pool
// of a few objects stays small and one of millions costs few heap blocks.
constexpr size_t kSmallestChunkPages = 2;
constexpr size_t kLargestChunkPages = ObjectPool::kLargestChunkBytes / ObjectPool::kPageBytes;

}  // namespace

void ObjectPool::AddChunk() {
  const size_t pages = nextChunkPages_ != 0 ? nextChunkPages_ : kSmallestChunkPages;
  void* memory = ::operator new(pages* kPageBytes);
  current_ = new (memory) Chunk{0};
  ++chunkCount_;
  nextChunkPages_ = 2 * pages <= kLargestChunkPages ? 2 * pages : pages;

  // The block starts within a page, whose part after the header is the
  // first page of the chunk; it ends within another, whose part is never
  // used, since that page's chunk pointer would lie beyond the block.
  unsigned char* start = static_cast<unsigned char*>(memory);
  chunkEnd_ = start + pages * kPageBytes;
  nextSlot_ = start + firstSlotOffset_;
  slotsEnd_ =
      start + (kPageBytes - reinterpret_cast<uintptr_t>(start) % kPageBytes) - sizeof(Chunk*);
  if (slotsEnd_ < nextSlot_ || static_cast<size_t>(slotsEnd_ - nextSlot_) < slotSize_) {
    nextSlot_ = slotsEnd_ + sizeof(Chunk*);
    slotsEnd_ += kPageBytes;
  }
}

void ObjectPool::OpenPage() {
  if (current_ != nullptr &&
      static_cast<size_t>(chunkEnd_ - slotsEnd_) >= kPageBytes + sizeof(Chunk*)) {
    nextSlot_ = slotsEnd_ + sizeof(Chunk*);
    slotsEnd_ += kPageBytes;
  } else {
    AddChunk();
  }
  std::memcpy(slotsEnd_, &current_, sizeof(current_));
}

void* ObjectPool::Allocate() {
  if (static_cast<size_t>(slotsEnd_ - nextSlot_) < slotSize_) OpenPage();
  void* slot = nextSlot_;
  nextSlot_ += slotSize_;
  ++current_->liveCount;
  return slot;
}

void ObjectPool::Release(void* object) noexcept {
  if (object == nullptr) return;
  // The chunk pointer at the end of the object's page.
  const size_t toPageEnd = kPageBytes - reinterpret_cast<uintptr_t>(object) % kPageBytes;
  Chunk* chunk;
  std::memcpy(&chunk, static_cast<unsigned char*>(object) + toPageEnd - sizeof(Chunk*),
              sizeof(chunk));
  if (--chunk->liveCount != 0) return;
  if (chunk == current_) {
    // Its unused slots go with it; the next object opens a new chunk.
    current_ = nullptr;
    nextSlot_ = slotsEnd_ = chunkEnd_ = nullptr;
  }
  ::operator delete(chunk);
  if (--chunkCount_ == 0) nextChunkPages_ = 0;
}
