// The id table and the room's depth-ordered list.
#include <cmath>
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

}  // namespace
