// Quads per second through the vertex batch: into the recording device (the runner's own cost) and
// into the GL device on an offscreen context (llvmpipe when headless), a frame of 1,000 quads each.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/graphics/gl/GlDevice.h"
#include "platform/graphics/recording/RecordingDevice.h"
#include "runner/Graphics/Graphics_Batch.h"
#include "runner/Graphics/Graphics_Frame.h"
#include "runner/Graphics/Graphics_Texture.h"

namespace {

constexpr int kQuadsPerFrame = 1000;

void RunFrames(benchmark::State& state, gfx::IDevice* device, bool readBack,
               platform::gfx::RecordingDevice* recording) {
  GR_SetDevice(device);
  GR_SetShell(GraphicsShell{});
  GR_D3D_Init(640, 480, 0);
  const uint32_t texels[4] = {0xFFFFFFFFu, 0xFF808080u, 0xFF808080u, 0xFFFFFFFFu};
  DeviceTexture* texture = Texture_GetDeviceTexture(Texture_CreateFromPixels(2, 2, texels, sizeof texels));
  uint8_t pixel[4];
  for (auto _ : state) {
    GR_D3D_StartFrame();
    GR_D3D_Clear(0, 1.0f, 0, 7);
    for (int i = 0; i < kQuadsPerFrame; ++i) {
      const float x = static_cast<float>(i % 620), y = static_cast<float>((i * 7) % 460);
      auto* v = static_cast<SVertexPosColourUV*>(GR_Batch_Reserve(pr_trianglelist, texture, 24, 6));
      v[0] = {x, y, 0, 0xFFFFFFFFu, 0, 0};
      v[1] = {x + 16, y, 0, 0xFFFFFFFFu, 1, 0};
      v[2] = {x + 16, y + 16, 0, 0xFFFFFFFFu, 1, 1};
      v[3] = v[2];
      v[4] = {x, y + 16, 0, 0xFFFFFFFFu, 0, 1};
      v[5] = v[0];
    }
    GR_D3D_EndFrame(false);
    // Waits for the frame to be drawn, so the figure includes the rasterising.
    if (readBack) device->ReadPixels(device->GetBackBuffer(), gfx::Rect{0, 0, 1, 1}, pixel);
    if (recording != nullptr) recording->ClearLog();
  }
  state.SetItemsProcessed(state.iterations() * kQuadsPerFrame);
  Texture_FreeAll();
  GR_FreeResources();
}

void BM_Graphics_BatchQuads_Recording(benchmark::State& state) {
  platform::gfx::RecordingDevice device(640, 480);
  RunFrames(state, &device, false, &device);
}
BENCHMARK(BM_Graphics_BatchQuads_Recording);

void BM_Graphics_BatchQuads_Gl(benchmark::State& state) {
  platform::gfx::GlHiddenWindow window;
  std::string error;
  std::unique_ptr<gfx::IDevice> device;
  if (window.Open(640, 480, &error)) {
    platform::gfx::PresentParams params;
    params.width = 640;
    params.height = 480;
    device = platform::gfx::GlDevice_Create(window.Handle(), params, &error);
  }
  if (device == nullptr) {
    state.SkipWithError(("no GL device: " + error).c_str());
    return;
  }
  RunFrames(state, device.get(), true, nullptr);
}
BENCHMARK(BM_Graphics_BatchQuads_Gl)->Unit(benchmark::kMillisecond);

}  // namespace
