// Physics through whole rooms: bodies made for placed instances, a persistent body carried from world to
// world, a kept room's world, a duplicated room, and the frame's step (run under the sanitizers too).
#include <gtest/gtest.h>

#include "runner/Instance/Instance_Table.h"
#include "runner/Physics/Physics_Internal.h"
#include "runner/Physics/Physics_Main.h"
#include "runner/Physics/Physics_State.h"
#include "tests/support/RoomTestSupport.h"

namespace {

using namespace roomtest;

class PhysicsRooms : public RoomTest {
 protected:
  void SetUp() override {
    RoomTest::SetUp();
    Physics_ResetState();
  }
  void TearDown() override {
    RoomTest::TearDown();
    Physics_ResetState();
  }
  void LoadGame() {
    using namespace gamedata;
    Writer w;
    w.SetCodeCount(kCodeCount);
    SpriteDef sprite;
    sprite.name = "spr";
    sprite.width = sprite.height = 16;
    w.AddSprite(sprite);
    PhysicsDef box;
    box.enabled = true;
    box.shape = 1;
    box.density = 1.0f;
    box.points = {{0, 0}, {16, 0}, {16, 16}, {0, 16}};
    ObjectDef a;
    a.name = "obj_a";
    a.sprite = 0;
    a.physics = box;
    a.events = {{EV_CREATE, 0, kCreateA}};
    w.AddObject(a);
    ObjectDef p;
    p.name = "obj_p";
    p.sprite = 0;
    p.persistent = true;
    p.physics = box;
    w.AddObject(p);
    gamedata::RoomDef r0;
    r0.physicsWorld = true;
    r0.instances = {Placed(0, 100001), Placed(1, 100003)};
    r0.instances[0].x = 100;
    r0.instances[1].x = 200;
    w.AddRoom(r0);
    gamedata::RoomDef r1 = r0;
    r1.persistent = true;
    r1.instances = {Placed(0, 100010), Placed(1, 100003)};
    w.AddRoom(r1);
    Load(w);
  }
};

TEST_F(PhysicsRooms, BodiesFollowTheirInstancesFromRoomToRoom) {
  LoadGame();
  Room_Start(0, true);
  CPhysicsWorld* first = Room_Current()->physicsWorld;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->world.GetBodyCount(), 2);
  CInstance* a = Instance_TableFind(100001);
  ASSERT_NE(a->physics_object, nullptr);
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(Physics_StepCurrentRoom(false));
  EXPECT_GT(a->y, 0.5f);  // fell under gravity (0, 10)
  EXPECT_EQ(a->physics_object->fixtureCount, 1);

  Room_Change(1);  // the persistent instance goes with its new body; room 0's world is freed
  CPhysicsWorld* second = Room_Current()->physicsWorld;
  ASSERT_NE(second, nullptr);
  CInstance* p = Instance_TableFind(100003);
  ASSERT_NE(p->physics_object, nullptr);
  EXPECT_EQ(p->physics_object->world, second);
  EXPECT_EQ(second->world.GetBodyCount(), 2);
  for (int i = 0; i < 5; ++i) Physics_StepCurrentRoom(false);

  Room_Change(0);  // room 1 is kept with its world and bodies
  ASSERT_NE(Room_Running(1), nullptr);
  EXPECT_EQ(Room_Running(1)->physicsWorld->world.GetBodyCount(), 1);
  Room_Change(1);
  EXPECT_EQ(Room_Current()->physicsWorld->world.GetBodyCount(), 2);

  const int32_t copy = Room_Duplicate(0);
  Room_Change(copy);
  ASSERT_NE(Room_Current()->physicsWorld, nullptr);
  EXPECT_EQ(Room_Current()->physicsWorld->world.GetBodyCount(), 2);
  Physics_StepCurrentRoom(false);
  Room_End(true);
}

TEST_F(PhysicsRooms, AnObjectChangeMakesANewBodyAndDestroyingFreesIt) {
  LoadGame();
  Room_Start(0, true);
  CPhysicsWorld* world = Room_Current()->physicsWorld;
  CInstance* a = Instance_TableFind(100001);
  CPhysicsObject* before = a->physics_object;
  a->ChangeObject(1);
  ASSERT_NE(a->physics_object, nullptr);
  EXPECT_NE(a->physics_object, before);
  EXPECT_EQ(world->world.GetBodyCount(), 2);
  Room_Current()->RemoveInstance(a);
  EXPECT_EQ(world->world.GetBodyCount(), 1);
  Room_End(true);
}

}  // namespace
