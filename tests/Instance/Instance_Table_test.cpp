// The id table, the room's depth-ordered list and the deferred-change queues.
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "tests/Instance/Instance_TestSupport.h"

namespace {

using insttest::InstanceTest;

TEST_F(InstanceTest, TheIdTableFindsDeletesAndFreesByMode) {
  Make(0);
  CInstanceHash table(512);
  auto* a = new CInstance(0, 0, 100001, 0, true);
  auto* b = new CInstance(0, 0, 100001 + 512, 0, true);  // same bucket
  auto* c = new CInstance(0, 0, 100002, 0, true);
  for (CInstance* i : {a, b, c}) table.Insert(i->id, i);
  EXPECT_EQ(table.Count(), 3);
  EXPECT_EQ(table.Find(100001), a);
  EXPECT_EQ(table.Find(100001 + 512), b);
  EXPECT_EQ(table.Find(5), nullptr);

  // The walk goes bucket by bucket, each chain in insertion order.
  std::vector<CInstance*> walked;
  HashIterator<CInstance> it;
  for (CInstance* i = table.First(&it); i != nullptr; i = table.Next(&it)) walked.push_back(i);
  EXPECT_EQ(walked, (std::vector<CInstance*>{a, b, c}));

  EXPECT_TRUE(table.Delete(100001, HASH_KEEP));  // unlinked, still ours
  EXPECT_FALSE(table.Delete(100001, HASH_KEEP));
  EXPECT_EQ(table.Find(100001 + 512), b);
  EXPECT_TRUE(table.Delete(100001 + 512, HASH_DELETE));  // freed: leaves its object's lists
  EXPECT_EQ(Object_Get(0)->instances.count, 2);
  table.Clear(HASH_DELETE);
  EXPECT_EQ(table.Count(), 0);
  EXPECT_EQ(Object_Get(0)->instances.count, 1);
  a->Free();
  delete a;
}

TEST_F(InstanceTest, FreeAllEmptiesTheGlobalTable) {
  Make(0);
  for (int32_t id = 100001; id < 100001 + 1100; ++id) {
    Instance_Table().Insert(id, new CInstance(0, 0, id, 0, true));
  }
  EXPECT_EQ(Instance_TableFind(100500)->id, 100500);
  EXPECT_EQ(Instance_TableFind(-1), nullptr);
  // An id changed after insertion does not trip the walk.
  Instance_TableFind(100001)->id = 7;
  Instance_FreeAll();
  EXPECT_EQ(Instance_Table().Count(), 0);
  EXPECT_EQ(Instance_TableFind(100500), nullptr);
  EXPECT_EQ(Object_Get(0)->instances.count, 0);
}

class InstanceListTest : public InstanceTest {
 protected:
  CInstance* At(float depth, int32_t id) {
    CInstance* i = New(-1, 0, 0, id, false);
    i->depth = depth;
    list.InsertByDepth(i);
    return i;
  }
  std::vector<int32_t> Ids() const {
    std::vector<int32_t> out;
    for (CInstance* i = list.head; i != nullptr; i = i->next) out.push_back(i->id);
    // The backward links agree.
    std::vector<int32_t> back;
    for (CInstance* i = list.tail; i != nullptr; i = i->prev) back.insert(back.begin(), i->id);
    EXPECT_EQ(out, back);
    EXPECT_EQ(static_cast<int32_t>(out.size()), list.count);
    return out;
  }
  void TearDown() override {
    list.Clear();
    InstanceTest::TearDown();
  }
  CInstanceList list;
};

TEST_F(InstanceListTest, InsertionIsByAscendingDepthAndStableForEqualDepths) {
  At(0, 1);
  At(-10, 2);
  At(0, 3);
  At(5, 4);
  At(-10, 5);
  At(100, 6);
  EXPECT_EQ(Ids(), (std::vector<int32_t>{2, 5, 1, 3, 4, 6}));
}

TEST_F(InstanceListTest, RemoveFixesHeadTailAndCount) {
  CInstance* a = At(1, 1);
  CInstance* b = At(2, 2);
  CInstance* c = At(3, 3);
  list.Remove(b);
  EXPECT_EQ(Ids(), (std::vector<int32_t>{1, 3}));
  list.Remove(a);
  EXPECT_EQ(Ids(), (std::vector<int32_t>{3}));
  CInstance* stranger = New(-1, 0, 0, 9, false);
  list.Remove(stranger);  // not in the list: nothing happens
  EXPECT_EQ(Ids(), (std::vector<int32_t>{3}));
  CInstanceList other;
  other.InsertByDepth(stranger);  // linked, but into another list: still a stranger here
  list.Remove(stranger);
  EXPECT_EQ(Ids(), (std::vector<int32_t>{3}));
  EXPECT_TRUE(other.Contains(stranger));
  EXPECT_FALSE(list.Contains(stranger));
  other.Clear();
  list.Remove(c);
  EXPECT_EQ(Ids(), (std::vector<int32_t>{}));
  EXPECT_EQ(list.head, nullptr);
  EXPECT_EQ(list.tail, nullptr);
  // The list depth is the one inserted under, until the next insertion.
  At(4, 4)->depth = -50;
  EXPECT_EQ(list.head->list_depth, 4.0f);
}

TEST_F(InstanceListTest, AListLinkedByHandOrHoldingNaNStillInsertsLikeTheWalkFromTheHead) {
  At(1, 1);
  CInstance* appended = New(-1, 0, 0, 2, false);  // linked at the tail by hand, out of order
  appended->list_depth = -5;
  appended->prev = list.tail;
  list.tail->next = appended;
  list.tail = appended;
  ++list.count;
  At(0, 3);  // before the first deeper one: the head
  At(-1, 4);
  EXPECT_EQ(Ids(), (std::vector<int32_t>{4, 3, 1, 2}));
  list.Clear();

  At(1, 5);
  At(std::nanf(""), 6);  // never before anything: the tail
  At(2, 7);              // the NaN is never deeper: after it
  EXPECT_EQ(Ids(), (std::vector<int32_t>{5, 6, 7}));
  list.Remove(list.head->next);
  At(1.5f, 8);
  EXPECT_EQ(Ids(), (std::vector<int32_t>{5, 8, 7}));
}

// The list against the walk that defines it (from the head to the first deeper instance), through
// thousands of insertions and removals at a few repeated depths: the first, last and middle of a run of
// equal depths, -0 beside 0, and, part way through, a NaN depth or an appended instance after which the
// list must still insert where the walk would until it is emptied.
TEST_F(InstanceListTest, OrderMatchesTheWalkThroughInsertionsAndRemovals) {
  enum class Spoil { None, NaN, Append };
  for (Spoil spoil : {Spoil::None, Spoil::NaN, Spoil::Append}) {
    SCOPED_TRACE(static_cast<int>(spoil));
    std::mt19937 random(static_cast<uint32_t>(spoil) + 11);
    const float depths[] = {-5.0f, 0.0f, -0.0f, 3.5f, 3.5f, 1000.0f, -1e30f};
    std::vector<CInstance*> model;  // in list order
    auto insert = [&](CInstance* q, float depth) {
      q->depth = depth;
      auto at = model.begin();
      while (at != model.end() && !((*at)->list_depth > depth)) ++at;
      model.insert(at, q);
      list.InsertByDepth(q);
    };
    int32_t id = 1;
    for (int32_t step = 0; step < 4000; ++step) {
      if (step == 2000 && spoil == Spoil::NaN) insert(New(-1, 0, 0, id++, false), std::nanf(""));
      if (step == 2000 && spoil == Spoil::Append) {
        CInstance* q = New(-1, 0, 0, id++, false);
        q->list_depth = -100.0f;
        model.push_back(q);
        list.Append(q);
      }
      if (model.empty() || random() % 5 < 3) {
        insert(New(-1, 0, 0, id++, false), depths[random() % std::size(depths)]);
      } else {
        const auto at = model.begin() + static_cast<std::ptrdiff_t>(random() % model.size());
        CInstance* q = *at;
        model.erase(at);
        list.Remove(q);
        if (random() % 2 == 0) insert(q, depths[random() % std::size(depths)]);  // moved to a new depth
      }
    }
    std::vector<int32_t> expected;
    for (CInstance* q : model) expected.push_back(q->id);
    ASSERT_EQ(Ids(), expected);
    // Emptied one by one from the middle outwards, then filled again: back to the fast path.
    while (!model.empty()) {
      const auto at = model.begin() + static_cast<std::ptrdiff_t>(model.size() / 2);
      list.Remove(*at);
      model.erase(at);
    }
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.head, nullptr);
    insert(New(-1, 0, 0, id++, false), 2.0f);
    insert(New(-1, 0, 0, id++, false), 1.0f);
    insert(New(-1, 0, 0, id++, false), 2.0f);
    EXPECT_EQ(Ids(), (std::vector<int32_t>{id - 2, id - 3, id - 1}));
    list.Clear();
  }
}

// Each instance at most once, in the order first added; taking one out leaves the others in order
// (walkers skip its slot), and an instance added again goes to the end. A slot number left in an
// instance from an earlier filling never makes it look queued.
TEST_F(InstanceTest, DeferredQueuesHoldEachInstanceOnceInOrder) {
  CInstanceQueue queue(INSTANCE_QUEUE_DEPTH_CHANGES);
  CInstanceQueue other(INSTANCE_QUEUE_ACTIVATIONS);
  CInstance* a = New(-1, 0, 0, 1, false);
  CInstance* b = New(-1, 0, 0, 2, false);
  CInstance* c = New(-1, 0, 0, 3, false);
  auto walk = [&queue] {
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < queue.Slots(); ++i) {
      if (queue[i] != nullptr) ids.push_back(queue[i]->id);
    }
    EXPECT_EQ(static_cast<int32_t>(ids.size()), queue.Count());
    return ids;
  };
  for (CInstance* q : {a, b, c, b, a}) queue.AddUnique(q);
  other.AddUnique(b);
  EXPECT_EQ(walk(), (std::vector<int32_t>{1, 2, 3}));
  queue.Remove(b);
  queue.Remove(b);
  EXPECT_FALSE(queue.Holds(b));
  EXPECT_TRUE(other.Holds(b));  // each queue keeps its own slot
  EXPECT_EQ(walk(), (std::vector<int32_t>{1, 3}));
  queue.AddUnique(b);
  EXPECT_EQ(walk(), (std::vector<int32_t>{1, 3, 2}));
  queue.KeepIf([](CInstance* q) { return q->id != 1; });
  EXPECT_EQ(walk(), (std::vector<int32_t>{3, 2}));
  EXPECT_FALSE(queue.Holds(a));
  queue.AddUnique(a);
  EXPECT_EQ(walk(), (std::vector<int32_t>{3, 2, 1}));
  for (CInstance* q : {a, b, c}) queue.Remove(q);
  EXPECT_EQ(queue.Slots(), 0);
  queue.AddUnique(c);  // slot 0, which a and b also remember
  EXPECT_FALSE(queue.Holds(a));
  EXPECT_FALSE(queue.Holds(b));
  queue.Clear();
  EXPECT_FALSE(queue.Holds(c));
  EXPECT_EQ(walk(), (std::vector<int32_t>{}));
}

}  // namespace
