// The game's wall test on a real room: one collidecheck call from the player standing at its arrival
// point, in the room with the most wall instances (the game calls it about three times a step).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "game/GameCode.h"
#include "game/GameIndex.h"
#include "game/GameLink.h"
#include "platform/null/NullWindow.h"
#include "platform/null/TestClock.h"
#include "runner/Code/Code_CompiledGameCalls.h"
#include "runner/Code/Code_CompiledGameLink.h"
#include "runner/Core/Core_Options.h"
#include "runner/Core/Core_RunState.h"
#include "runner/Core/Core_State.h"
#include "runner/Core/Core_Testing.h"
#include "runner/Instance/Instance.h"
#include "runner/Room/Room_Commands.h"
#include "runner/Room/Room_Main.h"
#include "runner/Runner/Runner.h"

namespace {

std::vector<CompiledCodeEntry> g_frameworkTable;
CompiledEventFn g_controlDraw;
benchmark::State* g_state = nullptr;
int32_t g_room = 0, g_busiest = 0, g_busiestWalls = -1, g_wallsMeasured = 0;
bool g_measured = false;

int32_t CountWalls() {
  std::vector<CInstance*> list(1);
  return GameLink_Targets(game::obj::parent_wall, nullptr, nullptr, list.data(), 1);
}

// Visits rooms 0 to 13 counting walls, then measures in the busiest.
void DrawThenMeasure(CInstance* self, CInstance* other) {
  g_controlDraw(self, other);
  const int32_t room = Room_CurrentIndex();
  if (g_measured) return;
  if (room == g_room && g_room <= 13) {
    const int32_t walls = CountWalls();
    if (walls > g_busiestWalls) g_busiestWalls = walls, g_busiest = room;
    if (++g_room <= 13) {
      Command_RoomGoto(g_room);
    } else {
      Command_RoomGoto(g_busiest);
    }
    return;
  }
  if (g_room > 13 && room == g_busiest) {
    std::vector<CInstance*> players(1);
    if (GameLink_Targets(game::obj::obj_player, nullptr, nullptr, players.data(), 1) < 1) return;
    CInstance* player = players[0];
    SValue a[4];
    SValue* args[4];
    const double values[4] = {player->x + 3, player->y, -1, 29};
    for (int i = 0; i < 4; ++i) {
      a[i] = CodeValue_Undefined();
      CodeValue_SetReal(&a[i], values[i]);
      args[i] = &a[i];
    }
    SValue result = CodeValue_Undefined();
    for (auto _ : *g_state) {
      cvl_Script_collidecheck(player, player, &result, 4, args);
      benchmark::DoNotOptimize(result.val);
    }
    g_wallsMeasured = CountWalls();
    g_measured = true;
    Game_RequestEnd();
  }
}

CompiledGameLink* FillMeasuring(CompiledGameLink* link) {
  CompiledGame_FillLinkRecord(link);
  g_frameworkTable.assign(link->codeTable, link->codeTable + link->codeCount);
  g_controlDraw = g_frameworkTable[game::code::cvl_Object_CONTROL_Draw_0].function;
  g_frameworkTable[game::code::cvl_Object_CONTROL_Draw_0].function = DrawThenMeasure;
  link->codeTable = g_frameworkTable.data();
  return link;
}

void BM_Game_CollideCheckBusiestRoom(benchmark::State& state) {
  setenv("XDG_DATA_HOME", "/tmp/corvalen-bench-data", 1);
  platform::ScopedNullWindow window;
  platform::TestClock clock;
  clock.tickPerRead = 100;
  g_state = &state;
  g_room = 0, g_busiest = 0, g_busiestWalls = -1, g_measured = false;
  Code_GameSetProvider(FillMeasuring);
  std::string prog = "/tmp/corvalen-bench-data/corvalen";
  std::vector<char*> argv = {prog.data()};
  if (Runner_Main(1, argv.data()) != 0 || !g_measured) state.SkipWithError("the game did not reach the room");
  state.counters["room"] = g_busiest;
  state.counters["walls"] = g_wallsMeasured;
  CoreOptions_ResetFlags();
  CoreOptions_SetGameFile(nullptr);
  Core_State().newRoom = ROOM_CODE_NONE;
  Code_GameSetProvider(nullptr);
}
BENCHMARK(BM_Game_CollideCheckBusiestRoom)->Unit(benchmark::kMicrosecond);

}  // namespace
