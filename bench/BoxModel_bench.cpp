// The box-model renderer's CPU time per frame on the recording device: 1, 10 and 50 figures of 27
// parts (Quillamine's table) and of 9 parts (the Nightmare's), each drawn through the runner's
// registered built-ins (texture -1: no backgrounds are loaded), against the same built-in calls replayed with their arguments worked out
// beforehand.
#include <benchmark/benchmark.h>

#include <map>
#include <vector>

#include "game/BoxModel/Figures.h"
#include "game/GameIndex.h"
#include "game/GameLink.h"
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

using test::RegistryHost;

void Begin(platform::gfx::RecordingDevice* device) {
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

// Each figure's own frame: colour and alpha read, every part's transform and shape.
void BM_BoxModelDraw(benchmark::State& state, boxmodel::Figure figure, bool direct) {
  platform::gfx::RecordingDevice device;
  Begin(&device);
  const int figures = static_cast<int>(state.range(0));
  RegistryHost host;
  boxmodel::Create(host, nullptr, boxmodel::Figures(figure).model);
  // No backgrounds are loaded here: every part is drawn with texture -1, so no texture lookup.
  SValue none = CodeValue_Undefined();
  CodeValue_SetReal(&none, -1);
  SValue* shapes = &host.slots[game::islot::shapes];
  for (int32_t r = 0; r < shapes->arr->rowCount; ++r) Value_Assign(shapes, &none, r * ARRAY_ROW_STRIDE + 5);
  host.builtins[game::varref::x] = 100;
  host.builtins[game::varref::y] = 50;
  host.builtins[game::varref::direction] = 30;
  host.recording = true;
  boxmodel::Draw(host, nullptr, nullptr, boxmodel::Figures(figure).draw);
  host.recording = false;
  const auto calls = host.recorded;
  SValue result = CodeValue_Undefined();
  for (auto _ : state) {
    GR_D3D_StartFrame();
    D3D_SetMode3D(true);
    for (int f = 0; f < figures; ++f) {
      if (direct) {
        for (const auto& c : calls) {
          CodeFunction_GetEntry(c.id).function(&result, nullptr, nullptr, static_cast<int32_t>(c.args.size()),
                                               const_cast<SValue*>(c.args.data()));
        }
      } else {
        boxmodel::Draw(host, nullptr, nullptr, boxmodel::Figures(figure).draw);
      }
    }
    GR_D3D_EndFrame(false);
    device.ClearLog();
  }
  Value_Free(&result);
  state.counters["parts"] = static_cast<double>(boxmodel::Figures(figure).model.rows.size() - 1);
  End();
}

}  // namespace

BENCHMARK_CAPTURE(BM_BoxModelDraw, Parts27_Kit, boxmodel::Figure::Quillamine, false)
    ->Arg(1)
    ->Arg(10)
    ->Arg(50)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BoxModelDraw, Parts27_Direct, boxmodel::Figure::Quillamine, true)
    ->Arg(1)
    ->Arg(10)
    ->Arg(50)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BoxModelDraw, Parts9_Kit, boxmodel::Figure::Nightmare, false)
    ->Arg(1)
    ->Arg(10)
    ->Arg(50)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BoxModelDraw, Parts9_Direct, boxmodel::Figure::Nightmare, true)
    ->Arg(1)
    ->Arg(10)
    ->Arg(50)
    ->Unit(benchmark::kMicrosecond);
