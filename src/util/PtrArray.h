#ifndef CFG2XCF_UTIL_PTRARRAY_H_
#define CFG2XCF_UTIL_PTRARRAY_H_

#include <cstddef>
#include <cstdint>
#include <new>

// Exact-size array of owned pointers to heap elements of type T. The block
// has exactly `count` slots and is null when empty; each Add copies the
// whole block into one a slot larger. Destroying or emptying the array
// destroys its elements; Copy makes a deep copy with T's copy constructor.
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
  // order, in one step to a block of exactly count + n slots, so that filling
  // an array with many elements costs time linear in their number. Returns
  // the index of the first, the old count. On failure the elements are
  // destroyed and the array stays as it was.
  uint32_t AddMany(T* const* elements, size_t n) {
    const uint32_t index = count;
    if (n == 0) return index;
    try {
      if (n > UINT32_MAX - count) throw std::bad_alloc();
      Resize(count + static_cast<uint32_t>(n), count);
    } catch (...) {
      for (size_t i = 0; i < n; ++i) delete elements[i];
      throw;
    }
    for (size_t i = 0; i < n; ++i) items[index + i] = elements[i];
    return index;
  }

  // The element at `index`; throws the integer 0 when `index` >= count.
  T* GetAt(uint32_t index) const {
    if (index >= count) throw 0;
    return items[index];
  }

  // Grows the block to `newCount` slots, opening the new null slots at `at`
  // (clamped to count). Moves pointers only. A `newCount` not above count
  // changes nothing.
  void Resize(uint32_t newCount, uint32_t at) {
    if (newCount <= count) return;
    if (at > count) at = count;
    T** block = new T*[newCount];
    const uint32_t opened = newCount - count;
    for (uint32_t i = 0; i < at; ++i) block[i] = items[i];
    for (uint32_t i = at; i < at + opened; ++i) block[i] = nullptr;
    for (uint32_t i = at; i < count; ++i) block[i + opened] = items[i];
    delete[] items;
    items = block;
    count = newCount;
  }

  // Destroys every element in index order and releases the block.
  void RemoveAll() {
    if (items != nullptr) {
      for (uint32_t i = 0; i < count; ++i) delete items[i];
      delete[] items;
    }
    items = nullptr;
    count = 0;
  }

  // Makes this array a deep copy of `source`, which must be another array.
  PtrArray& Copy(const PtrArray& source) {
    RemoveAll();
    if (source.count == 0) return *this;
    T** block = new T*[source.count]();
    try {
      for (uint32_t i = 0; i < source.count; ++i) {
        if (source.items[i] != nullptr) block[i] = new T(*source.items[i]);
      }
    } catch (...) {
      for (uint32_t i = 0; i < source.count; ++i) delete block[i];
      delete[] block;
      throw;
    }
    items = block;
    count = source.count;
    return *this;
  }

  T** items = nullptr;  // null exactly when count is 0
  uint32_t count = 0;
};

#endif  // CFG2XCF_UTIL_PTRARRAY_H_
