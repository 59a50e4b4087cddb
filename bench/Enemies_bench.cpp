// The nightmares' drawing: one enemy's Draw through the box-model kit with its own profile, on the
// recording device, through the runner's registered built-ins (texture -1: no backgrounds are loaded);
// and the evil forest's enemies (39 nightmares, 4 hidden Grimwardens at the room's placements) each
// given its timeline step and drawn, a frame at a time, on the GL device (llvmpipe when headless) at
// 640 x 480 under a camera over the room, with a face and a skin texture.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/BenchGl.h"

#include "game/BoxModel/BoxModel.h"
#include "game/Enemies/Enemies.h"
#include "game/GameIndex.h"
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
#include "tests/support/TestPaths.h"

namespace {

using enemies::Enemy;

void BM_EnemyDraw(benchmark::State& state, Enemy enemy) {
  platform::gfx::RecordingDevice device;
  if (CodeFunction_Count() == 0) InitCVLFunctions();
  Graphics_SetDevice(&device);
  Graphics_SetShell(GraphicsShell{});
  GR_D3D_Init(640, 480, 0);
  GraphicsDraw_ResetState();
  test::RegistryHost host;
  boxmodel::Create(host, nullptr, enemies::Kit(enemy).model);
  SValue none = CodeValue_Undefined();
  CodeValue_SetReal(&none, -1);
  SValue* shapes = &host.slots[game::islot::shapes];
  for (int32_t r = 0; r < shapes->arr->rowCount; ++r) Value_Assign(shapes, &none, r * ARRAY_ROW_STRIDE + 5);
  CodeValue_SetReal(&host.slots[game::islot::moddir], 30);
  host.builtins[game::varref::x] = 100;
  host.builtins[game::varref::y] = 50;
  host.builtins[game::varref::direction] = 30;
  for (auto _ : state) {
    GR_D3D_StartFrame();
    D3D_SetMode3D(true);
    boxmodel::Draw(host, nullptr, nullptr, enemies::Kit(enemy).draw);
    GR_D3D_EndFrame(false);
    device.ClearLog();
  }
  state.counters["parts"] = static_cast<double>(enemies::Kit(enemy).model.rows.size() - 1);
  Texture_FreeAll();
  GR_FreeResources();
  Graphics_SetDevice(nullptr);
}

int32_t g_face = -1, g_skin = -1;
// Background 80 is the face; every other background the skin.
void TwoTextures(SValue* result, CInstance*, CInstance*, int32_t, SValue* args) {
  CodeValue_SetReal(result, args[0].val == game::bg::Nightmare_Face ? g_face : g_skin);
}

struct Placed {
  Enemy enemy;
  double x, y;
};
std::vector<Placed> ForestEnemies() {
  std::ifstream in(test::SourcePath("../game/content/rooms/Evil_Gloamwood.room"));
  std::vector<Placed> out;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string verb, object;
    double x = 0, y = 0;
    if (!(words >> verb >> object >> x >> y) || verb != "place") continue;
    if (object == "Generic_Nightmare") out.push_back({Enemy::Generic, x, y});
    if (object == "Nightmare_Grimwarden") out.push_back({Enemy::Grimwarden, x, y});
  }
  return out;
}

void ForestFrames(benchmark::State& state, gfx::IDevice* device, platform::gfx::RecordingDevice* recording) {
  const std::vector<Placed> placed = ForestEnemies();
  if (placed.size() != 43) {
    state.SkipWithError("the forest's placements were not found");
    return;
  }
  if (CodeFunction_Count() == 0) InitCVLFunctions();
  Graphics_SetDevice(device);
  Graphics_SetShell(GraphicsShell{});
  GR_D3D_Init(640, 480, 0);
  GraphicsDraw_ResetState();
  const uint32_t face[4] = {0xFF2020C0u, 0xFF2020C0u, 0xFF2020C0u, 0xFF2020C0u};
  const uint32_t skin[4] = {0xFF303030u, 0xFF303030u, 0xFF303030u, 0xFF303030u};
  g_face = Texture_CreateFromPixels(2, 2, face, sizeof face);
  g_skin = Texture_CreateFromPixels(2, 2, skin, sizeof skin);
  Function_Replace("background_get_texture", TwoTextures);
  std::vector<std::unique_ptr<test::RegistryHost>> hosts;
  for (const Placed& p : placed) {
    auto host = std::make_unique<test::RegistryHost>();
    boxmodel::Create(*host, nullptr, enemies::Kit(p.enemy).model);
    host->builtins[game::varref::x] = p.x;
    host->builtins[game::varref::y] = p.y;
    host->builtins[game::varref::direction] = 90;
    CodeValue_SetReal(&host->slots[game::islot::z], 0);
    CodeValue_SetReal(&host->slots[game::islot::playanim], 1);  // the timeline runs: every step moves it
    hosts.push_back(std::move(host));
  }
  // Only the timeline: the behaviours need the running game's instances.
  std::vector<boxmodel::StepProfile> steps;
  for (const Placed& p : placed) {
    boxmodel::StepProfile s = enemies::Kit(p.enemy).step;
    s.postHook = nullptr;
    steps.push_back(s);
  }
  for (auto _ : state) {
    for (size_t i = 0; i < hosts.size(); ++i) boxmodel::Step(*hosts[i], nullptr, steps[i]);
    GR_D3D_StartFrame();
    GR_D3D_Clear(0xFF202020, 1.0f, 0, 7);
    D3D_SetMode3D(true);
    const float from[3] = {2880, 3400, 900}, to[3] = {2880, 1408, 0}, up[3] = {0, 0, 1};
    D3D_SetProjectionExt(from, to, up, 60, 640.0f / 480.0f, 1, 10000);
    for (size_t i = 0; i < hosts.size(); ++i) {
      if (placed[i].enemy == Enemy::Grimwarden) continue;  // hidden until revealed: not drawn
      boxmodel::Draw(*hosts[i], nullptr, nullptr, enemies::Kit(placed[i].enemy).draw);
    }
    D3D_SetMode3D(false);
    GR_D3D_EndFrame(false);
    if (recording != nullptr)
      recording->ClearLog();
    else
      Bench_WaitForFrame(device);
  }
  state.counters["enemies"] = static_cast<double>(placed.size());
  hosts.clear();
  Function_Finalize();
  GraphicsDraw_ResetState();
  Texture_FreeAll();
  GR_FreeResources();
  Graphics_SetDevice(nullptr);
}

void BM_EnemiesForestFrame_Gl(benchmark::State& state) {
  platform::gfx::GlHiddenWindow window;
  std::unique_ptr<gfx::IDevice> device = Bench_OpenGlDevice(state, &window);
  if (device != nullptr) ForestFrames(state, device.get(), nullptr);
}
// The same frames on the recording device: the share of the game's and the runner's own work.
void BM_EnemiesForestFrame_Recording(benchmark::State& state) {
  platform::gfx::RecordingDevice device(640, 480);
  ForestFrames(state, &device, &device);
}

}  // namespace

BENCHMARK(BM_EnemiesForestFrame_Gl)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnemiesForestFrame_Recording)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EnemyDraw, Tamberlin, Enemy::Tamberlin)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_EnemyDraw, Grimwarden, Enemy::Grimwarden)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_EnemyDraw, Lissel, Enemy::Lissel)->Unit(benchmark::kMicrosecond);
