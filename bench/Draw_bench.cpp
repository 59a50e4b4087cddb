// Shapes and textured quads per second through the drawing builders: into the recording device (the
// builders' and the batch's own cost) and into the GL device on an offscreen context (llvmpipe when
// headless), 1,000 items a frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/BenchGl.h"
#include "platform/graphics/gl/GlDevice.h"
#include "platform/graphics/recording/RecordingDevice.h"
#include "runner/Graphics/Graphics_Batch.h"
#include "runner/Graphics/Graphics_Draw.h"
#include "runner/Graphics/Graphics_Frame.h"
#include "runner/Graphics/Graphics_Quad.h"
#include "runner/Graphics/Graphics_Testing.h"
#include "runner/Graphics/Graphics_Texture.h"
#include "runner/Scene/Scene_Room.h"

namespace {

constexpr int kItemsPerFrame = 1000;

enum class Work { PageQuads, RotatedPageQuads, Rectangles, ColourRectangles, Circles, UserPrimitive };

void DrawItems(Work work, TexturePageEntry* entry) {
  switch (work) {
    case Work::UserPrimitive:
      // 333 triangles a primitive, three primitives a frame (999 triangles).
      for (int p = 0; p < 3; ++p) {
        Draw_PrimitiveBegin(pr_trianglelist, -1);
        for (int i = 0; i < 999; ++i) {
          Draw_Vertex(static_cast<float>((i * 13) % 640), static_cast<float>(i % 480));
        }
        Draw_PrimitiveEnd();
      }
      return;
    default: break;
  }
  for (int i = 0; i < kItemsPerFrame; ++i) {
    const float x = static_cast<float>(i % 620), y = static_cast<float>((i * 7) % 460);
    switch (work) {
      case Work::PageQuads: TexturePage_DrawExt(entry, 0, 0, x, y, 1, 1, 0, 0xFFFFFF, 1); break;
      case Work::RotatedPageQuads: TexturePage_DrawExt(entry, 8, 8, x, y, 1, 1, 0.5f, 0xFFFFFF, 1); break;
      case Work::Rectangles: Draw_Rectangle(x, y, x + 15, y + 15, false); break;
      case Work::ColourRectangles:
        Draw_RectangleColour(x, y, x + 15, y + 15, 0xFF, 0xFF00, 0xFF0000, 0xFFFFFF, false);
        break;
      case Work::Circles: Draw_Circle(x, y, 8, false); break;
      case Work::UserPrimitive: break;
    }
  }
}

void RunFrames(benchmark::State& state, gfx::IDevice* device, Work work, bool readBack,
               platform::gfx::RecordingDevice* recording) {
  Graphics_SetDevice(device);
  Graphics_SetShell(GraphicsShell{});
  GR_D3D_Init(640, 480, 0);
  GraphicsDraw_ResetState();
  Draw_SetColour(0x80C0FF);
  uint32_t texels[16 * 16];
  for (uint32_t& t : texels) t = 0xFFFFFFFFu;
  const int32_t id = Texture_CreateFromPixels(16, 16, texels, sizeof texels);
  TexturePageEntry entry{0, 0, 16, 16, 0, 0, 16, 16, 16, 16, static_cast<int16_t>(id)};
  for (auto _ : state) {
    GR_D3D_StartFrame();
    GR_D3D_Clear(0, 1.0f, 0, 7);
    DrawItems(work, &entry);
    GR_D3D_EndFrame(false);
    if (readBack) Bench_WaitForFrame(device);
    if (recording != nullptr) recording->ClearLog();
  }
  state.SetItemsProcessed(state.iterations() * kItemsPerFrame);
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

BENCHMARK_CAPTURE(Recording, Draw_PageQuads, Work::PageQuads);
BENCHMARK_CAPTURE(Recording, Draw_RotatedPageQuads, Work::RotatedPageQuads);
BENCHMARK_CAPTURE(Recording, Draw_Rectangles, Work::Rectangles);
BENCHMARK_CAPTURE(Recording, Draw_ColourRectangles, Work::ColourRectangles);
BENCHMARK_CAPTURE(Recording, Draw_Circles, Work::Circles);
BENCHMARK_CAPTURE(Recording, Draw_UserPrimitive, Work::UserPrimitive);
BENCHMARK_CAPTURE(Gl, Draw_PageQuads, Work::PageQuads)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Gl, Draw_Rectangles, Work::Rectangles)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Gl, Draw_ColourRectangles, Work::ColourRectangles)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Gl, Draw_Circles, Work::Circles)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Gl, Draw_UserPrimitive, Work::UserPrimitive)->Unit(benchmark::kMillisecond);

}  // namespace
