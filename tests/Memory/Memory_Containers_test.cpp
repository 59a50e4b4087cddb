#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "runner/Memory/Memory_Array.h"
#include "runner/Memory/Memory_Hash.h"
#include "runner/Memory/Memory_LinkedList.h"
#include "runner/Memory/Memory_List.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/Memory/Memory_Testing.h"

namespace {

// Counts destructor runs, so the delete modes can be told apart.
struct Tracked : SLinkedListItem<Tracked> {
  static inline int destroyed = 0;
  int id;
  explicit Tracked(int i) : id(i) {}
  ~Tracked() { ++destroyed; }
};

}  // namespace

template <>
SLinkedListNode<Tracked>*& MemoryLinkedList_Chain<Tracked>(Tracked* item) {
  return item->listNodes;
}

namespace {

class Containers : public ::testing::Test {
 protected:
  void SetUp() override { Tracked::destroyed = 0; }
  // Every container gives all its storage back: nothing of the manager's may stay live.
  void TearDown() override { EXPECT_EQ(MemoryManager_BlocksInUse(), blocks0); }
  int64_t blocks0 = MemoryManager_BlocksInUse();
};

// ---- Hash ----

template <typename T>
std::vector<int32_t> WalkKeys(const Hash<T>& h, std::vector<int32_t>* bucketsSeen = nullptr) {
  std::vector<int32_t> keys;
  typename Hash<T>::Iterator it;
  for (h.First(&it); it.node != nullptr; h.Next(&it)) {
    keys.push_back(it.node->key);
    if (bucketsSeen != nullptr) bucketsSeen->push_back(it.bucket);
  }
  EXPECT_EQ(it.bucket, -1);
  return keys;
}

// The chain of a bucket read backwards through the previous links.
template <typename T>
std::vector<int32_t> ChainBackwards(const Hash<T>& h, int32_t key) {
  std::vector<int32_t> keys;
  for (auto* n = h.BucketOf(key).last; n != nullptr; n = n->previous) keys.insert(keys.begin(), n->key);
  return keys;
}

TEST_F(Containers, HashWalksBucketsInOrderAndChainsInInsertionOrder) {
  Hash<Tracked> h(8);
  EXPECT_EQ(h.mask, 7);
  std::vector<Tracked> values;
  values.reserve(8);
  const int32_t keys[] = {9, 1, 3, 17, 2, -1, 25, 7};
  for (int32_t k : keys) h.Insert(k, &values.emplace_back(k));
  EXPECT_EQ(h.Count(), 8);

  std::vector<int32_t> buckets;
  // Bucket 1: 9, 1, 17, 25; bucket 2: 2; bucket 3: 3; bucket 7: -1, 7 (a negative key masks too).
  EXPECT_EQ(WalkKeys(h, &buckets), (std::vector<int32_t>{9, 1, 17, 25, 2, 3, -1, 7}));
  EXPECT_EQ(buckets, (std::vector<int32_t>{1, 1, 1, 1, 2, 3, 7, 7}));

  // The iterator hands out the values themselves.
  Hash<Tracked>::Iterator it;
  Tracked* v = h.First(&it);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->id, 9);
  EXPECT_EQ(h.Next(&it)->id, 1);
  h.Clear(HASH_KEEP);
  EXPECT_EQ(Tracked::destroyed, 0);
}

TEST_F(Containers, HashWalkOfAnEmptyTableEndsAtOnce) {
  Hash<Tracked> h(16);
  Hash<Tracked>::Iterator it;
  it.bucket = 5;
  EXPECT_EQ(h.First(&it), nullptr);
  EXPECT_EQ(it.bucket, -1);
  EXPECT_EQ(it.node, nullptr);
  EXPECT_EQ(h.Next(&it), nullptr);  // past the end stays at the end
  EXPECT_EQ(it.bucket, -1);
}

TEST_F(Containers, HashBucketCountIsAPowerOfTwo) {
  const std::pair<int32_t, int32_t> cases[] = {{1, 0}, {2, 1}, {100, 127}, {128, 127}, {512, 511}, {0, 0}, {-4, 0}};
  for (auto [requested, mask] : cases) {
    Hash<int> h(requested);
    EXPECT_EQ(h.mask, mask) << requested;
    EXPECT_EQ(MemoryManager_GetSize(h.buckets), sizeof(Hash<int>::Bucket) * (mask + 1));
  }
}

TEST_F(Containers, HashDuplicateKeysFirstWinsAndDeleteRemovesOne) {
  Hash<Tracked> h(4);
  Tracked a(1), b(2), c(3);
  h.Insert(5, &a);
  h.Insert(1, &c);  // same bucket, other key, between the two duplicates
  h.Insert(5, &b);
  EXPECT_EQ(h.Find(5), &a);
  EXPECT_TRUE(h.Delete(5, HASH_KEEP));
  EXPECT_EQ(h.Find(5), &b);
  EXPECT_EQ(h.Count(), 2);
  EXPECT_EQ(ChainBackwards(h, 5), (std::vector<int32_t>{1, 5}));
  EXPECT_TRUE(h.Delete(5, HASH_KEEP));
  EXPECT_FALSE(h.Delete(5, HASH_KEEP));
  EXPECT_EQ(h.Find(5), nullptr);
  EXPECT_EQ(h.Find(1), &c);
  EXPECT_EQ(h.Count(), 1);
  EXPECT_EQ(Tracked::destroyed, 0);
}

TEST_F(Containers, HashDeleteKeepsTheChainLinkedBothWays) {
  // Keys 0, 4, 8 share bucket 0 of four; remove each position in turn.
  const std::pair<int32_t, std::vector<int32_t>> cases[] = {{0, {4, 8}}, {4, {0, 8}}, {8, {0, 4}}, {12, {0, 4, 8}}};
  int value = 0;
  for (const auto& [removed, rest] : cases) {
    SCOPED_TRACE(removed);
    Hash<int> h(4);
    for (int32_t k : {0, 4, 8}) h.Insert(k, &value);
    EXPECT_EQ(h.Delete(removed, HASH_KEEP), removed != 12);
    EXPECT_EQ(WalkKeys(h), rest);
    EXPECT_EQ(ChainBackwards(h, 0), rest);
    h.Insert(16, &value);  // the tail is still right after the removal
    EXPECT_EQ(WalkKeys(h).back(), 16);
  }
}

TEST_F(Containers, HashDeleteModesDisposeOfTheValue) {
  Hash<Tracked> h(16);
  Tracked kept(0);
  h.Insert(1, &kept);
  h.Insert(2, new Tracked(2));
  auto* block = static_cast<Tracked*>(MEM_ALLOC(sizeof(Tracked)));
  h.Insert(3, block);
  const int64_t blocks = MemoryManager_BlocksInUse();

  EXPECT_TRUE(h.Delete(1, HASH_KEEP));
  EXPECT_EQ(Tracked::destroyed, 0);
  EXPECT_TRUE(h.Delete(2, HASH_DELETE));
  EXPECT_EQ(Tracked::destroyed, 1);
  EXPECT_TRUE(h.Delete(3, HASH_FREE));  // freed, not destroyed
  EXPECT_EQ(Tracked::destroyed, 1);
  EXPECT_EQ(MemoryManager_BlocksInUse(), blocks - 4);  // three nodes and the block
  EXPECT_EQ(h.Count(), 0);
}

TEST_F(Containers, HashClearDisposesOfEveryValueAndLeavesAUsableTable) {
  Hash<Tracked> h(512);
  for (int32_t id = 100000; id < 102000; ++id) h.Insert(id, new Tracked(id));
  EXPECT_EQ(h.Find(101234)->id, 101234);
  h.Clear(HASH_DELETE);
  EXPECT_EQ(Tracked::destroyed, 2000);
  EXPECT_EQ(h.Count(), 0);
  EXPECT_EQ(h.Find(101234), nullptr);
  EXPECT_TRUE(WalkKeys(h).empty());

  auto* block = static_cast<Tracked*>(MEM_ALLOC(sizeof(Tracked)));
  h.Insert(7, block);
  EXPECT_EQ(h.Find(7), block);
  h.Clear(HASH_FREE);
  EXPECT_EQ(Tracked::destroyed, 2000);
}

// Clear stops once it has removed as many entries as the table holds: entries left only in the last
// bucket, after deletes elsewhere, and a chain of several there, are still all disposed of and unlinked.
TEST_F(Containers, HashClearReachesTheLastBucketAfterDeletes) {
  Hash<Tracked> h(8);
  h.Insert(0, new Tracked(0));
  h.Insert(7, new Tracked(7));
  h.Insert(15, new Tracked(15));
  h.Insert(3, new Tracked(3));
  EXPECT_TRUE(h.Delete(0, HASH_DELETE));
  EXPECT_TRUE(h.Delete(3, HASH_DELETE));
  h.Clear(HASH_DELETE);
  EXPECT_EQ(Tracked::destroyed, 4);
  EXPECT_EQ(h.BucketOf(7).first, nullptr);
  EXPECT_EQ(h.BucketOf(7).last, nullptr);
  EXPECT_TRUE(WalkKeys(h).empty());
  h.Insert(7, new Tracked(70));
  EXPECT_EQ(h.Find(7)->id, 70);
  h.Clear(HASH_DELETE);
}

TEST_F(Containers, HashWalkSurvivesDeletingTheEntryJustLeft) {
  Hash<Tracked> h(4);
  for (int32_t k = 0; k < 12; ++k) h.Insert(k, new Tracked(k));
  Hash<Tracked>::Iterator it;
  for (Tracked* v = h.First(&it); v != nullptr;) {
    const int32_t key = it.node->key;
    v = h.Next(&it);
    if (key % 2 == 0) h.Delete(key, HASH_DELETE);
  }
  EXPECT_EQ(Tracked::destroyed, 6);
  EXPECT_EQ(WalkKeys(h), (std::vector<int32_t>{1, 5, 9, 3, 7, 11}));
  h.Clear(HASH_DELETE);
}

// ---- List ----

TEST_F(Containers, ListAddUniqueReturnsTheExistingPosition) {
  List list;
  EXPECT_EQ(list.capacity, 32);
  EXPECT_EQ(list.count, 0);
  int a, b, c;
  EXPECT_EQ(list.AddUnique(&a), 0);
  EXPECT_EQ(list.AddUnique(&b), 1);
  EXPECT_EQ(list.AddUnique(&c), 2);
  EXPECT_EQ(list.AddUnique(&c), 2);
  EXPECT_EQ(list.AddUnique(&a), 0);
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list[2], &c);

  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.capacity, 32);
  EXPECT_EQ(list.AddUnique(&c), 0);  // the old entries no longer count
}

TEST_F(Containers, ListDoublesWhenFullAndKeepsItsItems) {
  std::vector<int> things(70);
  List list;
  for (int i = 0; i < 32; ++i) ASSERT_EQ(list.AddUnique(&things[i]), i);
  EXPECT_EQ(list.capacity, 32);
  // A full list doubles before looking, even when the item is already there.
  EXPECT_EQ(list.AddUnique(&things[5]), 5);
  EXPECT_EQ(list.capacity, 64);
  EXPECT_EQ(list.Count(), 32);
  for (int i = 32; i < 70; ++i) ASSERT_EQ(list.AddUnique(&things[i]), i);
  EXPECT_EQ(list.capacity, 128);
  for (int i = 0; i < 70; ++i) ASSERT_EQ(list[i], &things[i]);
  EXPECT_GE(MemoryManager_GetSize(list.items), sizeof(void*) * 128);
}

TEST_F(Containers, ListWithNoCapacityStillGrows) {
  List list(0);
  int a, b, c;
  EXPECT_EQ(list.AddUnique(&a), 0);
  EXPECT_EQ(list.AddUnique(&b), 1);
  EXPECT_EQ(list.AddUnique(&c), 2);
  EXPECT_EQ(list.capacity, 4);
}

// A growing table doubles past one entry per bucket; each chain keeps its insertion order, so among
// duplicates the first inserted still answers, and a walk sees every entry once.
TEST_F(Containers, HashThatGrowsKeepsEveryChainInInsertionOrder) {
  Hash<Tracked> grown(4, true);
  Hash<Tracked> fixed(4);
  std::vector<Tracked> values;
  values.reserve(2000);
  for (int32_t i = 0; i < 1000; ++i) {
    const int32_t key = (i * 7919) % 1500 - 200;  // negative keys and repeats among them
    Tracked* v = &values.emplace_back(i);
    grown.Insert(key, v);
    fixed.Insert(key, v);
  }
  EXPECT_EQ(grown.mask, 1023);
  EXPECT_EQ(fixed.mask, 3);
  EXPECT_EQ(MemoryManager_GetSize(grown.buckets), sizeof(Hash<Tracked>::Bucket) * 1024);
  for (int32_t key = -300; key < 1400; ++key) {
    SCOPED_TRACE(key);
    ASSERT_EQ(grown.Find(key), fixed.Find(key));
    std::vector<int32_t> forwards;
    for (auto* n = grown.BucketOf(key).first; n != nullptr; n = n->next) forwards.push_back(n->key);
    EXPECT_EQ(ChainBackwards(grown, key), forwards);
  }
  std::vector<int32_t> walked = WalkKeys(grown);
  EXPECT_EQ(walked.size(), 1000u);
  // Deleting takes the first of the repeats, as in the table that never grew.
  for (int32_t key : {-200, 0, 1299}) {
    ASSERT_EQ(grown.Delete(key, HASH_KEEP), fixed.Delete(key, HASH_KEEP));
    EXPECT_EQ(grown.Find(key), fixed.Find(key));
  }
  grown.Clear(HASH_KEEP);
  fixed.Clear(HASH_KEEP);
  EXPECT_EQ(Tracked::destroyed, 0);
}

// ---- SLinkedList ----

std::vector<int> Items(const SLinkedList<Tracked>& list) {
  std::vector<int> forward, backward;
  for (auto* n = list.first; n != nullptr; n = n->next) forward.push_back(n->item->id);
  for (auto* n = list.last; n != nullptr; n = n->previous) backward.insert(backward.begin(), n->item->id);
  EXPECT_EQ(forward, backward);
  EXPECT_EQ(static_cast<int32_t>(forward.size()), list.count);
  return forward;
}

TEST_F(Containers, LinkedListAppendsAtTheTailAndRemovesAnywhere) {
  Tracked t[4] = {Tracked(0), Tracked(1), Tracked(2), Tracked(3)};
  Tracked other(9);
  const std::pair<Tracked*, std::vector<int>> cases[] = {
      {&t[0], {1, 2, 3}}, {&t[1], {0, 2, 3}}, {&t[3], {0, 1, 2}}, {&other, {0, 1, 2, 3}}};
  for (const auto& [removed, rest] : cases) {
    SCOPED_TRACE(removed->id);
    SLinkedList<Tracked> list;
    for (Tracked& x : t) list.Add(&x);
    EXPECT_EQ(Items(list), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(list.Remove(removed), removed != &other);
    EXPECT_EQ(Items(list), rest);
    list.Add(&other);
    EXPECT_EQ(list.last->item, &other);
  }
  EXPECT_EQ(Tracked::destroyed, 0);
}

TEST_F(Containers, LinkedListRemovesTheFirstOfRepeatsAndEmptiesCleanly) {
  Tracked a(1), b(2);
  SLinkedList<Tracked> list;
  list.Add(&a);
  list.Add(&b);
  list.Add(&a);
  EXPECT_TRUE(list.Remove(&a));
  EXPECT_EQ(Items(list), (std::vector<int>{2, 1}));

  // A walk that removes as it goes takes the next node first.
  for (auto* n = list.first; n != nullptr;) {
    auto* next = n->next;
    list.RemoveNode(n);
    n = next;
  }
  EXPECT_EQ(list.first, nullptr);
  EXPECT_EQ(list.last, nullptr);
  EXPECT_EQ(list.count, 0);
  EXPECT_FALSE(list.Remove(&a));
  list.Add(&b);
  EXPECT_EQ(Items(list), (std::vector<int>{2}));
}

// An item in several lists (an instance in its object's list and the family lists above it) leaves the
// one it is removed from, however long that list is, and the others keep it; an item that goes while
// still listed takes its nodes with it, and a list that goes first leaves the item's chain clean.
TEST_F(Containers, LinkedListItemsLeaveOneListOrAllOfThem) {
  std::vector<Tracked> crowd;
  crowd.reserve(1000);
  auto own = std::make_unique<SLinkedList<Tracked>>();
  SLinkedList<Tracked> family, elders;
  for (int i = 0; i < 1000; ++i) {
    Tracked* t = &crowd.emplace_back(i);
    if (i % 2 == 0) own->Add(t);
    family.Add(t);
    if (i % 3 == 0) elders.Add(t);
  }
  EXPECT_TRUE(family.Remove(&crowd[998]));
  EXPECT_FALSE(family.Remove(&crowd[998]));
  EXPECT_FALSE(own->Remove(&crowd[999]));  // never in it
  EXPECT_EQ(own->last->item, &crowd[998]);
  EXPECT_EQ(elders.last->item, &crowd[999]);
  EXPECT_EQ(family.count, 999);
  {
    Tracked passing(5000);
    family.Add(&passing);
    elders.Add(&passing);
    own->Add(&passing);
  }  // gone while listed
  EXPECT_EQ(Items(family).back(), 999);
  EXPECT_EQ(Items(elders).back(), 999);
  EXPECT_EQ(Items(*own).back(), 998);
  own.reset();  // the list goes first
  for (Tracked& t : crowd) EXPECT_EQ(elders.Remove(&t), t.id % 3 == 0) << t.id;
  EXPECT_EQ(elders.count, 0);
  family.Clear();
  EXPECT_EQ(family.first, nullptr);
  for (Tracked& t : crowd) EXPECT_EQ(t.listNodes, nullptr) << t.id;
}

// ---- Arrays ----

struct Rec {
  int32_t a;
  double b;
};

TEST_F(Containers, StructureArrayGrowthIsZeroFilledEvenAfterAShrink) {
  cARRAY_STRUCTURE<Rec> arr;
  EXPECT_EQ(arr.count, 0);
  EXPECT_EQ(arr.items, nullptr);
  arr.SetLength(3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(arr[i].a, 0);
    arr[i] = Rec{i + 1, i + 0.5};
  }
  arr.SetLength(5);
  EXPECT_EQ(arr[2].a, 3);
  EXPECT_EQ(arr[2].b, 2.5);
  EXPECT_EQ(arr[3].a, 0);
  EXPECT_EQ(arr[4].b, 0.0);

  // The storage keeps its size on a shrink; the records it held must not come back.
  arr.SetLength(1);
  EXPECT_EQ(arr.Length(), 1);
  arr.SetLength(5);
  EXPECT_EQ(arr[0].a, 1);
  for (int i = 1; i < 5; ++i) EXPECT_EQ(arr[i].a, 0) << i;

  arr.SetLength(0);
  EXPECT_EQ(arr.items, nullptr);
  EXPECT_EQ(arr.count, 0);
  arr.SetLength(2);
  arr.SetLength(-1);  // as 0
  EXPECT_EQ(arr.items, nullptr);
}

TEST_F(Containers, ClassArrayLengthZeroDeletesItsElements) {
  cARRAY_CLASS<Tracked> arr;
  arr.SetLength(4);
  arr[0] = new Tracked(0);
  arr[2] = new Tracked(2);  // 1 and 3 stay empty
  arr.SetLength(0);
  EXPECT_EQ(Tracked::destroyed, 2);
  EXPECT_EQ(arr.items, nullptr);

  // A shrink leaves the dropped element to the caller and a regrowth does not hand it back.
  arr.SetLength(2);
  Tracked* dropped = arr[1] = new Tracked(1);
  arr.SetLength(1);
  arr.SetLength(2);
  EXPECT_EQ(arr[1], nullptr);
  EXPECT_EQ(Tracked::destroyed, 2);
  delete dropped;
}

TEST_F(Containers, NoDeleteArrayLeavesItsElements) {
  Tracked a(1), b(2);
  {
    cARRAY_CLASS_NO_DELETE<Tracked> arr;
    arr.SetLength(2);
    arr[0] = &a;
    arr[1] = &b;
    arr.SetLength(0);
    arr.SetLength(1);
    arr[0] = &a;
  }
  EXPECT_EQ(Tracked::destroyed, 0);
}

TEST_F(Containers, MemoryArrayFreesOnlyTheManagersBlocks) {
  static const char literal[] = "literal";
  void* foreign = std::malloc(8);
  cARRAY_MEMORY arr;
  arr.SetLength(4);
  arr[0] = MEM_ALLOC(10);
  arr[1] = const_cast<char*>(literal);
  arr[2] = foreign;
  arr[3] = nullptr;
  const int64_t blocks = MemoryManager_BlocksInUse();
  arr.SetLength(0);
  EXPECT_EQ(MemoryManager_BlocksInUse(), blocks - 2);  // the text and the item storage
  std::free(foreign);  // still ours: a second free here would be caught by the sanitizer
}

TEST_F(Containers, ArrayDestructorsReleaseWhatTheirKindOwns) {
  {
    cARRAY_CLASS<Tracked> objects;
    objects.SetLength(3);
    objects[1] = new Tracked(1);
    cARRAY_MEMORY texts;
    texts.SetLength(2);
    texts[0] = MEM_ALLOC(32);
    cARRAY_STRUCTURE<uint8_t> bytes;
    bytes.SetLength(100);

    // A move hands over the storage; the emptied source releases nothing.
    cARRAY_CLASS<Tracked> moved(std::move(objects));
    EXPECT_EQ(objects.items, nullptr);
    EXPECT_EQ(moved[1]->id, 1);
  }
  EXPECT_EQ(Tracked::destroyed, 1);
  // The fixture checks that every block came back.
}

}  // namespace
