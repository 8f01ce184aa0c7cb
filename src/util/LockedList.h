#ifndef CFG2XCF_UTIL_LOCKEDLIST_H_
#define CFG2XCF_UTIL_LOCKEDLIST_H_

#include <cstdint>
#include <memory>
#include <mutex>

// Base of every element of a LockedList: the two sibling links. It has no
// virtual destructor; a list destroys its elements as its own element type.
class ListItem {
 public:
  ListItem() = default;
  ListItem(const ListItem&) = delete;
  ListItem& operator=(const ListItem&) = delete;

  ListItem* GetNext() const { return next; }
  ListItem* GetPrev() const { return prev; }

  ListItem* next = nullptr;  // null for the last item
  ListItem* prev = nullptr;  // null for the first item
};

// A position in a list that the list keeps correct while items are inserted
// and removed. Owned by the list that registered it.
struct ListCursor {
  ListCursor* next = nullptr;   // next record of the registry chain
  int32_t index = -1;           // position of `current`; -1 before the first item
  ListItem* current = nullptr;  // null before the first item
};

// Owning, intrusive, doubly linked list of heap elements of type T (derived
// from ListItem). Items handed to AddTail, AddHead, InsertBefore or
// InsertAfter belong to the list from then on; Remove hands one back to the
// caller; RemoveAll and the destructor destroy them as T. The converter
// only appends with AddTail and walks the links; AddHead, InsertBefore,
// InsertAfter, Remove, RemoveAll, the cursors and the lock, which it never
// calls, are for code that edits a model's lists in place or shares one
// between threads.
//
// The operations take no lock: callers sharing a list between threads
// bracket their accesses with Lock and Unlock (a recursive lock created by
// the first Lock, which must happen before a second thread can reach it).
//
// Invariant: following `next` from head visits exactly count items and ends
// at tail; `prev` from tail visits them backwards.
//
//   LockedList<Entry> list;
//   list.AddTail(new Entry(...));
//   for (const Entry* e = list.head; e; e = static_cast<const Entry*>(e->next)) ...
template <typename T>
class LockedList {
 public:
  LockedList() = default;
  LockedList(const LockedList&) = delete;
  LockedList& operator=(const LockedList&) = delete;

  ~LockedList() {
    while (cursors != nullptr) {
      ListCursor* next = cursors->next;
      delete cursors;
      cursors = next;
    }
    ListItem* item = head;
    while (item != nullptr) {
      ListItem* next = item->next;
      delete static_cast<T*>(item);
      item = next;
    }
  }

  void Lock() {
    if (!lock_) lock_ = std::make_unique<std::recursive_mutex>();
    lock_->lock();
  }
  // REQUIRES: a Lock by the calling thread.
  void Unlock() { lock_->unlock(); }
  bool LockCreated() const { return lock_ != nullptr; }

  // Appends `item` (required) and returns its position, count - 1. Cursors
  // are not touched.
  int32_t AddTail(T* item) {
    if (tail != nullptr) {
      tail->next = item;
      item->next = nullptr;
      item->prev = tail;
      tail = item;
    } else {
      head = tail = item;
      item->next = item->prev = nullptr;
    }
    return ++count - 1;
  }

  // Prepends `item` (null: nothing happens); every cursor's index moves up.
  void AddHead(T* item) {
    if (item == nullptr) return;
    if (head != nullptr) {
      head->prev = item;
      item->prev = nullptr;
      item->next = head;
      head = item;
    } else {
      head = tail = item;
      item->next = item->prev = nullptr;
    }
    ++count;
    for (ListCursor* c = cursors; c != nullptr; c = c->next) ++c->index;
  }

  // Links `item` directly before `ref`, which must be linked in this list;
  // with no `ref` or an empty list this is AddHead.
  void InsertBefore(T* item, T* ref) {
    if (item == nullptr) return;
    if (head == nullptr || ref == nullptr) {
      AddHead(item);
      return;
    }
    AdvanceCursorsFrom(ref);
    item->prev = ref->prev;
    if (ref->prev == nullptr) {
      head = item;
    } else {
      ref->prev->next = item;
    }
    ref->prev = item;
    item->next = ref;
    ++count;
  }

  // Links `item` directly after `ref`, which must be linked in this list;
  // with no `ref`, an empty list or `ref` the tail this is AddTail.
  void InsertAfter(T* item, T* ref) {
    if (item == nullptr) return;
    if (head == nullptr || ref == nullptr || ref->next == nullptr) {
      AddTail(item);
      return;
    }
    ListItem* successor = ref->next;
    AdvanceCursorsFrom(successor);
    item->next = successor;
    successor->prev = item;
    ref->next = item;
    item->prev = ref;
    ++count;
  }

  // Unlinks `item` (null: nothing happens), which must be linked in this
  // list; the caller owns it afterwards. A cursor on `item` moves to its
  // predecessor (index -1 when there is none).
  void Remove(T* item) {
    if (item == nullptr) return;
    for (ListCursor* c = cursors; c != nullptr; c = c->next) {
      if (c->current == item) {
        c->current = item->prev;
        c->index = item->prev != nullptr ? c->index - 1 : -1;
      } else if (Precedes(item, c->current)) {
        --c->index;
      }
    }
    if (item->prev != nullptr) {
      item->prev->next = item->next;
    } else if (head == item) {
      head = static_cast<T*>(item->next);
    }
    if (item->next != nullptr) {
      item->next->prev = item->prev;
    } else if (tail == item) {
      tail = static_cast<T*>(item->prev);
    }
    --count;
    item->next = item->prev = nullptr;
  }

  // Removes and destroys every item, then puts every cursor before the first
  // item.
  void RemoveAll() {
    while (head != nullptr) {
      T* item = head;
      Remove(item);
      delete item;
    }
    for (ListCursor* c = cursors; c != nullptr; c = c->next) {
      c->current = nullptr;
      c->index = -1;
    }
  }

  // Registers a cursor standing on `current` (null: before the first item)
  // at position `index`, which the caller states. The list owns the record.
  ListCursor* AddCursor(T* current, int32_t index) {
    ListCursor* cursor = new ListCursor;
    cursor->current = current;
    cursor->index = index;
    cursor->next = cursors;
    cursors = cursor;
    return cursor;
  }

  T* head = nullptr;  // null when empty
  T* tail = nullptr;  // null when empty
  int32_t count = 0;
  ListCursor* cursors = nullptr;  // registry chain; null when none

 private:
  // True when `item` is `from` or lies before it.
  static bool Precedes(const ListItem* item, const ListItem* from) {
    for (const ListItem* p = from; p != nullptr; p = p->prev) {
      if (p == item) return true;
    }
    return false;
  }

  // Moves up the index of every cursor standing on `item` or after it.
  void AdvanceCursorsFrom(const ListItem* item) {
    for (ListCursor* c = cursors; c != nullptr; c = c->next) {
      if (Precedes(item, c->current)) ++c->index;
    }
  }

  std::unique_ptr<std::recursive_mutex> lock_;  // created by the first Lock
};

#endif  // CFG2XCF_UTIL_LOCKEDLIST_H_
