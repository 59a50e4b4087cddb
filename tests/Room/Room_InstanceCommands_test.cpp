// The instance commands against a running room: create, destroy, change, copy, set sprite and the
// simple moves.
#include "runner/Room/Room_InstanceCommands.h"

#include <algorithm>
#include <map>
#include <random>
#include <tuple>
#include <vector>

#include "runner/GameData/GameData_Format.h"
#include "runner/Room/Room_Activation.h"
#include "runner/Room/Room_Main.h"
#include "runner/Room/Room_Testing.h"
#include "tests/Instance/Instance_TestSupport.h"

namespace {

using gamedata::EV_CREATE;
using gamedata::EV_DESTROY;
using insttest::InstanceTest;
using objtest::Functions;

class InstanceCommands : public InstanceTest {
 protected:
  void SetUp() override {
    InstanceTest::SetUp();
    // obj 0: create traces 0, destroy traces 1; obj 1 (depth -3): create traces 2.
    Make(0, -1, {{EV_CREATE, 0, objtest::kCode0}, {EV_DESTROY, 0, objtest::kCode1}});
    Make(1, -1, {{EV_CREATE, 0, objtest::kCode2}})->depth = -3;
    Room_SetInstanceIdCounter(100000);
    const int32_t room = Room_Add();
    Room_Get(room)->width = 320;
    Room_Get(room)->height = 200;
    Room_Start(room, false);
    ASSERT_NE(Room_Current(), nullptr);
    objtest::g_trace.clear();
  }
  void TearDown() override {
    Room_FreeAll();
    InstanceTest::TearDown();
  }
};

TEST_F(InstanceCommands, CreateMakesARoomInstanceAndRunsItsCreateEvent) {
  CInstance* inst = Command_InstanceCreate(0, 16, 24);
  ASSERT_NE(inst, nullptr);
  EXPECT_EQ(inst->id, 100001);
  EXPECT_EQ(inst->create_performed, 1);
  EXPECT_EQ(Instance_TableFind(100001), inst);
  EXPECT_EQ(Room_Current()->active.head, inst);
  ASSERT_EQ(objtest::g_trace.size(), 1u);
  EXPECT_EQ(objtest::g_trace[0].self, inst);
  EXPECT_EQ(objtest::g_trace[0].other, inst);

  EXPECT_EQ(Command_InstanceCreate(42, 0, 0), nullptr);
  ASSERT_EQ(m_host.errorBoxes.size(), 1u);
  EXPECT_NE(m_host.errorBoxes[0].find("Creating instance for non-existing object: 42"), std::string::npos);
}

TEST_F(InstanceCommands, DestroyRunsTheDestroyEventOnce) {
  CInstance* inst = Command_InstanceCreate(0, 0, 0);
  objtest::g_trace.clear();
  Command_InstanceDestroy(inst);
  Command_InstanceDestroy(inst);
  EXPECT_EQ(Functions(), (std::vector<int>{1}));
  EXPECT_EQ(inst->marked_for_removal, 1);
  EXPECT_EQ(inst->destroy_started, 1);
  Room_Current()->RemoveDestroyed();
  EXPECT_EQ(Instance_TableFind(100001), nullptr);
}

TEST_F(InstanceCommands, ChangeRunsDestroyThenCreateAndDefersTheLists) {
  CInstance* inst = Command_InstanceCreate(0, 0, 0);
  objtest::g_trace.clear();
  Command_InstanceChange(inst, 0, true);  // its own object: nothing
  EXPECT_TRUE(objtest::g_trace.empty());
  Command_InstanceChange(inst, 1, true);
  EXPECT_EQ(Functions(), (std::vector<int>{1, 2}));
  EXPECT_EQ(inst->object_index, 1);
  EXPECT_EQ(Object_Get(0)->instances.count, 1);  // until the step applies the change
  Instance_ApplyObjectChanges();
  EXPECT_EQ(Object_Get(0)->instances.count, 0);
  EXPECT_EQ(Object_Get(1)->instances.count, 1);

  objtest::g_trace.clear();
  Command_InstanceChange(inst, 0, false);
  EXPECT_TRUE(objtest::g_trace.empty());
  EXPECT_EQ(inst->object_index, 0);
  Command_InstanceChange(inst, 99, true);
  EXPECT_EQ(inst->object_index, 0);
  ASSERT_EQ(m_host.errorBoxes.size(), 1u);
  EXPECT_NE(m_host.errorBoxes[0].find("Asking to change into non-existing object: 99"), std::string::npos);
}

TEST_F(InstanceCommands, CopyKeepsItsNewIdAndCopiesTheRest) {
  CInstance* self = Command_InstanceCreate(0, 5, 6);
  self->SetAlarm(2, 30);
  self->SetSpeed(4);
  objtest::g_trace.clear();
  CInstance* copy = RoomCommand_InstanceCopy(self, true);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->id, 100002);
  EXPECT_EQ(Instance_TableFind(100002), copy);
  EXPECT_EQ(copy->GetAlarm(2), 30);
  EXPECT_EQ(copy->speed, 4.0f);
  EXPECT_EQ(copy->create_performed, 1);
  EXPECT_EQ(Functions(), (std::vector<int>{0}));
  EXPECT_EQ(Object_Get(0)->instances.count, 2);  // once each
  EXPECT_EQ(Room_Current()->active.count, 2);
}

TEST_F(InstanceCommands, SetSpriteRefusesAMissingSprite) {
  CInstance* inst = Command_InstanceCreate(0, 0, 0);
  Command_InstanceSetSprite(inst, 1);
  EXPECT_EQ(inst->sprite_index, 1);
  Command_InstanceSetSprite(inst, 9);
  EXPECT_EQ(inst->sprite_index, 1);
  ASSERT_EQ(m_host.errorBoxes.size(), 1u);
  EXPECT_NE(m_host.errorBoxes[0].find("Setting instance to non-existing sprite: 9"), std::string::npos);
}

TEST_F(InstanceCommands, Moves) {
  CInstance* inst = Command_InstanceCreate(0, 24, 40);
  Command_MoveSnap(inst, 16, 16);
  EXPECT_EQ(inst->x, 32.0f);  // 1.5 rounds to 2
  EXPECT_EQ(inst->y, 32.0f);  // 2.5 rounds to 2
  inst->SetPosition(40, 7);
  Command_MoveSnap(inst, 16, 0);
  EXPECT_EQ(inst->x, 32.0f);
  EXPECT_EQ(inst->y, 7.0f);

  inst->SetSpriteIndex(0);  // 32 wide
  inst->SetHspeed(2);
  inst->SetPosition(320, 10);
  Command_MoveWrap(inst, true, true);
  EXPECT_EQ(inst->x, -32.0f);
  inst->SetHspeed(-2);
  inst->SetPosition(-1, 10);
  Command_MoveWrap(inst, false, true);
  EXPECT_EQ(inst->x, -1.0f);  // horizontal not asked
  Command_MoveWrap(inst, true, false);
  EXPECT_EQ(inst->x, 351.0f);

  CInstance* still = Command_InstanceCreate(0, 50, 60);
  Command_MoveTowardsPoint(still, 50, 60, 3);
  EXPECT_EQ(still->direction, 0.0f);
  EXPECT_EQ(still->hspeed, 3.0f);
  Command_MoveTowardsPoint(still, 50, 100, 2);
  EXPECT_EQ(still->direction, 270.0f);
  EXPECT_EQ(still->vspeed, 2.0f);
}

TEST(InstanceCommandMessage, NumbersFollowTheText) {
  EXPECT_STREQ(Command_MessageWithNumber("Unexisting room number: ", -2147483647 - 1),
               "Unexisting room number: -2147483648");
}

// A room of tens of thousands: object 1 descends from object 0, object 2 stands apart. Each instance's
// place in the room list follows from its depth and when it was last inserted (after every instance of
// equal depth), so the list must equal the survivors sorted by (depth, last insertion).
class CrowdedRoom : public InstanceTest {
 protected:
  void SetUp() override {
    InstanceTest::SetUp();
    Make(0);
    Make(1, 0);
    Make(2);
    Room_SetInstanceIdCounter(100000);
    Room_Start(Room_Add(), false);
    ASSERT_NE(Room_Current(), nullptr);
  }
  void TearDown() override {
    Room_FreeAll();
    InstanceTest::TearDown();
  }

  std::vector<CInstance*> Fill(int32_t n) {
    std::vector<CInstance*> made;
    for (int32_t i = 0; i < n; ++i) {
      made.push_back(Command_InstanceCreate(i % 3, 0, 0));
      m_inserted[made.back()] = m_clock++;
    }
    return made;
  }
  // Inserted into the room list now (in the order the step applies its queues).
  void Inserted(CInstance* q) { m_inserted[q] = m_clock++; }

  static std::vector<CInstance*> Walk(const SLinkedList<CInstance>& list) {
    std::vector<CInstance*> out;
    for (auto* n = list.first; n != nullptr; n = n->next) out.push_back(n->item);
    return out;
  }
  void ExpectRoomList(std::vector<CInstance*> survivors) {
    std::stable_sort(survivors.begin(), survivors.end(), [this](CInstance* a, CInstance* b) {
      return std::tuple(a->depth, m_inserted[a]) < std::tuple(b->depth, m_inserted[b]);
    });
    std::vector<CInstance*> listed;
    for (CInstance* q = Room_Current()->active.head; q != nullptr; q = q->next) listed.push_back(q);
    EXPECT_TRUE(listed == survivors) << listed.size() << " listed, " << survivors.size() << " expected";
  }

  std::map<CInstance*, int64_t> m_inserted;
  int64_t m_clock = 0;
};

// Destroying the newest 2,000 of 22,000 and some others, changing the object of some, then giving nearly
// all of them, every one at the default depth, a depth of their own: the room list, the objects' own and
// family lists (the event passes' and `with`'s orders) and the id table come out as defined.
TEST_F(CrowdedRoom, DestroyObjectAndDepthChangesAmongThousandsKeepEveryOrder) {
  std::vector<CInstance*> all = Fill(22000);
  std::mt19937 random(93);
  std::vector<bool> doomed(all.size(), false);
  for (size_t i = 20000; i < all.size(); ++i) doomed[i] = true;
  for (int32_t k = 0; k < 500; ++k) doomed[random() % 20000] = true;
  std::vector<CInstance*> survivors;
  std::vector<int32_t> doomedIds;
  for (size_t i = 0; i < all.size(); ++i) {
    if (doomed[i]) {
      doomedIds.push_back(all[i]->id);
      Command_InstanceDestroy(all[i]);
    } else {
      survivors.push_back(all[i]);
    }
  }
  all.clear();  // the destroyed go in the removal pass
  Room_Current()->RemoveDestroyed();

  // Object 1 to object 2 for every fifth survivor of object 1, in survivor order.
  std::vector<CInstance*> changed;
  for (size_t i = 0; i < survivors.size(); ++i) {
    if (survivors[i]->object_index == 1 && i % 5 == 0) changed.push_back(survivors[i]);
  }
  for (CInstance* q : changed) Command_InstanceChange(q, 2, false);
  Instance_ApplyObjectChanges();
  for (CInstance* q : changed) Inserted(q);
  // New depths for all but a few; the changed ones were queued first by their change.
  std::vector<CInstance*> depthQueue = changed;
  for (size_t i = 0; i < survivors.size(); ++i) {
    if (i % 97 == 0) continue;
    survivors[i]->SetDepth(static_cast<float>(static_cast<int32_t>(random() % 50) - 25));
    if (std::find(changed.begin(), changed.end(), survivors[i]) == changed.end()) depthQueue.push_back(survivors[i]);
  }
  Instance_ApplyDepthChanges();
  for (CInstance* q : depthQueue) Inserted(q);
  ExpectRoomList(survivors);

  std::vector<CInstance*> own[3], family0;
  for (CInstance* q : survivors) {
    if (std::find(changed.begin(), changed.end(), q) != changed.end()) continue;
    own[q->object_index].push_back(q);
    if (q->object_index != 2) family0.push_back(q);
  }
  own[2].insert(own[2].end(), changed.begin(), changed.end());
  for (int32_t o = 0; o < 3; ++o) EXPECT_TRUE(Walk(Object_Get(o)->instances) == own[o]) << o;
  EXPECT_TRUE(Walk(Object_Get(0)->familyInstances) == family0);
  EXPECT_TRUE(Walk(Object_Get(1)->familyInstances) == own[1]);
  for (CInstance* q : survivors) ASSERT_EQ(Instance_TableFind(q->id), q);
  for (int32_t id : doomedIds) ASSERT_EQ(Instance_TableFind(id), nullptr);
  EXPECT_EQ(Instance_Table().Count(), static_cast<int32_t>(survivors.size()));
}

// The end of a game of 25,000 instances, some deactivated and some with changes still queued: every one
// is freed and leaves its lists (the fixture's end finds no block left behind).
TEST_F(CrowdedRoom, GameEndFreesTensOfThousands) {
  std::vector<CInstance*> all = Fill(25000);
  for (size_t i = 0; i < all.size(); i += 7) Room_DeactivateObject(nullptr, nullptr, all[i]->id);
  Room_Current()->ApplyActivation();
  for (size_t i = 1; i < all.size(); i += 7) all[i]->SetDepth(-1);
  for (size_t i = 2; i < all.size(); i += 7) Command_InstanceChange(all[i], 2, false);
  Room_End(true);
  Room_FreeRunning();
  Instance_FreeAll();
  EXPECT_EQ(Instance_Table().Count(), 0);
  for (int32_t o = 0; o < 3; ++o) {
    EXPECT_EQ(Object_Get(o)->instances.count, 0);
    EXPECT_EQ(Object_Get(o)->familyInstances.count, 0);
  }
  EXPECT_EQ(Instance_State().depthChanges.Count() + Instance_State().pendingObjectChanges.Count() +
                Instance_State().pendingActivations.Count(),
            0);
}

}  // namespace
