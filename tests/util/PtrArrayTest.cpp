#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "util/PtrArray.h"

namespace {

// Counts live instances, so that tests see what the array destroys.
struct Tracked {
  explicit Tracked(std::string t) : text(std::move(t)) { ++live; }
  Tracked(const Tracked& other) : text(other.text) { ++live; }
  ~Tracked() { --live; }
  std::string text;
  static int live;
};
int Tracked::live = 0;

std::vector<std::string> Texts(const PtrArray<Tracked>& array) {
  std::vector<std::string> texts;
  for (uint32_t i = 0; i < array.count; ++i) {
    texts.push_back(array.items[i] != nullptr ? array.items[i]->text : "null");
  }
  return texts;
}

TEST(PtrArrayTest, AddGrowsByOneExactSlot) {
  PtrArray<int32_t> array;
  EXPECT_EQ(array.items, nullptr);
  EXPECT_EQ(array.Add(new int32_t(7)), 0u);
  EXPECT_EQ(array.count, 1u);
  EXPECT_EQ(array.Add(new int32_t(8)), 1u);
  EXPECT_EQ(array.Add(new int32_t(9)), 2u);
  EXPECT_EQ(*array.GetAt(2), 9);
}

TEST(PtrArrayTest, AddManyAppendsInOneExactBlock) {
  PtrArray<Tracked> array;
  EXPECT_EQ(array.AddMany(nullptr, 0), 0u);  // nothing handed over: still no block
  EXPECT_EQ(array.items, nullptr);
  array.Add(new Tracked("a"));
  Tracked* const more[] = {new Tracked("b"), new Tracked("c"), new Tracked("d")};
  EXPECT_EQ(array.AddMany(more, 3), 1u);
  EXPECT_EQ(Texts(array), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(array.GetAt(3), more[2]);  // the elements themselves, not copies
  EXPECT_EQ(array.Add(new Tracked("e")), 4u);
  array.RemoveAll();
  EXPECT_EQ(Tracked::live, 0);
}

TEST(PtrArrayTest, AddManyThatCannotGrowDestroysTheElements) {
  PtrArray<Tracked> array;
  array.count = UINT32_MAX;  // a full array; no block is ever touched
  Tracked* const more[] = {new Tracked("a"), new Tracked("b")};
  EXPECT_THROW(array.AddMany(more, 2), std::bad_alloc);
  EXPECT_EQ(array.count, UINT32_MAX);
  EXPECT_EQ(Tracked::live, 0);
  array.count = 0;
}

TEST(PtrArrayTest, ReservedRoomTakesAddsWithoutANewBlock) {
  {
    PtrArray<Tracked> array;
    array.Add(new Tracked("a"));
    array.Reserve(3);
    Tracked** const block = array.items;
    array.Add(new Tracked("b"));
    array.Add(new Tracked("c"));
    EXPECT_EQ(array.items, block);
    array.Reserve(2);  // less than the room: nothing changes
    EXPECT_EQ(array.items, block);
    array.Add(new Tracked("d"));  // beyond the room: exactly the slots needed
    EXPECT_EQ(array.Room(), 4u);
    EXPECT_EQ(Texts(array), (std::vector<std::string>{"a", "b", "c", "d"}));
  }
  EXPECT_EQ(Tracked::live, 0);
}

TEST(PtrArrayTest, GetAtBeyondTheCountThrowsZero) {
  PtrArray<int32_t> array;
  array.Add(new int32_t(1));
  try {
    array.GetAt(1);
    FAIL() << "no exception";
  } catch (int code) {
    EXPECT_EQ(code, 0);
  }
}

TEST(PtrArrayTest, ResizeOpensNullSlots) {
  {
    PtrArray<Tracked> array;
    for (const char* t : {"a", "b", "c"}) array.Add(new Tracked(t));
    array.Resize(5, 1);
    EXPECT_EQ(Texts(array), (std::vector<std::string>{"a", "null", "null", "b", "c"}));
    array.Resize(5, 0);  // no growth: unchanged
    EXPECT_EQ(array.count, 5u);
  }
  {
    PtrArray<Tracked> array;
    for (const char* t : {"a", "b", "c"}) array.Add(new Tracked(t));
    array.Resize(4, 9);
    EXPECT_EQ(Texts(array), (std::vector<std::string>{"a", "b", "c", "null"}));
  }
  EXPECT_EQ(Tracked::live, 0);
}

TEST(PtrArrayTest, RemoveAllDestroysEveryElement) {
  PtrArray<Tracked> array;
  array.RemoveAll();
  EXPECT_EQ(array.count, 0u);
  array.Add(new Tracked("a"));
  array.Add(new Tracked("b"));
  array.RemoveAll();
  EXPECT_EQ(array.items, nullptr);
  EXPECT_EQ(array.count, 0u);
  EXPECT_EQ(Tracked::live, 0);
}

TEST(PtrArrayTest, CopyIsDeepAndReplacesTheOldElements) {
  PtrArray<Tracked> source;
  source.Add(new Tracked("a"));
  source.Add(new Tracked("b"));
  PtrArray<Tracked> copy;
  copy.Add(new Tracked("old"));
  copy.Copy(source);
  EXPECT_EQ(Texts(copy), Texts(source));
  copy.items[0]->text = "changed";
  EXPECT_EQ(source.items[0]->text, "a");
  EXPECT_EQ(Tracked::live, 4);

  const PtrArray<Tracked> empty;
  copy.Copy(empty);
  EXPECT_EQ(copy.count, 0u);
  EXPECT_EQ(copy.items, nullptr);
  EXPECT_EQ(Tracked::live, 2);

  PtrArray<int32_t> numbers;
  numbers.Add(new int32_t(5));
  PtrArray<int32_t> numbersCopy;
  numbersCopy.Copy(numbers);
  *numbersCopy.items[0] = 6;
  EXPECT_EQ(*numbers.items[0], 5);
}

// Shared arrays read alike through const; each change, of elements or of
// the array, gives the array that changes a copy of its own, and the last
// array to let the elements go destroys them.
TEST(PtrArrayTest, SharedArraysChangeApart) {
  using Change = void (*)(PtrArray<Tracked>*);
  const Change changes[] = {
      [](PtrArray<Tracked>* array) { array->GetAt(0)->text = "changed"; },
      [](PtrArray<Tracked>* array) { array->Add(new Tracked("added")); },
      [](PtrArray<Tracked>* array) { array->Resize(3, 0); },
      [](PtrArray<Tracked>* array) {
        array->Reserve(2);  // no more room, yet a change: the elements are its own
        array->items[0]->text = "changed";
      },
  };
  for (const Change change : changes) {
    {
      PtrArray<Tracked> first;
      first.Add(new Tracked("a"));
      first.Add(new Tracked("b"));
      PtrArray<Tracked> second;
      second.Add(new Tracked("old"));
      second.Share(first);
      const PtrArray<Tracked>& readOnly = second;
      EXPECT_EQ(readOnly.GetAt(1), first.items[1]);
      EXPECT_EQ(Tracked::live, 2);
      change(&second);
      EXPECT_EQ(Texts(first), (std::vector<std::string>{"a", "b"}));
      EXPECT_NE(Texts(second), Texts(first));
      PtrArray<Tracked> third;
      third.Share(second);
      second.RemoveAll();
      first.RemoveAll();
      EXPECT_GE(Tracked::live, 2);  // the third's
      EXPECT_NE(Texts(third), (std::vector<std::string>{"a", "b"}));
    }
    EXPECT_EQ(Tracked::live, 0);
  }
}

// Adding many elements to an array that shares its block, whether the
// block has room for them or not, leaves the other array as it was: its
// block and its elements; and each then adds into room of its own.
TEST(PtrArrayTest, AddingManyToASharedArrayNeverChangesTheOther) {
  using Strings = std::vector<std::string>;
  for (const uint32_t room : {0u, 8u}) {
    SCOPED_TRACE(room);
    {
      PtrArray<Tracked> first;
      first.Reserve(room);
      first.Add(new Tracked("a"));
      first.Add(new Tracked("b"));
      PtrArray<Tracked> second;
      second.Share(first);
      Tracked** const block = first.items;
      Tracked* const added[] = {new Tracked("c"), new Tracked("d"), new Tracked("e")};
      EXPECT_EQ(second.AddMany(added, 3), 2u);
      EXPECT_EQ(first.items, block);
      EXPECT_EQ(Texts(first), (Strings{"a", "b"}));
      first.Add(new Tracked("f"));
      EXPECT_EQ(Texts(first), (Strings{"a", "b", "f"}));
      EXPECT_EQ(Texts(second), (Strings{"a", "b", "c", "d", "e"}));
      EXPECT_EQ(Tracked::live, 8);  // a and b twice, c to f
    }
    EXPECT_EQ(Tracked::live, 0);
  }
}

}  // namespace
