// The guide's frame costs: one 26-part draw of her model on the recording device through the
// runner's registered built-ins (the runner's own CPU time), and a frame of the white fade at its
// worst, 62 full-screen 480 x 272 pictures at rising alpha over the screen view, on the GL device
// (llvmpipe when headless) at 640 x 480, the frame read back so the rasterising counts. Each light
// sets the screen projection, draws its picture and sets the camera's perspective again, as the
// game's lights do: with the batch flushed after each picture, so each is a pass of its own (second
// argument 0), and as the game draws them, the batch keeping them as layers for one pass (1). The
// third argument 1 puts a picture of differing texels in place of the white one; the frame of one
// light is the anchor.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/BenchGl.h"
#include "game/GameIndex.h"
#include "game/Guides/Guides.h"
#include "platform/graphics/recording/RecordingDevice.h"
#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_Value.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/Graphics/Graphics_3D.h"
#include "runner/Graphics/Graphics_Batch.h"
#include "runner/Graphics/Graphics_Device.h"
#include "runner/Graphics/Graphics_Draw.h"
#include "runner/Graphics/Graphics_Frame.h"
#include "runner/Graphics/Graphics_Quad.h"
#include "runner/Graphics/Graphics_Testing.h"
#include "runner/Graphics/Graphics_Texture.h"
#include "tests/game/BoxModelRegistryHost.h"

namespace {

void BM_GuideDraw(benchmark::State& state) {
  platform::gfx::RecordingDevice device;
  if (CodeFunction_Count() == 0) InitCVLFunctions();
  Graphics_SetDevice(&device);
  Graphics_SetShell(GraphicsShell{});
  GR_D3D_Init(640, 480, 0);
  GraphicsDraw_ResetState();
  test::RegistryHost host;
  boxmodel::Create(host, nullptr, guides::QuillamineModel({}));
  // No backgrounds are loaded here: every part is drawn with texture -1.
  SValue none = CodeValue_Undefined();
  CodeValue_SetReal(&none, -1);
  SValue* shapes = &host.slots[game::islot::shapes];
  for (int32_t r = 0; r < shapes->arr->rowCount; ++r) Value_Assign(shapes, &none, r * ARRAY_ROW_STRIDE + 5);
  host.builtins[game::varref::x] = 1152;
  host.builtins[game::varref::y] = 1407;
  host.builtins[game::varref::direction] = 90;
  for (auto _ : state) {
    GR_D3D_StartFrame();
    D3D_SetMode3D(true);
    boxmodel::Draw(host, nullptr, nullptr, guides::RoadProfile());
    GR_D3D_EndFrame(false);
    device.ClearLog();
  }
  state.counters["parts"] = 26;
  Texture_FreeAll();
  GR_FreeResources();
  Graphics_SetDevice(nullptr);
}

void BM_WhiteFadeFrame(benchmark::State& state) {
  const int lights = static_cast<int>(state.range(0));
  const bool kept = state.range(1) != 0;
  const bool pattern = state.range(2) != 0;
  platform::gfx::GlHiddenWindow window;
  std::unique_ptr<gfx::IDevice> device = Bench_OpenGlDevice(state, &window);
  if (device == nullptr) return;
  Graphics_SetDevice(device.get());
  Graphics_SetShell(GraphicsShell{});
  GR_D3D_Init(640, 480, 0);
  GraphicsDraw_ResetState();
  // The general case: a picture whose texels differ takes the program that steps per pixel.
  std::vector<uint32_t> white(480 * 272, 0xFFFFFFFFu);
  for (size_t i = 0; pattern && i < white.size(); ++i)
    white[i] = 0x80000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
  const int32_t id = Texture_CreateFromPixels(480, 272, white.data(), white.size() * sizeof(uint32_t));
  TexturePageEntry entry{0, 0, 480, 272, 0, 0, 480, 272, 480, 272, static_cast<int16_t>(id)};
  std::vector<float> alphas(static_cast<size_t>(lights));
  for (auto _ : state) {
    GR_D3D_StartFrame();
    GR_D3D_Clear(0x404000, 1.0f, 0, 7);
    // The oldest light is the most opaque; each is drawn over the screen view as its Draw does.
    for (int i = 0; i < lights; ++i) alphas[i] = static_cast<float>(lights - 1 - i) / 60.0f;
    const float from[3] = {100, 100, 20}, to[3] = {110, 100, 20}, up[3] = {0, 0, 1};
    for (int i = 0; i < lights; ++i) {
      D3D_SetProjectionOrtho(0, 0, 480, 272, 0);
      TexturePage_DrawExt(&entry, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, alphas[i]);
      if (!kept) GR_Batch_Flush();
      D3D_SetProjectionExt(from, to, up, 75, 1.76f, 1, 1000);
    }
    GR_D3D_EndFrame(false);
    Bench_WaitForFrame(device.get());
  }
  GraphicsDraw_ResetState();
  Texture_FreeAll();
  GR_FreeResources();
  Graphics_SetDevice(nullptr);
}

}  // namespace

BENCHMARK(BM_GuideDraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WhiteFadeFrame)->ArgsProduct({{1, 62}, {0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);
