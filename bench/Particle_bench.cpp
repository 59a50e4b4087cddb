// Particle systems per frame: 20,000 live particles updated and written into the batch on one core (the
// recording device: the runner's own cost) and drawn on the GL device (llvmpipe when headless), and a
// large firework effect started every frame. Against them, the maths library's share alone: the trigonometry
// each of those particles needs per frame, called on its own.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench/BenchGl.h"
#include "platform/graphics/recording/RecordingDevice.h"
#include "runner/Base/Base_Random.h"
#include "runner/Graphics/Graphics_Draw.h"
#include "runner/Graphics/Graphics_Frame.h"
#include "runner/Graphics/Graphics_Testing.h"
#include "runner/Graphics/Graphics_Texture.h"
#include "runner/Particle/Particle_Draw.h"
#include "runner/Particle/Particle_Effect.h"
#include "runner/Particle/Particle_State.h"

namespace {

constexpr int32_t kLive = 20000;

// A stream that keeps 20,000 particles alive: 200 a step, each living 100 steps, moving, turning,
// wiggling and changing colour and alpha over the life.
int32_t SteadySystem() {
  const int32_t system = ParticleSystem_Create(), type = ParticleType_Create();
  ParticleType_Shape(type, 1);
  ParticleType_Size(type, 0.1f, 0.3f, 0.001f, 0.05f);
  ParticleType_Speed(type, 0.5f, 2.0f, -0.01f, 0.2f);
  ParticleType_Direction(type, 0, 360, 1, 10);
  ParticleType_Orientation(type, 0, 360, 2, 5, true);
  ParticleType_Gravity(type, 0.02f, 270);
  ParticleType_Colour3(type, 0x0000FF, 0x00FFFF, 0xFF0000);
  ParticleType_Alpha3(type, 1, 0.5f, 0);
  ParticleType_Life(type, 100, 100);
  const int32_t emitter = ParticleEmitter_Create(system);
  ParticleEmitter_Region(system, emitter, 100, 540, 100, 380, ps_shape_ellipse, ps_distr_gaussian);
  ParticleEmitter_Stream(system, emitter, type, kLive / 100);
  for (int step = 0; step < 100; ++step) ParticleSystem_Update(system);
  return system;
}

void RunFrames(benchmark::State& state, platform::gfx::IDevice* device, bool readBack,
               platform::gfx::RecordingDevice* recording) {
  Graphics_SetDevice(device);
  Graphics_SetShell(GraphicsShell{});
  GR_D3D_Init(640, 480, 0);
  GraphicsDraw_ResetState();
  Particle_ResetState();
  Particle_InitShapeTextures();
  Random_SetSeed(1);
  const int32_t system = SteadySystem();
  // The vertex pool reuses a buffer five frames after it was written: the frames before that create
  // the pool once, which is a game's start, not its frame.
  for (int frame = 0; frame < 8; ++frame) {
    GR_D3D_StartFrame();
    ParticleSystem_Draw(system);
    GR_D3D_EndFrame(false);
    if (readBack) Bench_WaitForFrame(device);
    if (recording != nullptr) recording->ClearLog();
  }
  for (auto _ : state) {
    GR_D3D_StartFrame();
    GR_D3D_Clear(0, 1.0f, 0, 7);
    ParticleSystem_Update(system);
    ParticleSystem_Draw(system);
    GR_D3D_EndFrame(false);
    if (readBack) Bench_WaitForFrame(device);
    if (recording != nullptr) recording->ClearLog();
  }
  state.counters["live"] = Particles_Count(system);
  state.SetItemsProcessed(state.iterations() * Particles_Count(system));
  Particle_ResetState();
  GraphicsDraw_ResetState();
  Texture_FreeAll();
  GR_FreeResources();
}

void BM_Particles_UpdateAndBatch20000(benchmark::State& state) {
  platform::gfx::RecordingDevice device(640, 480);
  RunFrames(state, &device, false, &device);
}
BENCHMARK(BM_Particles_UpdateAndBatch20000)->Unit(benchmark::kMillisecond);

void BM_Particles_UpdateOnly20000(benchmark::State& state) {
  Particle_ResetState();
  Random_SetSeed(1);
  const int32_t system = SteadySystem();
  for (auto _ : state) ParticleSystem_Update(system);
  state.counters["live"] = Particles_Count(system);
  Particle_ResetState();
}
BENCHMARK(BM_Particles_UpdateOnly20000)->Unit(benchmark::kMillisecond);

void BM_Particles_Gl20000(benchmark::State& state) {
  platform::gfx::GlHiddenWindow window;
  std::unique_ptr<platform::gfx::IDevice> device = Bench_OpenGlDevice(state, &window);
  if (device != nullptr) RunFrames(state, device.get(), true, nullptr);
}
BENCHMARK(BM_Particles_Gl20000)->Unit(benchmark::kMillisecond);

// The floor under the two above: per particle the sine and cosine of its direction (gravity), the arc
// tangent back to a direction, the sine and cosine of its wiggled direction (motion) and of its angle
// (drawing), in single precision from the C library, on angles spread over the turn as the system's are.
void BM_Particles_MathsLibraryAlone20000(benchmark::State& state) {
  std::vector<float> angles(kLive);
  for (int32_t i = 0; i < kLive; ++i) angles[static_cast<size_t>(i)] = 360.0f * static_cast<float>(i) / kLive;
  for (auto _ : state) {
    float sum = 0.0f;
    for (const float degrees : angles) {
      const float r = degrees * 0.017453292f;
      const float vx = std::cos(r) + 0.01f, vy = std::sin(r) - 0.02f;
      const float a = std::atan2(vy, vx);
      const float r2 = a + 0.1f, r3 = r + a;
      sum += vx + vy + std::cos(r2) * std::sin(r2) + std::cos(r3) + std::sin(r3);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kLive);
}
BENCHMARK(BM_Particles_MathsLibraryAlone20000)->Unit(benchmark::kMillisecond);

// A large firework (250 particles) every frame into the effect system, which keeps about 35 frames of
// them alive, updated each frame.
void BM_Particles_LargeFireworkPerFrame(benchmark::State& state) {
  Particle_ResetState();
  Random_SetSeed(1);
  for (auto _ : state) {
    Effect_Create(false, ef_firework, 320, 240, 2, 0x00FFFF);
    ParticleSystem_UpdateAll();
  }
  state.counters["live"] = Particles_Count(Particle_State().effects.above);
  Particle_ResetState();
}
BENCHMARK(BM_Particles_LargeFireworkPerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
