#ifndef CFG2XCF_UTIL_PTRARRAY_H_
#define CFG2XCF_UTIL_PTRARRAY_H_

#include <cstddef>
#include <cstdint>
#include <new>

// Array of owned pointers to heap elements of type T. The block has exactly
// `count` slots, unless room for more was taken (Reserve), and is null when
// empty; an Add beyond that room copies the whole block into one of exactly
// the slots needed. Destroying or emptying the array destroys its elements;
// Copy makes a deep copy with T's copy constructor.
//
// Arrays may share one block and its elements (Share), so that a copy
// costs nothing until one of them changes. Sharing shows only in the
// pointers: every operation that changes an array or hands out an element
// that may be changed (Add, AddMany, Reserve, Resize, the non-const GetAt)
// first gives the array a deep copy of its own, and the elements go when
// the last array sharing them lets them go. Read a shared array through a const
// reference, and never write through `items` while it may be shared. The
// arrays sharing a block are used on one thread.
//
// Allocation failures throw std::bad_alloc; the array then stays as it was
// (Add destroys the element it was given; Copy leaves the array empty).
template <typename T>
class PtrArray {
 public:
  PtrArray() = default;
  PtrArray(const PtrArray&) = delete;
  PtrArray& operator=(const PtrArray&) = delete;
  ~PtrArray() { RemoveAll(); }

  // Takes over `element` and returns its index, the old count.
  uint32_t Add(T* element) { return AddMany(&element, 1); }

  // Takes over the `n` elements of `elements` and appends them in their
  // order: into the room the block has, or in one step to a block of
  // exactly count + n slots, so that filling an array with many elements
  // costs time linear in their number. Returns the index of the first, the
  // old count. On failure the elements are destroyed and the array stays as
  // it was.
  uint32_t AddMany(T* const* elements, size_t n) {
    const uint32_t index = count;
    if (n == 0) return index;
    try {
      if (n > UINT32_MAX - count) throw std::bad_alloc();
      MakeOwn();
      if (n > room_ - count) Resize(count + static_cast<uint32_t>(n), count);
    } catch (...) {
      for (size_t i = 0; i < n; ++i) delete elements[i];
      throw;
    }
    for (size_t i = 0; i < n; ++i) items[index + i] = elements[i];
    count = index + static_cast<uint32_t>(n);
    return index;
  }

  // Takes room for `slots` elements in all, so that adding up to that many
  // copies no block; the elements stay as they are. Room already there
  // changes nothing.
  void Reserve(uint32_t slots) {
    MakeOwn();
    if (slots <= room_) return;
    T** block = NewBlock(slots);
    for (uint32_t i = 0; i < count; ++i) block[i] = items[i];
    ReleaseBlock(items);
    items = block;
    room_ = slots;
  }

  // The elements the block has room for (see Reserve).
  uint32_t Room() const { return room_; }

  // The element at `index`; throws the integer 0 when `index` >= count. The
  // non-const form makes the array's elements its own first (see Share).
  const T* GetAt(uint32_t index) const {
    if (index >= count) throw 0;
    return items[index];
  }
  T* GetAt(uint32_t index) {
    if (index >= count) throw 0;
    MakeOwn();
    return items[index];
  }

  // Grows the block to `newCount` slots, opening the new null slots at `at`
  // (clamped to count). Moves pointers only (of a shared array, after
  // making its elements its own). A `newCount` not above count changes
  // nothing.
  void Resize(uint32_t newCount, uint32_t at) {
    if (newCount <= count) return;
    MakeOwn();
    if (at > count) at = count;
    T** block = NewBlock(newCount);
    const uint32_t opened = newCount - count;
    for (uint32_t i = 0; i < at; ++i) block[i] = items[i];
    for (uint32_t i = at; i < at + opened; ++i) block[i] = nullptr;
    for (uint32_t i = at; i < count; ++i) block[i + opened] = items[i];
    ReleaseBlock(items);
    items = block;
    count = room_ = newCount;
  }

  // Destroys every element in index order and releases the block; of a
  // shared array, only lets them go.
  void RemoveAll() {
    if (items != nullptr && --Sharers(items) == 0) {
      for (uint32_t i = 0; i < count; ++i) delete items[i];
      ReleaseBlock(items);
    }
    items = nullptr;
    count = room_ = 0;
  }

  // Makes this array a deep copy of `source`, which must be another array.
  PtrArray& Copy(const PtrArray& source) {
    RemoveAll();
    if (source.count == 0) return *this;
    items = DeepCopy(source);
    count = room_ = source.count;
    return *this;
  }

  // Makes this array share `source`'s block and elements (see above), in
  // place of its own. Never throws.
  PtrArray& Share(const PtrArray& source) noexcept {
    if (&source == this) return *this;
    RemoveAll();
    if (source.items != nullptr) ++Sharers(source.items);
    items = source.items;
    count = source.count;
    room_ = source.room_;
    return *this;
  }

  T** items = nullptr;  // null exactly when count is 0 and no room was taken
  uint32_t count = 0;

 private:
  // A block is the number of arrays sharing it, then its slots; `items`
  // points at the slots.
  static constexpr size_t kHeaderBytes = sizeof(size_t);

  static T** NewBlock(uint32_t slots) {
    void* memory = ::operator new (kHeaderBytes + size_t{slots} * sizeof(T*));
    new (memory) size_t(1);
    return reinterpret_cast<T**>(static_cast<unsigned char*>(memory) + kHeaderBytes);
  }
  static size_t& Sharers(T** block) {
    return *reinterpret_cast<size_t*>(reinterpret_cast<unsigned char*>(block) - kHeaderBytes);
  }
  static void ReleaseBlock(T** block) {
    if (block != nullptr) ::operator delete(reinterpret_cast<unsigned char*>(block) - kHeaderBytes);
  }

  // A new block of `source.count` slots holding copies of its elements
  // (null slots stay null). REQUIRES: source.count > 0.
  static T** DeepCopy(const PtrArray& source) {
    T** block = NewBlock(source.count);
    for (uint32_t i = 0; i < source.count; ++i) block[i] = nullptr;
    try {
      for (uint32_t i = 0; i < source.count; ++i) {
        if (source.items[i] != nullptr) block[i] = new T(*source.items[i]);
      }
    } catch (...) {
      for (uint32_t i = 0; i < source.count; ++i) delete block[i];
      ReleaseBlock(block);
      throw;
    }
    return block;
  }

  // Gives a shared array a deep copy of its own; the others keep theirs.
  void MakeOwn() {
    if (items == nullptr || Sharers(items) == 1) return;
    T** own = DeepCopy(*this);
    --Sharers(items);
    items = own;
    room_ = count;
  }

  uint32_t room_ = 0;  // the slots of the block: count, or more after Reserve
};

#endif  // CFG2XCF_UTIL_PTRARRAY_H_
