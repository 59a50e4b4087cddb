#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "game/GameIndex.h"
#include "game/GameLink.h"
#include "platform/null/NullWindow.h"
#include "platform/null/TestClock.h"
#include "runner/Code/Code_CompiledGameLink.h"
#include "runner/Core/Core_Options.h"
#include "runner/Core/Core_RunState.h"
#include "runner/Core/Core_State.h"
#include "runner/Core/Core_Testing.h"
#include "runner/Runner/Runner.h"

namespace {

std::vector<CompiledCodeEntry> g_table;

void EndAtFirstFrame(CInstance*, CInstance*) { Game_RequestEnd(); }

CompiledGameLink* FillEndingAtFirstFrame(CompiledGameLink* link) {
  CompiledGame_FillLinkRecord(link);
  g_table.assign(link->codeTable, link->codeTable + link->codeCount);
  g_table[game::code::cvl_Object_CONTROL_Draw_0].function = EndAtFirstFrame;
  link->codeTable = g_table.data();
  return link;
}

// The whole program on the linked game, headless: start-up, the data file read from the program's
// memory, the title room built, one frame run and drawn, then the shut-down.
void BM_Game_MemoryToFirstFrame(benchmark::State& state) {
  setenv("XDG_DATA_HOME", "/tmp/corvalen-bench-data", 1);
  platform::ScopedNullWindow window;
  platform::TestClock clock;
  clock.tickPerRead = 100;
  Code_GameSetProvider(FillEndingAtFirstFrame);
  std::string prog = "/tmp/corvalen-bench-data/corvalen";
  for (auto _ : state) {
    std::vector<char*> argv = {prog.data()};
    if (Runner_Main(1, argv.data()) != 0) {
      state.SkipWithError("the game did not run");
      break;
    }
    CoreOptions_ResetFlags();
    CoreOptions_SetGameFile(nullptr);
    Core_State().newRoom = ROOM_CODE_NONE;
  }
  Code_GameSetProvider(nullptr);
}
BENCHMARK(BM_Game_MemoryToFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace
