// One sub-step of the particle solver: a settled pile in a walled box, and a loose cloud in free fall.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "bench/BenchGl.h"
#include "platform/graphics/gl/GlDevice.h"
#include "runner/Graphics/Graphics_Device.h"
#include "runner/Graphics/Graphics_Draw.h"
#include "runner/Graphics/Graphics_Frame.h"
#include "runner/Graphics/Graphics_Testing.h"
#include "runner/Graphics/Graphics_Texture.h"
#include "runner/Image/Image_Bitmap32.h"
#include "runner/Physics/Physics_ParticleDraw.h"
#include "runner/Physics/Physics_Particles.h"
#include "runner/Sprite/Sprite_Main.h"

namespace {

struct Pile {
  explicit Pile(int count) : world(b2Vec2(0.0f, 10.0f)) {
    b2BodyDef bd;
    b2Body* ground = world.CreateBody(&bd);
    b2PolygonShape box;
    const float half = 0.5f * std::sqrt(static_cast<float>(count)) * 1.5f * 0.5f;
    box.SetAsBox(half * 2.0f + 2.0f, 1.0f, b2Vec2(0.0f, 1.0f), 0.0f);
    ground->CreateFixture(&box, 0.0f);
    for (const float x : {-half * 2.0f - 1.0f, half * 2.0f + 1.0f}) {
      box.SetAsBox(1.0f, 4.0f * half, b2Vec2(x, -4.0f * half), 0.0f);
      ground->CreateFixture(&box, 0.0f);
    }
    particles.radius = 0.5f;
    SParticleGroupDef def;
    auto shape = std::make_unique<b2PolygonShape>();
    shape->SetAsBox(half, half);
    def.shape = std::move(shape);
    def.position = b2Vec2(0.0f, -half - 1.0f);
    particles.CreateGroup(def);
  }
  void Step() { particles.Step(1.0f / 60.0f, world.GetGravity(), &world); }
  b2World world;
  CPhysicsParticles particles;
};

void BM_ParticleStepPile(benchmark::State& state) {
  Pile pile(static_cast<int>(state.range(0)));
  for (int i = 0; i < 120; ++i) pile.Step();  // settled and touching
  for (auto _ : state) pile.Step();
  state.counters["particles"] = pile.particles.Count();
  state.SetItemsProcessed(state.iterations() * pile.particles.Count());
}
BENCHMARK(BM_ParticleStepPile)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

// A frame of a settled pile: one sub-step, then every particle drawn as an 8 x 8 sprite quad on GL and
// the frame waited for.
void BM_ParticleStepAndDrawGl(benchmark::State& state) {
  platform::gfx::GlHiddenWindow window;
  std::unique_ptr<platform::gfx::IDevice> device = Bench_OpenGlDevice(state, &window);
  if (device == nullptr) return;
  Graphics_SetDevice(device.get());
  Graphics_SetShell(GraphicsShell{});
  GR_D3D_Init(640, 480, 0);
  GraphicsDraw_ResetState();
  auto* sprite = new CSprite();
  sprite->LoadStrip(CBitmap32::CreateFilled(8, 8, 0xFFFFFFFFu), 1, false, false, false, true, 4, 4, true);
  const int32_t index = Sprite_Add(sprite, "spr_particle");
  Pile pile(static_cast<int>(state.range(0)));
  for (int i = 0; i < 120; ++i) pile.Step();
  for (auto _ : state) {
    pile.Step();
    GR_D3D_StartFrame();
    GR_D3D_Clear(0, 1.0f, 0, 7);
    PhysicsParticles_Draw(pile.particles, 0.25f, 0xFFFFFFFFu, 0, index, 0, nullptr);
    GR_D3D_EndFrame(false);
    Bench_WaitForFrame(device.get());
  }
  state.counters["particles"] = pile.particles.Count();
  Sprite_FreeAll();
  GraphicsDraw_ResetState();
  Texture_FreeAll();
  GR_FreeResources();
}
BENCHMARK(BM_ParticleStepAndDrawGl)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
