// The instance commands against a running room: create, destroy, change, copy, set sprite and the
// simple moves.
#include "runner/Room/Room_InstanceCommands.h"
#include "runner/GameData/GameData_Format.h"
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

}  // namespace
