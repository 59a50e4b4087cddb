// A 3-D scene of 500 textured blocks a frame under a perspective camera: drawn block by block (each
// block flushes the batch twice), with lighting and fog on, and as one model replayed from its static
// buffers; on the GL device offscreen (llvmpipe when headless) and on the recording device.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/BenchGl.h"
#include "platform/graphics/gl/GlDevice.h"
#include "platform/graphics/recording/RecordingDevice.h"
#include "runner/Graphics/Graphics_3D.h"
#include "runner/Graphics/Graphics_Batch.h"
#include "runner/Graphics/Graphics_Draw.h"
#include "runner/Graphics/Graphics_Frame.h"
#include "runner/Graphics/Graphics_Lights.h"
#include "runner/Graphics/Graphics_Matrix.h"
#include "runner/Graphics/Graphics_Model.h"
#include "runner/Graphics/Graphics_RenderState.h"
#include "runner/Graphics/Graphics_Testing.h"
#include "runner/Graphics/Graphics_Texture.h"
#include "runner/Scene/Scene_Room.h"

namespace {

constexpr int kBlocks = 500;

enum class Work { Blocks, LitFoggedBlocks, Model };

// A 25 x 20 grid of blocks on the ground in front of the camera.
void Block(int i, int32_t texture) {
  const float x = static_cast<float>((i % 25) * 40 - 500), y = static_cast<float>((i / 25) * 40 + 50);
  GR_DrawBlock(x, y, 0, x + 30, y + 30, static_cast<float>(10 + (i % 7) * 5), texture, 1, 1);
}

void RunFrames(benchmark::State& state, gfx::IDevice* device, Work work, bool readBack,
               platform::gfx::RecordingDevice* recording) {
  Graphics_SetDevice(device);
  Graphics_SetShell(GraphicsShell{});
  GR_D3D_Init(640, 480, 0);
  GraphicsDraw_ResetState();
  uint32_t texels[16 * 16];
  for (int i = 0; i < 16 * 16; ++i) texels[i] = ((i / 4 + i / 64) % 2) != 0 ? 0xFFFFFFFFu : 0xFF3070B0u;
  const int32_t texture = Texture_CreateFromPixels(16, 16, texels, sizeof texels);
  int32_t model = -1;
  if (work == Work::Model) {
    model = Model3D_Create();
    for (int i = 0; i < kBlocks; ++i) {
      const float x = static_cast<float>((i % 25) * 40 - 500), y = static_cast<float>((i / 25) * 40 + 50);
      const float v[10] = {x, y, 0, x + 30, y + 30, static_cast<float>(10 + (i % 7) * 5), 1, 1, 0, 0};
      Model3D_AddCommand(model, MODEL_BLOCK, v);
    }
  }
  for (auto _ : state) {
    GR_D3D_StartFrame();
    GR_D3D_Clear(0xFF202020, 1.0f, 0, 7);
    D3D_SetMode3D(true);
    const float from[3] = {0, -200, 150}, to[3] = {0, 300, 0}, up[3] = {0, 0, 1};
    D3D_SetProjectionExt(from, to, up, 60, 640.0f / 480.0f, 1, 5000);
    if (work == Work::LitFoggedBlocks) {
      GR_SetLighting(true);
      GR_SetAmbientLight(0x404040);
      GR_DefineDirectionalLight(0, 0.3f, 0.5f, -1, 0xFFFFFF);
      GR_EnableLight(0, true);
      GR_DefinePointLight(1, 0, 300, 60, 400, 0x60A0FF);
      GR_EnableLight(1, true);
      GR_SetFog(true, 0x808080, 100, 1200);
    }
    Draw_SetColour(0xFFFFFF);
    if (work == Work::Model) {
      Model3D_Draw(model, 0, 0, 0, texture);
    } else {
      for (int i = 0; i < kBlocks; ++i) Block(i, texture);
    }
    GR_SetLighting(false);
    GR_SetFog(false, 0, 0, 0);
    D3D_SetMode3D(false);
    GR_D3D_EndFrame(false);
    if (readBack) Bench_WaitForFrame(device);
    if (recording != nullptr) recording->ClearLog();
  }
  state.SetItemsProcessed(state.iterations() * kBlocks);
  GraphicsModel3D_FreeAll();
  GraphicsDraw_ResetState();
  Texture_FreeAll();
  GR_FreeResources();
}

void Recording(benchmark::State& state, Work work) {
  platform::gfx::RecordingDevice device(640, 480);
  RunFrames(state, &device, work, false, &device);
}

void Gl(benchmark::State& state, Work work) {
  platform::gfx::GlHiddenWindow window;
  std::unique_ptr<gfx::IDevice> device = Bench_OpenGlDevice(state, &window);
  if (device != nullptr) RunFrames(state, device.get(), work, true, nullptr);
}

BENCHMARK_CAPTURE(Recording, D3D_Blocks500, Work::Blocks);
BENCHMARK_CAPTURE(Recording, D3D_Model500, Work::Model);
BENCHMARK_CAPTURE(Gl, D3D_Blocks500, Work::Blocks)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Gl, D3D_LitFoggedBlocks500, Work::LitFoggedBlocks)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Gl, D3D_Model500, Work::Model)->Unit(benchmark::kMillisecond);

}  // namespace
