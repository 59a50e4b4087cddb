// Start-up. The game to its first presented frame on the real window and GL device (offscreen without a
// display), against a bare SDL2 + OpenGL 3.3 program's first frame on the same stack; each repetition is
// one start, so run with --benchmark_repetitions=3 for a range. The script tool on an empty program, a
// whole process from exec to exit (the dynamic loader's work included), against Lua 5.4's "lua5.4 -e ''";
// the figure is the child's CPU time.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/App.h"
#include "game/GameIndex.h"
#include "game/GameLink.h"
#include "runner/Code/Code_CompiledGameLink.h"
#include "runner/Core/Core_Options.h"
#include "runner/Core/Core_RunState.h"
#include "runner/Core/Core_State.h"
#include "runner/Core/Core_Testing.h"

namespace {

std::vector<CompiledCodeEntry> g_table;

// When the first frame's drawing began: the start's own cost, apart from presenting and shutting down.
using Clock = std::chrono::steady_clock;
Clock::time_point g_firstDraw;

double MillisecondsSince(Clock::time_point start, Clock::time_point end) {
  return std::chrono::duration<double, std::milli>(end - start).count();
}

// The end is taken at the close of the frame, after it has been presented.
void EndAfterFirstFrame(CInstance*, CInstance*) {
  if (g_firstDraw == Clock::time_point{}) g_firstDraw = Clock::now();
  Game_RequestEnd();
}

CompiledGameLink* FillEndingAfterFirstFrame(CompiledGameLink* link) {
  CompiledGame_FillLinkRecord(link);
  g_table.assign(link->codeTable, link->codeTable + link->codeCount);
  g_table[game::code::cvl_Object_CONTROL_Draw_0].function = EndAfterFirstFrame;
  link->codeTable = g_table.data();
  return link;
}

void UseOffscreenWithoutDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const bool display = (x != nullptr && *x != '\0') || (wayland != nullptr && *wayland != '\0');
  if (!display) setenv("SDL_VIDEODRIVER", "offscreen", 0);
}

// The game as the player starts it: window, GL device, data, the title room, one frame, the shut-down.
void BM_Startup_GameFirstFrame(benchmark::State& state) {
  UseOffscreenWithoutDisplay();
  setenv("XDG_DATA_HOME", "/tmp/corvalen-bench-data", 1);
  std::string prog = "/tmp/corvalen-bench-data/corvalen";
  for (auto _ : state) {
    std::vector<char*> argv = {prog.data(), nullptr};
    g_firstDraw = {};
    const Clock::time_point start = Clock::now();
    if (app::App_Main(1, argv.data(), FillEndingAfterFirstFrame) != 0) {
      state.SkipWithError("the game did not run");
      break;
    }
    state.counters["first_draw_ms"] = MillisecondsSince(start, g_firstDraw);
    CoreOptions_ResetFlags();
    CoreOptions_SetGameFile(nullptr);
    Core_State().newRoom = ROOM_CODE_NONE;
  }
}
BENCHMARK(BM_Startup_GameFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(1);

// The anchor: SDL video, a hidden window, a 3.3 core context, one cleared frame presented, the shut-down.
void BM_Startup_BareSdlGlFirstFrame(benchmark::State& state) {
  UseOffscreenWithoutDisplay();
  using ClearColorFn = void (*)(float, float, float, float);
  using ClearFn = void (*)(unsigned);
  using FinishFn = void (*)();
  constexpr unsigned kColorBufferBit = 0x4000;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      state.SkipWithError(SDL_GetError());
      break;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1024, 768,
                                          SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    SDL_GLContext context = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
    if (context == nullptr) {
      state.SkipWithError(SDL_GetError());
      if (window != nullptr) SDL_DestroyWindow(window);
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      break;
    }
    auto clearColor = reinterpret_cast<ClearColorFn>(SDL_GL_GetProcAddress("glClearColor"));
    auto clear = reinterpret_cast<ClearFn>(SDL_GL_GetProcAddress("glClear"));
    auto finish = reinterpret_cast<FinishFn>(SDL_GL_GetProcAddress("glFinish"));
    state.counters["first_draw_ms"] = MillisecondsSince(start, Clock::now());
    clearColor(0.f, 0.f, 0.f, 1.f);
    clear(kColorBufferBit);
    SDL_GL_SwapWindow(window);
    SDL_ShowWindow(window);
    finish();
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
}
BENCHMARK(BM_Startup_BareSdlGlFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(1);

// The folder this benchmark program lives in, where the build puts the script tool too.
std::string ProgramFolder() {
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return ".";
  std::string folder(path, static_cast<size_t>(n));
  return folder.substr(0, folder.rfind('/'));
}

// Runs argv to its end as a child process (searched on PATH) and times its CPU, user and system.
void TimeProcesses(benchmark::State& state, std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto _ : state) {
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
      state.SkipWithError(("cannot start " + args[0]).c_str());
      return;
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError((args[0] + " failed").c_str());
      return;
    }
    const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    state.SetIterationTime(cpu);
  }
}

void BM_Startup_ScriptToolEmptyProgram(benchmark::State& state) {
  const std::string empty = "/tmp/corvalen-bench-empty.cvl";
  if (FILE* f = std::fopen(empty.c_str(), "w")) std::fclose(f);
  TimeProcesses(state, {ProgramFolder() + "/corvalen_script", empty});
}
BENCHMARK(BM_Startup_ScriptToolEmptyProgram)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_Startup_LuaEmptyProgram(benchmark::State& state) { TimeProcesses(state, {"lua5.4", "-e", ""}); }
BENCHMARK(BM_Startup_LuaEmptyProgram)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
