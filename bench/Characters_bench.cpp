// The characters' Draw on the recording device, through the runner's registered built-ins: Ombrisa's
// 28 parts alone, and the six characters Brightmere holds, one frame of each (no backgrounds are
// loaded: texture lookups answer -1).
#include <benchmark/benchmark.h>

#include <vector>

#include "game/Characters/Characters.h"
#include "game/GameIndex.h"
#include "platform/graphics/recording/RecordingDevice.h"
#include "runner/Code/Code_Function.h"
#include "runner/Code/Value.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/Graphics/Graphics_3D.h"
#include "runner/Graphics/Graphics_Device.h"
#include "runner/Graphics/Graphics_Draw.h"
#include "runner/Graphics/Graphics_Frame.h"
#include "runner/Graphics/Graphics_Texture.h"
#include "tests/game/BoxModelRegistryHost.h"

namespace {

using characters::Character;

void BM_CharacterDraw(benchmark::State& state, std::vector<Character> cast) {
  platform::gfx::RecordingDevice device;
  if (Function_Count() == 0) InitCVLFunctions();
  GR_SetDevice(&device);
  GR_SetShell(GraphicsShell{});
  GR_D3D_Init(640, 480, 0);
  Draw_ResetState();
  std::vector<test::RegistryHost> hosts(cast.size());
  int parts = 0;
  for (size_t i = 0; i < cast.size(); ++i) {
    boxmodel::Create(hosts[i], nullptr, characters::Characters(cast[i]).model);
    SValue none = Value_Undefined();
    Value_SetReal(&none, -1);
    SValue* shapes = &hosts[i].slots[game::islot::shapes];
    for (int32_t r = 0; r < shapes->arr->rowCount; ++r) Value_Assign(shapes, &none, Value_PackIndex(r, 5));
    hosts[i].builtins[game::varref::x] = 100;
    hosts[i].builtins[game::varref::y] = 50;
    parts += static_cast<int>(characters::Characters(cast[i]).model.rows.size()) - 1;
  }
  for (auto _ : state) {
    GR_D3D_StartFrame();
    D3D_SetMode3D(true);
    for (size_t i = 0; i < cast.size(); ++i) {
      boxmodel::Draw(hosts[i], nullptr, nullptr, characters::Characters(cast[i]).draw);
    }
    GR_D3D_EndFrame(false);
    device.ClearLog();
  }
  state.counters["parts"] = parts;
  Texture_FreeAll();
  GR_FreeResources();
  GR_SetDevice(nullptr);
}

}  // namespace

BENCHMARK_CAPTURE(BM_CharacterDraw, Ombrisa, std::vector<Character>{Character::Ombrisa})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CharacterDraw, Brightmere,
                  std::vector<Character>{Character::Wrenna, Character::Castrel, Character::Carmody2,
                                         Character::Fernwick, Character::Tamberlin, Character::Ashmane})
    ->Unit(benchmark::kMicrosecond);
