#ifndef CFG2XCF_UTIL_BLOCKALLOCATED_H_
#define CFG2XCF_UTIL_BLOCKALLOCATED_H_

#include <cstddef>

// Objects of one size carved out of shared blocks instead of one heap block
// each, so that the millions of small items of a damaged file cost their
// own size and not that plus the heap's overhead per block.
//
// A released slot is reused by the next object; the blocks go back to the
// heap when the last object is released. Blocks come from the global
// operator new, so running out of memory throws std::bad_alloc as any
// allocation does. No lock is taken: one thread makes and destroys the
// objects of a pool.
class ObjectPool {
 public:
  // REQUIRES: `alignment` is at most that of std::max_align_t.
  constexpr ObjectPool(size_t objectSize, size_t alignment)
      : slotSize_(RoundUp(objectSize < sizeof(FreeSlot) ? sizeof(FreeSlot) : objectSize,
                          alignment < alignof(FreeSlot) ? alignof(FreeSlot) : alignment)) {}
  ObjectPool(const ObjectPool&) = delete;
  ObjectPool& operator=(const ObjectPool&) = delete;

  // Room for one object; throws std::bad_alloc.
  void* Allocate();
  // Gives back room that Allocate gave (null: nothing happens).
  void Release(void* object) noexcept;

 private:
  struct FreeSlot {
    FreeSlot* next;
  };
  struct Block {
    Block* next;
  };

  static constexpr size_t RoundUp(size_t size, size_t alignment) {
    return (size + alignment - 1) / alignment * alignment;
  }

  size_t slotSize_;
  Block* blocks_ = nullptr;  // newest first
  FreeSlot* freeSlots_ = nullptr;
  unsigned char* unusedSlots_ = nullptr;  // never used yet, at the end of the newest block
  size_t unusedCount_ = 0;
  size_t nextBlockSlots_ = 0;  // 0: no block yet
  size_t liveCount_ = 0;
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
    static ObjectPool pool(sizeof(T), alignof(T));
    return pool;
  }
};

#endif  // CFG2XCF_UTIL_BLOCKALLOCATED_H_
