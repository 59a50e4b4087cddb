// The game's whole frame in its busiest room: the input latch, every event pass, motion and the 3-D
// drawing of Evil_Brightmere from the player's eye, presented by the GL device on Mesa's llvmpipe
// through SDL's offscreen driver, the window made 640 x 480, the player standing where the door of
// the abandoned house lets it out. The clock is a test clock, so no frame waits for its slot; an
// iteration is the wall time from one present to the next. With the argument 1 each frame's pixels
// are read back before its present, so all of its rasterising counts. "CPU" is the main thread's
// time (the step and the draw calls); the counter cpu_all_threads_ms adds llvmpipe's threads.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "app/GraphicsShell.h"
#include "bench/BenchGl.h"
#include "game/GameIndex.h"
#include "game/GameLink.h"
#include "platform/null/TestClock.h"
#include "platform/sdl/SdlWindow.h"
#include "runner/Code/Code_CompiledGameCalls.h"
#include "runner/Code/Code_CompiledGameLink.h"
#include "runner/Core/Core_Options.h"
#include "runner/Core/Core_RunState.h"
#include "runner/Core/Core_State.h"
#include "runner/Core/Core_Testing.h"
#include "runner/Display/Display_Window.h"
#include "runner/Graphics/Graphics_Device.h"
#include "runner/Graphics/Graphics_Frame.h"
#include "runner/Instance/Instance.h"
#include "runner/Room/Room_Commands.h"
#include "runner/Room/Room_Main.h"
#include "runner/Runner/Runner.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int32_t kWarmUpFrames = 60;

struct FrameRun {
  benchmark::State* state = nullptr;
  bool readBack = false;
  bool sent = false;       // the room change and the window size asked for
  int32_t roomFrames = 0;  // frames drawn in the room so far
  bool timing = false;
  Clock::time_point last;
  uint32_t width = 0, height = 0;
  int32_t instances = 0;
  int64_t frames = 0;
  double cpuStart = 0, cpuEnd = 0;  // the process's CPU seconds, all threads
};

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
FrameRun g_run;
// The shell's present with the room change asked for once, and the frame timed once in the room.
bool TimedPresent() {
  FrameRun& r = g_run;
  gfx::IDevice* device = Graphics_GetDevice();
  if (Room_CurrentIndex() != game::rm::Evil_Brightmere) {
    if (!r.sent) {
      Display_SetWindowSize(640, 480);
      CodeValue_SetReal(&Code_GameGlobals()[game::gslot::spawnx], 2400);
      CodeValue_SetReal(&Code_GameGlobals()[game::gslot::spawny], 160);
      Command_RoomGoto(game::rm::Evil_Brightmere);
      r.sent = true;
    }
    return app::GraphicsShell_Present();
  }
  if (++r.roomFrames == 1) {
    // No mouse here: the look would follow the pointer's (0, 0) and spin. The player looks south
    // down the street, level.
    std::vector<CInstance*> players(1);
    if (GameLink_Targets(game::obj::obj_player, nullptr, nullptr, players.data(), 1) > 0) {
      SValue* slots = GameLink_Slots(players[0]);
      CodeValue_SetReal(&slots[game::islot::mouse], 0);
      CodeValue_SetReal(&slots[game::islot::ztilt], 0);
      players[0]->SetDirection(270);
    }
  }
  // Warm up: textures made, caches and buffers grown.
  if (r.roomFrames < kWarmUpFrames) return app::GraphicsShell_Present();
  if (r.readBack && device != nullptr) Bench_WaitForFrame(device);
  const bool presented = app::GraphicsShell_Present();
  const Clock::time_point now = Clock::now();
  if (r.timing) {
    r.state->SetIterationTime(std::chrono::duration<double>(now - r.last).count());
    ++r.frames;
  } else {
    r.cpuStart = ProcessCpuSeconds();
  }
  r.last = now;
  r.timing = true;
  if (!r.state->KeepRunning()) {
    r.cpuEnd = ProcessCpuSeconds();
    if (device != nullptr) device->GetSurfaceSize(device->GetBackBuffer(), &r.width, &r.height);
    std::vector<CInstance*> one(1);
    r.instances = GameLink_Targets(-3, nullptr, nullptr, one.data(), 1);  // all
    Game_RequestEnd();
  }
  return presented;
}

void BM_Game_FrameBusiestRoomGl(benchmark::State& state) {
  setenv("XDG_DATA_HOME", "/tmp/corvalen-bench-data", 1);
  platform::TestClock clock;
  clock.tickPerRead = 100;
  platform::SdlWindow window;
  platform::IWindow* previous = platform::Window_Set(&window);
  app::GraphicsShell_Install(&window);
  GraphicsShell shell;
  shell.createDevice = app::GraphicsShell_CreateDevice;
  shell.resetDevice = app::GraphicsShell_Reset;
  shell.present = TimedPresent;
  shell.clientSize = app::GraphicsShell_ClientSize;
  shell.displayDepth = app::GraphicsShell_DisplayDepth;
  Graphics_SetShell(shell);
  g_run = FrameRun{};
  g_run.state = &state;
  g_run.readBack = state.range(0) != 0;
  Code_GameSetProvider(CompiledGame_FillLinkRecord);
  std::string prog = "/tmp/corvalen-bench-data/corvalen";
  std::vector<char*> argv = {prog.data()};
  const int code = Runner_Main(1, argv.data());
  app::GraphicsShell_Install(nullptr);
  platform::Window_Set(previous);
  Code_GameSetProvider(nullptr);
  CoreOptions_ResetFlags();
  CoreOptions_SetGameFile(nullptr);
  Core_State().newRoom = ROOM_CODE_NONE;
  if (code != 0 || !g_run.timing) {
    state.SkipWithError("the game did not reach the room on a GL device");
    return;
  }
  state.counters["width"] = g_run.width;
  state.counters["height"] = g_run.height;
  state.counters["instances"] = g_run.instances;
  if (g_run.frames > 0) state.counters["cpu_all_threads_ms"] = (g_run.cpuEnd - g_run.cpuStart) * 1e3 / g_run.frames;
}
BENCHMARK(BM_Game_FrameBusiestRoomGl)->Arg(0)->Arg(1)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace
