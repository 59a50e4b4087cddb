// Starting, ending and changing rooms: the order of create events, creation codes, game start, the
// room's creation code and room start; persistent instances and rooms; the room-change gate.
#include "runner/Core/Core_State.h"
#include "runner/IO/IO_Main.h"
#include "runner/IO/IO_Testing.h"
#include "runner/Instance/Instance_Event.h"
#include "runner/Instance/Instance_World.h"
#include "runner/Object/Object_Main.h"
#include "runner/Room/Room_Hooks.h"
#include "runner/Room/Room_State.h"
#include "runner/Room/Room_Testing.h"
#include "tests/support/RoomTestSupport.h"

namespace {

using namespace gamedata;
using roomtest::Placed;
using roomtest::RoomTest;
using roomtest::Trace;
using Strings = std::vector<std::string>;

class RoomStart : public RoomTest {
 protected:
  // Room 0: two obj_a with creation codes and a persistent obj_p, plus the room's creation code.
  // Room 1 (persistent): an obj_a and an obj_p placed with the id of room 0's obj_p. Room 2: empty.
  void LoadThreeRooms() {
    Writer w = roomtest::BaseWriter();
    RoomDef first;
    first.name = "rm_first";
    first.creationCode = roomtest::kRoomCode;
    first.instances = {Placed(0, 100001, roomtest::kInstanceCode1), Placed(0, 100002, roomtest::kInstanceCode2),
                       Placed(1, 100003)};
    RoomInstanceDef noObject = Placed(-1, 100004);
    first.instances.push_back(noObject);  // no object: not created
    RoomTileDef tile;
    tile.colour = 0x80112233;
    first.tiles = {tile};
    w.AddRoom(first);
    RoomDef second;
    second.name = "rm_second";
    second.persistent = true;
    second.instances = {Placed(0, 100010), Placed(1, 100003)};
    w.AddRoom(second);
    RoomDef third;
    third.name = "rm_third";
    w.AddRoom(third);
    Load(w);
  }
};

TEST_F(RoomStart, GameStartRunsEveryStepInOrder) {
  LoadThreeRooms();
  Room_Start(0, true);
  ASSERT_NE(Room_Current(), nullptr);
  EXPECT_EQ(Room_CurrentIndex(), 0);
  // obj_p (depth -10) comes first in the room's list (ascending depth); the creation list keeps the
  // placed order. The room's creation code runs on a temporary instance with id 0.
  EXPECT_EQ(Trace(), (Strings{"createA:100001", "cc1:100001", "createA:100002", "cc2:100002", "createP:100003",
                              "gameStartA:100001", "gameStartA:100002", "roomCode:0", "roomStartP:100003",
                              "roomStartA:100001", "roomStartA:100002"}));
  EXPECT_EQ(Room_Current()->active.count, 3);
  EXPECT_EQ(Instance_TableFind(100004), nullptr);
  CInstance* p = Instance_TableFind(100003);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->create_performed, 1);
  EXPECT_EQ(p->depth, -10.0f);
  // The placed tile: alpha from the colour's high byte, blend from the low 24 bits.
  ASSERT_EQ(Room_Current()->tiles.size(), 1u);
  EXPECT_EQ(Room_Current()->tiles[0].blend, 0x112233u);
  EXPECT_FLOAT_EQ(Room_Current()->tiles[0].alpha, 128.0f / 255.0f);
  // The world walks the room's list.
  int walked = 0;
  Instance_ForEachInRoom([&](CInstance*) { return ++walked < 100; });
  EXPECT_EQ(walked, 3);
  EXPECT_EQ(Instance_World().FindById(100002), Instance_TableFind(100002));
}

// The display is sized for a starting room once it is current and before any of its instances runs,
// on every start (a kept persistent room entered again included) and when a loaded game replaces the
// running rooms.
TEST_F(RoomStart, TheDisplayIsSizedOnceTheRoomIsCurrentBeforeItsInstancesRun) {
  static std::vector<std::pair<int32_t, size_t>> sized;  // room index, trace length at the time
  sized.clear();
  const Room_Hooks kept = Room_State().hooks;
  Room_Hooks hooks = kept;
  hooks.sizeDisplay = [] { sized.emplace_back(Room_CurrentIndex(), roomtest::g_trace.size()); };
  Room_SetHooks(hooks);
  LoadThreeRooms();
  Room_Start(0, true);
  const size_t afterFirst = roomtest::g_trace.size();
  Room_Change(1);
  const Strings trace = Trace();
  Room_Change(2);
  Room_Change(1);
  // A loaded game's rooms replace the running ones: the current one is sized too.
  std::vector<CRoom*> loaded = {nullptr, nullptr, new CRoom()};
  Room_ReplaceRunning(&loaded, 2);
  Room_SetHooks(kept);
  ASSERT_EQ(sized.size(), 5u);
  EXPECT_EQ(sized[4].first, 2);
  EXPECT_EQ(sized[0], (std::pair<int32_t, size_t>{0, 0}));
  const auto firstCreate = std::find(trace.begin(), trace.end(), "createA:100010");
  ASSERT_NE(firstCreate, trace.end());
  EXPECT_EQ(sized[1], (std::pair<int32_t, size_t>{1, static_cast<size_t>(firstCreate - trace.begin())}));
  EXPECT_GE(sized[1].second, afterFirst);
  EXPECT_EQ(sized[3].first, 1);
}

TEST_F(RoomStart, PersistentInstancesTravelAndPersistentRoomsAreKept) {
  LoadThreeRooms();
  Room_Start(0, true);
  CInstance* p = Instance_TableFind(100003);
  ASSERT_NE(p, nullptr);
  p->x = 77.0f;
  roomtest::g_trace.clear();

  Room_Change(1);
  // Room end on room 0's obj_a; the placed obj_p of room 1 takes the carried state, no create event.
  EXPECT_EQ(Trace(), (Strings{"roomEndA:100001", "roomEndA:100002", "createA:100010", "roomStartP:100003",
                              "roomStartA:100010"}));
  EXPECT_EQ(CountInRoom(100003), 1);
  EXPECT_EQ(Instance_TableFind(100003)->x, 77.0f);
  EXPECT_EQ(Instance_TableFind(100003)->carried_over, 0);
  EXPECT_EQ(Instance_TableFind(100001), nullptr);  // room 0 was not persistent

  roomtest::g_trace.clear();
  Room_Change(2);
  EXPECT_EQ(Trace(), (Strings{"roomEndA:100010", "roomStartP:100003"}));
  // Room 1 is kept with its obj_a, out of the id table and out of its object's list.
  ASSERT_NE(Room_Running(1), nullptr);
  EXPECT_EQ(Room_Running(1)->active.count, 1);
  EXPECT_EQ(Instance_TableFind(100010), nullptr);
  EXPECT_EQ(Object_Get(0)->instances.count, 0);
  EXPECT_EQ(CountInRoom(100003), 1);  // carried again, as a new instance this time

  roomtest::g_trace.clear();
  Room_Change(1);
  // Entered again: no create events, no creation code; room start only.
  EXPECT_EQ(Trace(), (Strings{"roomStartP:100003", "roomStartA:100010"}));
  EXPECT_NE(Instance_TableFind(100010), nullptr);
  EXPECT_EQ(Object_Get(0)->instances.count, 1);
  EXPECT_EQ(CountInRoom(100003), 1);

  roomtest::g_trace.clear();
  Room_End(true);
  EXPECT_EQ(Trace(), (Strings{"roomEndA:100010", "gameEndA:100010"}));
  EXPECT_EQ(RoomCarriedList_Count(), 1);
}

TEST_F(RoomStart, VirtualKeysEndWithTheRoomEvenWhenTheEndEventsAddThem) {
  LoadThreeRooms();
  Room_Start(0, true);
  ASSERT_GT(IOVirtualKey_Add(0, 0, 10, 10, 'A'), 0);
  roomtest::g_hook = [](int code, CInstance*) {
    if (code == roomtest::kGameEndA) IOVirtualKey_Add(20, 20, 10, 10, 'B');
  };
  Room_End(true);
  for (int32_t n = 0; n < IO_VIRTUAL_KEYS; ++n) EXPECT_EQ(IOVirtualKey_Get(n)->flags, 0) << n;
}

TEST_F(RoomStart, InstanceDestroyedInItsCreateEventStillRunsItsCreationCode) {
  LoadThreeRooms();
  roomtest::g_hook = [](int code, CInstance* self) {
    if (code == roomtest::kCreateA && self->id == 100001) self->marked_for_removal = 1;
  };
  Room_Start(0, true);
  const Strings trace = Trace();
  ASSERT_GE(trace.size(), 2u);
  EXPECT_EQ(trace[0], "createA:100001");
  EXPECT_EQ(trace[1], "cc1:100001");
  for (const std::string& line : trace) EXPECT_NE(line, "gameStartA:100001");
  EXPECT_EQ(Instance_TableFind(100001), nullptr);
  EXPECT_EQ(Room_Current()->active.count, 2);
}

TEST_F(RoomStart, RoomChangeDuringCreateHoldsBackLaterCreateEvents) {
  LoadThreeRooms();
  roomtest::g_hook = [](int code, CInstance* self) {
    if (code == roomtest::kCreateA && self->id == 100001) Core_State().newRoom = 2;
  };
  Room_Start(0, false);
  // The gate stops obj_a's create and every event for all instances, but lets the persistent obj_p's
  // create through; creation codes still run and every instance counts as created.
  EXPECT_EQ(Trace(), (Strings{"createA:100001", "cc1:100001", "cc2:100002", "createP:100003", "roomCode:0"}));
  EXPECT_EQ(Instance_TableFind(100002)->create_performed, 1);
  EXPECT_EQ(Core_State().newRoom, 2);
}

TEST_F(RoomStart, InstancesCreatedAtRunTimeGetNewIdsAndLeaveWhenRemoved) {
  LoadThreeRooms();
  Room_Start(2, false);
  const int32_t before = Room_InstanceIdCounter();
  CInstance* made = Room_Current()->CreateInstance(5.0f, 6.0f, 1);
  EXPECT_EQ(made->id, before + 1);
  EXPECT_EQ(Instance_TableFind(made->id), made);
  EXPECT_EQ(Object_Get(1)->instances.count, 1);
  made->marked_for_removal = 1;
  Room_Current()->RemoveDestroyed();
  EXPECT_EQ(Instance_TableFind(before + 1), nullptr);
  EXPECT_EQ(Object_Get(1)->instances.count, 0);
  EXPECT_EQ(Room_Current()->active.count, 0);
}

TEST_F(RoomStart, ActivationMovesInstancesBetweenTheLists) {
  LoadThreeRooms();
  Room_Start(0, false);
  CRoom* room = Room_Current();
  CInstance* a = Instance_TableFind(100001);
  a->deactivated = 1;
  room->ApplyActivation();
  EXPECT_EQ(room->active.count, 2);
  EXPECT_EQ(room->deactivated.count, 1);
  EXPECT_EQ(Object_Get(0)->instances.count, 1);
  a->deactivated = 0;
  room->ApplyActivation();
  EXPECT_EQ(room->active.count, 3);
  EXPECT_EQ(room->deactivated.count, 0);
  EXPECT_EQ(Object_Get(0)->instances.count, 2);
}

// A deactivated instance of a kept persistent room must not be found from the next room.
TEST_F(RoomStart, KeptRoomsDeactivatedInstancesLeaveTheIdTable) {
  LoadThreeRooms();
  Room_Start(1, false);
  CInstance* a = Instance_TableFind(100010);
  a->deactivated = 1;
  Room_Current()->ApplyActivation();
  Room_Change(2);
  EXPECT_EQ(Instance_TableFind(100010), nullptr);
  Room_Change(1);
  EXPECT_EQ(Instance_TableFind(100010), a);
}

TEST_F(RoomStart, RoomTableOperations) {
  LoadThreeRooms();
  EXPECT_EQ(Room_Count(), 3);
  EXPECT_EQ(Room_Add(), 3);
  EXPECT_EQ(Room_Add(), 4);
  EXPECT_STREQ(Room_GetName(4), "__newroom4");
  EXPECT_EQ(Room_Find("__newroom3"), 3);
  EXPECT_EQ(Room_Get(3)->speed, 30);
  EXPECT_EQ(Room_Next(2), 1);  // the last room is not searched: position 1
  EXPECT_EQ(Room_Next(1), 2);
  EXPECT_EQ(Room_Previous(1), 0);
  EXPECT_EQ(Room_Previous(42), 1);  // not found: position count - 2
  EXPECT_EQ(Room_Next(42), 1);      // not found: position 1
  EXPECT_EQ(Room_Last(), 2);

  const int32_t id = Room_Get(3)->AddInstanceDef(3.9f, -2.5f, 0);
  EXPECT_EQ(id, Room_InstanceIdCounter());
  EXPECT_EQ(Room_Get(3)->instanceDefs.back().x, 3);
  EXPECT_EQ(Room_Get(3)->instanceDefs.back().y, -2);

  EXPECT_EQ(Room_Duplicate(0), 5);
  EXPECT_EQ(Room_Duplicate(99), -1);
  EXPECT_STREQ(Room_GetName(5), "__newroom5");
  EXPECT_EQ(Room_Get(5)->instanceDefs.size(), Room_Get(0)->instanceDefs.size());
  EXPECT_EQ(Room_Get(5)->creationCode, Room_Get(0)->creationCode);
  EXPECT_TRUE(Room_Assign(2, 0));
  EXPECT_FALSE(Room_Assign(2, 99));
  EXPECT_FALSE(Room_Assign(99, 0));
  EXPECT_EQ(Room_Get(2)->instanceDefs.size(), 4u);

  // The duplicate starts like its source.
  Room_Start(5, false);
  EXPECT_EQ(Room_Current()->active.count, 3);
}

}  // namespace
