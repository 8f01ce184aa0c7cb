#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "util/LockedList.h"

namespace {

struct Item : ListItem {
  explicit Item(std::string n) : name(std::move(n)) { ++live; }
  ~Item() { --live; }
  std::string name;
  static int live;
};
int Item::live = 0;

// The names from head along next, checked against the walk back from tail.
std::vector<std::string> Names(const LockedList<Item>& list) {
  std::vector<std::string> forward;
  for (const ListItem* i = list.head; i != nullptr; i = i->GetNext()) {
    forward.push_back(static_cast<const Item*>(i)->name);
  }
  std::vector<std::string> backward;
  for (const ListItem* i = list.tail; i != nullptr; i = i->GetPrev()) {
    backward.insert(backward.begin(), static_cast<const Item*>(i)->name);
  }
  EXPECT_EQ(forward, backward);
  EXPECT_EQ(static_cast<int32_t>(forward.size()), list.count);
  return forward;
}

class LockedListTest : public ::testing::Test {
 protected:
  void TearDown() override { EXPECT_EQ(Item::live, 0); }
};

TEST_F(LockedListTest, AddTailAppendsAndReturnsPositions) {
  LockedList<Item> list;
  Item* a = new Item("a");
  EXPECT_EQ(list.AddTail(a), 0);
  EXPECT_EQ(list.head, a);
  EXPECT_EQ(list.tail, a);
  EXPECT_EQ(a->next, nullptr);
  EXPECT_EQ(a->prev, nullptr);
  EXPECT_EQ(list.AddTail(new Item("b")), 1);
  EXPECT_EQ(list.AddTail(new Item("c")), 2);
  EXPECT_EQ(list.head, a);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(LockedListTest, InsertBeforeAndAfterPlaceItemsAtEitherEndAndBetween) {
  LockedList<Item> list;
  list.AddHead(nullptr);
  list.InsertBefore(new Item("b"), nullptr);  // empty list: AddHead
  Item* b = list.head;
  list.InsertAfter(new Item("d"), b);  // b is the tail: AddTail
  list.InsertAfter(new Item("c"), b);
  list.InsertBefore(new Item("a"), b);  // before the head: new head
  list.AddHead(new Item("0"));
  list.InsertAfter(new Item("e"), nullptr);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"0", "a", "b", "c", "d", "e"}));
}

TEST_F(LockedListTest, RemoveUnlinksWithoutDestroying) {
  LockedList<Item> list;
  Item* a = new Item("a");
  list.AddTail(a);
  list.Remove(a);
  EXPECT_EQ(list.head, nullptr);
  EXPECT_EQ(list.tail, nullptr);
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(Item::live, 1);
  list.Remove(nullptr);

  Item* items[3] = {new Item("x"), new Item("y"), new Item("z")};
  for (Item* item : items) list.AddTail(item);
  list.Remove(items[1]);
  EXPECT_EQ(items[1]->next, nullptr);
  EXPECT_EQ(items[1]->prev, nullptr);
  list.Remove(items[2]);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"x"}));
  delete a;
  delete items[1];
  delete items[2];
}

TEST_F(LockedListTest, CursorsFollowInsertsAndRemoves) {
  LockedList<Item> list;
  Item* a = new Item("a");
  Item* b = new Item("b");
  Item* c = new Item("c");
  list.AddTail(a);
  list.AddTail(b);
  list.AddTail(c);
  ListCursor* onB = list.AddCursor(b, 1);
  ListCursor* onA = list.AddCursor(a, 0);
  ListCursor* before = list.AddCursor(nullptr, -1);

  list.AddHead(new Item("h"));  // every cursor moves up, the one before the head too
  EXPECT_EQ(onB->index, 2);
  EXPECT_EQ(onA->index, 1);
  EXPECT_EQ(before->index, 0);
  before->index = -1;

  list.InsertBefore(new Item("p"), b);  // only cursors on b or after it
  EXPECT_EQ(onB->index, 3);
  EXPECT_EQ(onA->index, 1);
  EXPECT_EQ(before->index, -1);

  list.InsertAfter(new Item("q"), a);  // a's successor is p, which lies before b
  EXPECT_EQ(onB->index, 4);
  EXPECT_EQ(onA->index, 1);
  list.InsertAfter(new Item("t"), c);  // after the tail: AddTail, no cursor moves
  EXPECT_EQ(onB->index, 4);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"h", "a", "q", "p", "b", "c", "t"}));

  Item* h = list.head;
  list.Remove(h);  // lies before both cursors
  delete h;
  EXPECT_EQ(onB->index, 3);
  EXPECT_EQ(onA->index, 0);

  list.Remove(b);  // the cursor on b moves to its predecessor p
  delete b;
  EXPECT_EQ(onB->index, 2);
  EXPECT_EQ(static_cast<Item*>(onB->current)->name, "p");

  list.Remove(a);  // the first item: its cursor stands before the head
  delete a;
  EXPECT_EQ(onA->index, -1);
  EXPECT_EQ(onA->current, nullptr);
  EXPECT_EQ(onB->index, 1);

  list.RemoveAll();
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(onB->index, -1);
  EXPECT_EQ(onB->current, nullptr);
  EXPECT_NE(list.cursors, nullptr);  // records stay until the list ends
}

TEST_F(LockedListTest, RemoveAllOnAnEmptyListResetsCursors) {
  LockedList<Item> list;
  ListCursor* cursor = list.AddCursor(nullptr, 5);
  list.RemoveAll();
  EXPECT_EQ(cursor->index, -1);
}

TEST_F(LockedListTest, LockIsCreatedOnFirstUseAndIsRecursive) {
  LockedList<Item> list;
  EXPECT_FALSE(list.LockCreated());
  list.Lock();
  list.Lock();
  EXPECT_TRUE(list.LockCreated());
  list.Unlock();
  list.Unlock();
}

TEST_F(LockedListTest, DestructionReleasesItemsAndCursors) {
  auto* list = new LockedList<Item>;
  list->AddTail(new Item("a"));
  list->AddTail(new Item("b"));
  list->AddCursor(list->head, 0);
  delete list;  // leaks of cursor records show in the sanitizer build
  EXPECT_EQ(Item::live, 0);
}

}  // namespace
