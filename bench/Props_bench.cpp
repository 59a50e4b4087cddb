// The props drawn through the runner's registered built-ins: the town's 18 (the well, six tables, ten
// clotheslines and the gem) at their places under a perspective camera on the GL device offscreen
// (llvmpipe when headless), and one prop of one part on the recording device. No backgrounds are
// loaded here: every part is drawn with texture -1.
#include <benchmark/benchmark.h>

#include <memory>
#include <utility>
#include <vector>

#include "bench/BenchGl.h"
#include "game/GameIndex.h"
#include "game/Props/Props.h"
#include "platform/graphics/gl/GlDevice.h"
#include "platform/graphics/recording/RecordingDevice.h"
#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_Value.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/Graphics/Graphics_3D.h"
#include "runner/Graphics/Graphics_Device.h"
#include "runner/Graphics/Graphics_Draw.h"
#include "runner/Graphics/Graphics_Frame.h"
#include "runner/Graphics/Graphics_Testing.h"
#include "runner/Graphics/Graphics_Texture.h"
#include "tests/game/BoxModelRegistryHost.h"

namespace {

using props::Prop;
using test::RegistryHost;

struct Placed {
  Prop prop;
  double x, y;
};

// The town's props where its room places them (the gem after its creation code's move).
const Placed kTown[] = {
    {Prop::Well, 2688, 64},          {Prop::Table, 2048, 2848},       {Prop::Table, 2048, 2752},
    {Prop::Table, 672, 2080},        {Prop::Table, 384, 1824},        {Prop::Table, 544, 1824},
    {Prop::Table, 352, 2080},        {Prop::Clothesline, 1664, 2816}, {Prop::Clothesline, 1664, 2944},
    {Prop::Clothesline, 672, 1984},  {Prop::Clothesline, 736, 1984},  {Prop::Clothesline, 1248, 1440},
    {Prop::Clothesline, 1312, 1440}, {Prop::Clothesline, 1600, 2816}, {Prop::Clothesline, 1600, 2944},
    {Prop::Clothesline, 608, 2528},  {Prop::Clothesline, 672, 2528},  {Prop::RedGem, 100, 2528},
};

// A prop built by its table, its parts untextured, standing at (x, y).
std::unique_ptr<RegistryHost> Build(Prop prop, double x, double y) {
  auto host = std::make_unique<RegistryHost>();
  boxmodel::Create(*host, nullptr, props::Props(prop).model);
  SValue none = CodeValue_Undefined();
  CodeValue_SetReal(&none, -1);
  SValue* shapes = &host->slots[game::islot::shapes];
  for (int32_t r = 0; r < shapes->arr->rowCount; ++r) Value_Assign(shapes, &none, r * ARRAY_ROW_STRIDE + 5);
  host->builtins[game::varref::x] = x;
  host->builtins[game::varref::y] = y;
  host->builtins[game::varref::direction] = 0;
  return host;
}

void Begin(gfx::IDevice* device) {
  if (CodeFunction_Count() == 0) InitCVLFunctions();
  Graphics_SetDevice(device);
  Graphics_SetShell(GraphicsShell{});
  GR_D3D_Init(640, 480, 0);
  GraphicsDraw_ResetState();
}

void End() {
  Texture_FreeAll();
  GR_FreeResources();
  Graphics_SetDevice(nullptr);
}

// Each frame: cleared, the camera placed, all 18 props drawn (none with argument 0: the frame's own
// cost), the frame ended and read back.
void BM_Props_TownFrameGl(benchmark::State& state) {
  const bool drawProps = state.range(0) != 0;
  platform::gfx::GlHiddenWindow window;
  std::unique_ptr<gfx::IDevice> device = Bench_OpenGlDevice(state, &window);
  if (device == nullptr) return;
  Begin(device.get());
  std::vector<std::pair<Prop, std::unique_ptr<RegistryHost>>> town;
  for (const Placed& p : kTown) town.emplace_back(p.prop, Build(p.prop, p.x, p.y));
  for (auto _ : state) {
    GR_D3D_StartFrame();
    GR_D3D_Clear(0xFF202020, 1.0f, 0, 7);
    D3D_SetMode3D(true);
    // High above the town, looking down on all of it.
    const float from[3] = {1500, 1400, 2600}, to[3] = {1500, 1500, 0}, up[3] = {0, 1, 0};
    D3D_SetProjectionExt(from, to, up, 60, 640.0f / 480.0f, 1, 10000);
    if (drawProps) {
      for (const auto& [prop, host] : town) boxmodel::Draw(*host, nullptr, nullptr, props::Props(prop).draw);
    }
    D3D_SetMode3D(false);
    GR_D3D_EndFrame(false);
    Bench_WaitForFrame(device.get());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(std::size(kTown)));
  End();
}
BENCHMARK(BM_Props_TownFrameGl)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The gem (one part: its colour saved and put back, its transform built and its cone drawn) and the
// crank (three blocks): the difference is what a part costs beyond the draw's own work. Direct: the same
// built-in calls replayed with their arguments worked out beforehand, the draw without the kit.
void BM_Props_Recording(benchmark::State& state, Prop prop, bool direct) {
  platform::gfx::RecordingDevice device(640, 480);
  Begin(&device);
  auto model = Build(prop, 100, 2528);
  GR_D3D_StartFrame();
  D3D_SetMode3D(true);
  model->recording = true;
  boxmodel::Draw(*model, nullptr, nullptr, props::Props(prop).draw);
  model->recording = false;
  const auto calls = model->recorded;
  SValue result = CodeValue_Undefined();
  int64_t n = 0;
  for (auto _ : state) {
    if (direct) {
      for (const auto& c : calls) {
        CodeFunction_GetEntry(c.id).function(&result, nullptr, nullptr, static_cast<int32_t>(c.args.size()),
                                             const_cast<SValue*>(c.args.data()));
        Value_Free(&result);
      }
    } else {
      boxmodel::Draw(*model, nullptr, nullptr, props::Props(prop).draw);
    }
    // The frame ends now and then, so the batch's buffers are reused as in a game's frames.
    if (++n % 256 == 0) {
      GR_D3D_EndFrame(false);
      device.ClearLog();
      GR_D3D_StartFrame();
      D3D_SetMode3D(true);
    }
  }
  Value_Free(&result);
  D3D_SetMode3D(false);
  GR_D3D_EndFrame(false);
  End();
}
BENCHMARK_CAPTURE(BM_Props_Recording, GemOnePart, Prop::RedGem, false)->Unit(benchmark::kNanosecond);
BENCHMARK_CAPTURE(BM_Props_Recording, GemOnePart_Direct, Prop::RedGem, true)->Unit(benchmark::kNanosecond);
BENCHMARK_CAPTURE(BM_Props_Recording, CrankThreeBlocks, Prop::Crank, false)->Unit(benchmark::kNanosecond);

}  // namespace
