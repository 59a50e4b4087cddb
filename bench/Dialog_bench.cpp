// The in-window dialog drawn over a frame: a login with typed text, on the recording device (the
// layout and drawing's own cost) and on the GL device with the frame read back; each against the same
// frame without it.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/BenchGl.h"
#include "platform/graphics/recording/RecordingDevice.h"
#include "runner/Debug/Debug_Overlay.h"
#include "runner/Graphics/Graphics_Embedded.h"
#include "runner/Graphics/Graphics_Frame.h"
#include "runner/Graphics/Graphics_Texture.h"
#include "runner/Run/Run_DialogBox.h"

namespace {

void RunFrames(benchmark::State& state, gfx::IDevice* device, platform::gfx::RecordingDevice* recording) {
  Graphics_SetDevice(device);
  Graphics_SetShell(GraphicsShell{});
  GR_D3D_Init(640, 480, 0);
  SOverlayHooks hooks;
  hooks.createFont = [] { return GR_CreateEmbeddedTexture(kEmbeddedGlyphSheet); };
  hooks.glyphRect = Graphics_EmbeddedGlyphRect;
  DebugOverlay_SetHooks(hooks);
  DebugOverlay_Init();
  CDialogBox box(DIALOG_LOGIN, "Made with Corvalen", "Log in to the game service", "player_one", "");
  for (char16_t c : u"\thunter2") box.Char(c);
  for (auto _ : state) {
    GR_D3D_StartFrame();
    GR_D3D_Clear(0, 1.0f, 0, 7);
    // Range 0 is the same frame without the dialog, the baseline it adds to.
    if (state.range(0) != 0) {
      DebugOverlay_BeginDraw();
      box.Draw(640, 480);
      DebugOverlay_EndDraw();
    }
    GR_D3D_EndFrame(false);
    if (recording != nullptr) {
      recording->ClearLog();
    } else {
      Bench_WaitForFrame(device);
    }
  }
  DebugOverlay_Shutdown();
  DebugOverlay_SetHooks({});
  Texture_FreeAll();
  GR_FreeResources();
}

void BM_DialogOverlay_Recording(benchmark::State& state) {
  platform::gfx::RecordingDevice device(640, 480);
  RunFrames(state, &device, &device);
}
BENCHMARK(BM_DialogOverlay_Recording)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_DialogOverlay_Gl(benchmark::State& state) {
  platform::gfx::GlHiddenWindow window;
  std::unique_ptr<gfx::IDevice> device = Bench_OpenGlDevice(state, &window);
  if (device != nullptr) RunFrames(state, device.get(), nullptr);
}
BENCHMARK(BM_DialogOverlay_Gl)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
