// Shared by the room tests: a game made with our writer (objects whose events and creation codes are
// traced compiled functions), loaded through the normal start-up path, and torn down completely.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/Code/Code_Main.h"
#include "runner/Core/Core_State.h"
#include "runner/Instance/Instance.h"
#include "runner/Instance/Instance_Table.h"
#include "runner/Load/Load.h"
#include "runner/Room/Room_Main.h"
#include "tests/support/TestSupport.h"
#include "tools/gamedata/Writer.h"

namespace roomtest {

struct Call {
  int code;
  int32_t self;
  int32_t objectIndex;
};

inline std::vector<Call> g_trace;
inline void (*g_hook)(int code, CInstance* self) = nullptr;

template <int N>
void Traced(CInstance* self, CInstance*) {
  g_trace.push_back({N, self != nullptr ? self->id : -1, self != nullptr ? self->object_index : -1});
  if (g_hook != nullptr) g_hook(N, self);
}

// Code indices.
enum : int32_t {
  kCreateA = 0,
  kGameStartA,
  kRoomStartA,
  kRoomEndA,
  kCreateP,
  kRoomStartP,
  kRoomCode,
  kInstanceCode1,
  kInstanceCode2,
  kGameEndA,
  kCodeCount
};

inline const CompiledCodeEntry kCodeTable[kCodeCount] = {
    {"createA", Traced<kCreateA>},
    {"gameStartA", Traced<kGameStartA>},
    {"roomStartA", Traced<kRoomStartA>},
    {"roomEndA", Traced<kRoomEndA>},
    {"createP", Traced<kCreateP>},
    {"roomStartP", Traced<kRoomStartP>},
    {"roomCode", Traced<kRoomCode>},
    {"instanceCode1", Traced<kInstanceCode1>},
    {"instanceCode2", Traced<kInstanceCode2>},
    {"gameEndA", Traced<kGameEndA>},
};

inline std::vector<std::string> Trace() {
  static const char* const names[kCodeCount] = {"createA",    "gameStartA", "roomStartA", "roomEndA", "createP",
                                                "roomStartP", "roomCode",   "cc1",        "cc2",      "gameEndA"};
  std::vector<std::string> out;
  for (const Call& c : g_trace) out.push_back(std::string(names[c.code]) + ":" + std::to_string(c.self));
  return out;
}

// obj_a (0): create, game start, room start, room end, game end; obj_p (1, persistent): create, room start.
inline gamedata::Writer BaseWriter() {
  using namespace gamedata;
  Writer w;
  w.SetCodeCount(kCodeCount);
  ObjectDef a;
  a.name = "obj_a";
  a.events = {{EV_CREATE, 0, kCreateA},
              {EV_OTHER, 2, kGameStartA},
              {EV_OTHER, 3, kGameEndA},
              {EV_OTHER, 4, kRoomStartA},
              {EV_OTHER, 5, kRoomEndA}};
  w.AddObject(a);
  ObjectDef p;
  p.name = "obj_p";
  p.persistent = true;
  p.depth = -10;
  p.events = {{EV_CREATE, 0, kCreateP}, {EV_OTHER, 4, kRoomStartP}};
  w.AddObject(p);
  return w;
}

inline gamedata::RoomInstanceDef Placed(int32_t object, int32_t id, int32_t code = -1) {
  gamedata::RoomInstanceDef d;
  d.object = object;
  d.id = id;
  d.creationCode = code;
  return d;
}

class RoomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FreeAll();
    g_trace.clear();
    g_hook = nullptr;
    Code_SetCompiledTable(kCodeTable, kCodeCount);
  }
  void TearDown() override { FreeAll(); }

  static void FreeAll() {
    Room_FreeAll();
    Instance_FreeAll();
    Load_UnloadAll();
    Core_State().newRoom = ROOM_CODE_NONE;
    g_hook = nullptr;
  }

  void Load(const gamedata::Writer& w) {
    const std::vector<uint8_t> file = w.Build();
    GameData_Adopt(file.data(), file.size());
    ASSERT_TRUE(Header_PreScan(GameData_Container(), GameData_Size()));
    ASSERT_TRUE(LoadGameData());
  }

  // Live instances of the current room with this id.
  static int CountInRoom(int32_t id) {
    int n = 0;
    for (CInstance* i = Room_Current()->active.head; i != nullptr; i = i->next) n += i->id == id ? 1 : 0;
    return n;
  }

  test::ScopedTestHost host;
  test::ScopedConsoleCapture console;
};

}  // namespace roomtest
