// The characters' Draw through the runner's registered built-ins: Ombrisa's 28 parts alone, and the
// six characters Brightmere holds, one frame of each (no backgrounds are loaded: every part goes
// untextured); the empty frame on GL for comparison.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/BenchGl.h"
#include "game/Characters/Characters.h"
#include "game/GameIndex.h"
#include "platform/graphics/recording/RecordingDevice.h"
#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_Value.h"
#include "runner/Code/Code_ValueArray.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/Graphics/Graphics_3D.h"
#include "runner/Graphics/Graphics_Device.h"
#include "runner/Graphics/Graphics_Draw.h"
#include "runner/Graphics/Graphics_Frame.h"
#include "runner/Graphics/Graphics_Testing.h"
#include "runner/Graphics/Graphics_Texture.h"
#include "tests/game/BoxModelRegistryHost.h"

namespace {

using characters::Character;

// On the recording device (CPU only), or on the GL device (llvmpipe when headless) under the game's
// own kind of view: a camera above and behind the figures, every frame read back so the figure
// includes the rasterising.
void BM_CharacterDraw(benchmark::State& state, std::vector<Character> cast, bool gl) {
  platform::gfx::RecordingDevice recording;
  platform::gfx::GlHiddenWindow window;
  std::unique_ptr<platform::gfx::IDevice> glDevice;
  if (gl) {
    glDevice = Bench_OpenGlDevice(state, &window);
    if (glDevice == nullptr) return;
  }
  platform::gfx::IDevice* device = gl ? glDevice.get() : &recording;
  if (CodeFunction_Count() == 0) InitCVLFunctions();
  Graphics_SetDevice(device);
  Graphics_SetShell(GraphicsShell{});
  GR_D3D_Init(640, 480, 0);
  GraphicsDraw_ResetState();
  std::vector<test::RegistryHost> hosts(cast.size());
  int parts = 0;
  for (size_t i = 0; i < cast.size(); ++i) {
    boxmodel::Create(hosts[i], nullptr, characters::Characters(cast[i]).model);
    SValue none = CodeValue_Undefined();
    CodeValue_SetReal(&none, -1);
    SValue* shapes = &hosts[i].slots[game::islot::shapes];
    for (int32_t r = 0; r < shapes->arr->rowCount; ++r) Value_Assign(shapes, &none, CodeValue_PackIndex(r, 5));
    // In a row across the view.
    hosts[i].builtins[game::varref::x] = 100 + 16 * static_cast<double>(i);
    hosts[i].builtins[game::varref::y] = 50;
    parts += static_cast<int>(characters::Characters(cast[i]).model.rows.size()) - 1;
  }
  for (auto _ : state) {
    GR_D3D_StartFrame();
    GR_D3D_Clear(0xFF202020, 1.0f, 0, 7);
    D3D_SetMode3D(true);
    const float from[3] = {140, 0, 40}, to[3] = {140, 50, 5}, up[3] = {0, 0, 1};
    D3D_SetProjectionExt(from, to, up, 60, 640.0f / 480.0f, 1, 5000);
    for (size_t i = 0; i < cast.size(); ++i) {
      boxmodel::Draw(hosts[i], nullptr, nullptr, characters::Characters(cast[i]).draw);
    }
    D3D_SetMode3D(false);
    GR_D3D_EndFrame(false);
    if (gl) Bench_WaitForFrame(device);
    recording.ClearLog();
  }
  state.counters["parts"] = parts;
  Texture_FreeAll();
  GR_FreeResources();
  Graphics_SetDevice(nullptr);
}

}  // namespace

namespace {
const std::vector<Character> kBrightmere = {Character::Wrenna,   Character::Castrel,   Character::Carmody2,
                                            Character::Fernwick, Character::Tamberlin, Character::Ashmane};
}  // namespace

BENCHMARK_CAPTURE(BM_CharacterDraw, Ombrisa_Recording, std::vector<Character>{Character::Ombrisa}, false)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CharacterDraw, Brightmere_Recording, kBrightmere, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CharacterDraw, Brightmere_Gl, kBrightmere, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CharacterDraw, Nothing_Gl, std::vector<Character>{}, true)->Unit(benchmark::kMicrosecond);
