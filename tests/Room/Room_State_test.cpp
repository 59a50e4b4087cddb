// The world areas' resets: after a game has run rooms, resetting the rooms, then the instances, then the
// objects leaves each area as the process starts (no tables, no running room, the empty world).
#include "runner/Room/Room_State.h"
#include "runner/Instance/Instance_State.h"
#include "runner/Instance/Instance_World.h"
#include "runner/Object/Object_State.h"
#include "runner/Room/Room_Testing.h"
#include "runner/Room/Room_World.h"
#include "tests/support/RoomTestSupport.h"

namespace {

using roomtest::Placed;

class RoomState : public roomtest::RoomTest {
 protected:
  void TearDown() override {
    // The objects' reset takes out the hook start-up installs; the next test needs it.
    Object_SetHooks({Instance_ForgetObject});
    RoomTest::TearDown();
  }
};

TEST_F(RoomState, ResetsLeaveTheWorldAreasAsAtStartUp) {
  gamedata::Writer w = roomtest::BaseWriter();
  gamedata::RoomDef kept;
  kept.name = "rm_kept";
  kept.persistent = true;
  kept.instances = {Placed(0, 100001), Placed(1, 100003)};
  w.AddRoom(kept);
  gamedata::RoomDef next;
  next.name = "rm_next";
  next.instances = {Placed(0, 100010)};
  w.AddRoom(next);
  Load(w);
  Object_CreateEventLists();
  Room_Start(0, true);
  Room_Change(1);  // the first room is kept, the persistent instance comes along
  Instance_NewPassStamp();
  Object_State().argumentRelative = true;
  ASSERT_EQ(Room_RunningCount(), 2);
  ASSERT_EQ(&Instance_World(), &RoomWorld());
  ASSERT_NE(Instance_TableFind(100003), nullptr);
  int32_t listed = 0;
  ASSERT_NE(ObjectLists_Get(gamedata::EV_CREATE, 0, &listed), nullptr);

  Room_ResetState();
  Instance_ResetState();
  Object_ResetState();

  EXPECT_EQ(Room_Count(), 0);
  EXPECT_EQ(Room_OrderCount(), 0);
  EXPECT_EQ(Room_RunningCount(), 0);
  EXPECT_EQ(RoomCarriedList_Count(), 0);
  EXPECT_EQ(Room_Current(), nullptr);
  EXPECT_EQ(Room_CurrentIndex(), -1);
  EXPECT_EQ(Room_InstanceIdCounter(), 0);
  EXPECT_EQ(Room_TileIdCounter(), 0);
  EXPECT_FALSE(Room_State().worldInstalled);

  EXPECT_EQ(&Instance_World(), &Instance_State().empty);
  EXPECT_EQ(Instance_State().table, nullptr);
  EXPECT_EQ(Instance_TableFind(100003), nullptr);
  EXPECT_EQ(Instance_ActiveList(), nullptr);
  EXPECT_EQ(Instance_PassCounter(), 0);
  EXPECT_EQ(Instance_State().pendingObjectChanges.Count() + Instance_State().depthChanges.Count() +
                Instance_State().pendingActivations.Count(),
            0);

  EXPECT_EQ(Object_Count(), 0);
  EXPECT_EQ(Object_Get(0), nullptr);
  EXPECT_EQ(ObjectLists_Get(gamedata::EV_CREATE, 0, &listed), nullptr);
  EXPECT_EQ(listed, 0);
  int32_t pairs = -1;
  EXPECT_EQ(ObjectLists_CollisionPairs(&pairs), nullptr);
  EXPECT_EQ(pairs, 0);
  EXPECT_FALSE(Object_State().argumentRelative);
  EXPECT_EQ(Object_SpriteMarker(), 0u);
}

}  // namespace
