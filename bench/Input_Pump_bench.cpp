// The window's pump and the input latch over 1,000 queued key events, against a bare SDL_PollEvent
// drain of the same events: what the runner's own handling adds per frame of heavy input.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include "platform/Window.h"
#include "platform/sdl/SdlWindow.h"
#include "runner/IO/IO_Main.h"

namespace {

constexpr int kEvents = 1000;

// 1,000 key events for `windowId`: presses and releases of A..Z in turn.
void QueueKeys(uint32_t windowId) {
  for (int i = 0; i < kEvents; ++i) {
    SDL_Event e{};
    e.type = (i & 1) == 0 ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = windowId;
    e.key.state = (i & 1) == 0 ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = static_cast<SDL_Scancode>(SDL_SCANCODE_A + (i / 2) % 26);
    e.key.keysym.sym = SDLK_a + (i / 2) % 26;
    SDL_PushEvent(&e);
  }
}

struct PumpFixture {
  PumpFixture() {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    window.Create(64, 64, "bench");
    previous = platform::Window_Set(&window);
    IO_Init();
  }
  ~PumpFixture() {
    IO_Shutdown();
    platform::Window_Set(previous);
    window.Destroy();
  }
  platform::SdlWindow window;
  platform::IWindow* previous = nullptr;
};

void BM_InputBareDrain(benchmark::State& state) {
  PumpFixture f;
  const uint32_t id = SDL_GetWindowID(f.window.Handle());
  for (auto _ : state) {
    state.PauseTiming();
    QueueKeys(id);
    state.ResumeTiming();
    SDL_Event e;
    int n = 0;
    while (SDL_PollEvent(&e) != 0) ++n;
    benchmark::DoNotOptimize(n);
  }
  state.SetItemsProcessed(state.iterations() * kEvents);
}
BENCHMARK(BM_InputBareDrain);

void BM_InputPumpAndLatch(benchmark::State& state) {
  PumpFixture f;
  const uint32_t id = SDL_GetWindowID(f.window.Handle());
  for (auto _ : state) {
    state.PauseTiming();
    QueueKeys(id);
    state.ResumeTiming();
    f.window.ProcessMessages();
    IO_StartFrame();
    benchmark::DoNotOptimize(IO_KeyDown(65));
  }
  state.SetItemsProcessed(state.iterations() * kEvents);
}
BENCHMARK(BM_InputPumpAndLatch);

}  // namespace
