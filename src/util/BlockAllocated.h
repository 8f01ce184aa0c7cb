#ifndef CFG2XCF_UTIL_BLOCKALLOCATED_H_
#define CFG2XCF_UTIL_BLOCKALLOCATED_H_

#include <cstddef>

// Objects of one size carved out of shared blocks instead of one heap block
// each, so that the millions of small items of a damaged file cost their
// own size and not that plus the heap's overhead per block.
//
// A slot holds nothing but its object: slots are handed out in order and
// never reused one by one. Instead each chunk, one heap block, counts its
// live objects and goes back to the heap when the last of them is
// released. A chunk is cut at the boundaries of pages, aligned to their
// size, and each page ends with a pointer to its chunk, so the chunk of an
// object is found from the object's address alone. Memory stays bounded as
// long as objects made together are released together, as the lists and
// arrays of a model are.
//
// Chunks come from the global operator new, so running out of memory
// throws std::bad_alloc as any allocation does. No lock is taken: one
// thread makes and destroys the objects of a pool.
class ObjectPool {
 public:
  static constexpr size_t kPageBytes = 4096;
  // The largest heap block a chunk takes.
  static constexpr size_t kLargestChunkBytes = 256 * kPageBytes;

  // True when objects of this size and alignment fit a page before its
  // chunk pointer, as a pool requires.
  static constexpr bool Fits(size_t objectSize, size_t alignment) {
    return alignment != 0 && (alignment & (alignment - 1)) == 0 &&
           alignment <= alignof(std::max_align_t) &&
           RoundUp(objectSize, alignment) + sizeof(Chunk*) <= kPageBytes;
  }

  // REQUIRES: Fits(objectSize, alignment).
  constexpr ObjectPool(size_t objectSize, size_t alignment)
      : slotSize_(RoundUp(objectSize, alignment)),
        firstSlotOffset_(RoundUp(sizeof(Chunk), alignment)) {}
  ObjectPool(const ObjectPool&) = delete;
  ObjectPool& operator=(const ObjectPool&) = delete;

  // Room for one object; throws std::bad_alloc.
  void* Allocate();
  // Gives back room that Allocate gave (null: nothing happens).
  void Release(void* object) noexcept;

 private:
  // The header at the start of a chunk's heap block.
  struct Chunk {
    size_t liveCount;
  };

  static constexpr size_t RoundUp(size_t size, size_t alignment) {
    return (size + alignment - 1) / alignment * alignment;
  }

  // Moves on to the next page with room for an object, in the current
  // chunk or a new one, and writes its chunk pointer. Throws std::bad_alloc.
  void OpenPage();
  // Makes a new chunk the current one, with its first page that has room
  // for an object as the current page.
  void AddChunk();

  size_t slotSize_;
  size_t firstSlotOffset_;             // from the start of a chunk, after its header
  Chunk* current_ = nullptr;           // the chunk new objects come from, if any
  unsigned char* nextSlot_ = nullptr;  // in the current page
  unsigned char* slotsEnd_ = nullptr;  // the current page's chunk pointer
  unsigned char* chunkEnd_ = nullptr;
  size_t nextChunkPages_ = 0;  // 0: start again from the smallest chunk
  size_t chunkCount_ = 0;
};

// Gives a class T, derived from BlockAllocated<T>, an operator new and
// delete that take its objects from one pool for T. Arrays and objects of
// classes derived from T use the global ones.
//
//   class Entry : public ListItem, public BlockAllocated<Entry> { ... };
template <typename T>
class BlockAllocated {
 public:
  static void* operator new(size_t size) {
    return size == sizeof(T) ? Pool().Allocate() : ::operator new(size);
  }
  static void operator delete(void* object, size_t size) noexcept {
    if (size == sizeof(T)) {
      Pool().Release(object);
    } else {
      ::operator delete(object);
    }
  }

 private:
  static ObjectPool& Pool() {
    static_assert(ObjectPool::Fits(sizeof(T), alignof(T)), "too large for a pool's page");
    static ObjectPool pool(sizeof(T), alignof(T));
    return pool;
  }
};

#endif  // CFG2XCF_UTIL_BLOCKALLOCATED_H_
