// Busy systems run for many steps from a fixed seed and drawn now and then: every particle's state and
// every vertex byte the batch receives, folded into digests taken from the runner before its step and
// batch writer were reworked for speed. Any change to what a particle does, to the order of its random
// draws or to a rounding shows up here.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "runner/Graphics/Graphics_Batch.h"
#include "runner/Particle/Particle_Draw.h"
#include "runner/Particle/Particle_System.h"
#include "runner/Particle/Particle_Testing.h"
#include "tests/Particle/Particle_TestSupport.h"
#include "tests/support/DrawTestSupport.h"

namespace {

// FNV-1a over bytes: the fields are fed one by one, so padding never counts.
struct Digest {
  uint64_t h = 14695981039346656037ull;
  void Bytes(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  template <typename T>
  void Of(T v) {
    Bytes(&v, sizeof v);
  }
};

void FoldParticles(const CParticleSystem& s, Digest* d) {
  d->Of(s.count);
  for (int32_t i = 0; i < s.count; ++i) {
    const CParticle& p = s.particles[static_cast<size_t>(i)];
    d->Of(p.alive), d->Of(p.type), d->Of(p.age), d->Of(p.life);
    d->Of(p.x), d->Of(p.y), d->Of(p.xPrevious), d->Of(p.yPrevious);
    d->Of(p.speed), d->Of(p.direction), d->Of(p.orientation);
    d->Of(p.colour), d->Of(p.alpha), d->Of(p.size), d->Of(p.frame), d->Of(p.seed);
  }
}

class ParticleDigest : public test::DrawRecordingTest {
 protected:
  void SetUp() override {
    test::DrawRecordingTest::SetUp();
    Particle_ResetState();
    Particle_InitShapeTextures();
    Random_SetSeed(20240611);
  }
  void TearDown() override {
    Particle_ResetState();
    test::DrawRecordingTest::TearDown();
  }
  // Steps the system, drawing it every `drawEvery` steps; the particles' digest and the batch's.
  void Run(int32_t system, int32_t steps, int32_t drawEvery, uint64_t* state, uint64_t* batch, int64_t* vertices) {
    Digest ds, db;
    *vertices = 0;
    for (int32_t step = 1; step <= steps; ++step) {
      ParticleSystem_Update(system);
      FoldParticles(*ParticleSystem_Get(system), &ds);
      if (step % drawEvery != 0) continue;
      ParticleSystem_Draw(system);
      for (const auto& draw : Flush()) {
        db.Of(draw.vertices.size());
        db.Bytes(draw.vertices.data(), draw.vertices.size());
        *vertices += static_cast<int64_t>(draw.vertices.size() / sizeof(SVertexPosColourUV));
      }
    }
    *state = ds.h;
    *batch = db.h;
  }
};

// The benchmark's stream: gravity, both wiggles, a relative turning orientation, three colours and alphas
// over the life, an ellipse of gaussian points; drawn oldest first.
int32_t SteadyStream() {
  const int32_t system = ParticleSystem_Create(), type = ParticleType_Create();
  ParticleType_Shape(type, 1);
  ParticleType_Size(type, 0.1f, 0.3f, 0.001f, 0.05f);
  ParticleType_Speed(type, 0.5f, 2.0f, -0.01f, 0.2f);
  ParticleType_Direction(type, 0, 360, 1, 10);
  ParticleType_Orientation(type, 0, 360, 2, 5, true);
  ParticleType_Gravity(type, 0.02f, 270);
  ParticleType_Colour3(type, 0x0000FF, 0x00FFFF, 0xFF0000);
  ParticleType_Alpha3(type, 1, 0.5f, 0);
  ParticleType_Life(type, 60, 60);
  const int32_t emitter = ParticleEmitter_Create(system);
  ParticleEmitter_Region(system, emitter, 100, 540, 100, 380, ps_shape_ellipse, ps_distr_gaussian);
  ParticleEmitter_Stream(system, emitter, type, 40);
  return system;
}

// Everything else a step and a draw take: several types interleaved (the type looked up again at each
// switch), two colours, mixes, RGB and HSV ranges, additive blending, speeds braking to rest, sizes
// shrinking past zero, gravity in odd directions, step and death particles, unrotated small angles,
// varying lives; drawn newest first.
int32_t MixedSystem() {
  const int32_t system = ParticleSystem_Create();
  ParticleSystem_DrawOrder(system, false);
  ParticleSystem_Position(system, 3.5f, -7.25f);
  const int32_t spark = ParticleType_Create(), smoke = ParticleType_Create(), ember = ParticleType_Create(),
                dust = ParticleType_Create(), trail = ParticleType_Create();
  ParticleType_Shape(spark, 4);
  ParticleType_Blend(spark, true);
  ParticleType_Colour2(spark, 0x10E0F0, 0x2040FF);
  ParticleType_Speed(spark, 3, 6, -0.2f, 0);
  ParticleType_Direction(spark, 30, 150, 0, 0);
  ParticleType_Gravity(spark, 0.15f, 250);
  ParticleType_Life(spark, 20, 45);
  ParticleType_Size(spark, 0.2f, 0.4f, -0.01f, 0);
  ParticleType_Scale(spark, 1.5f, 0.5f);
  ParticleType_Orientation(spark, 0, 0, 0, 0, true);
  ParticleType_Step(spark, -3, trail);
  ParticleType_Death(spark, 2, dust);
  ParticleType_Shape(smoke, 10);
  ParticleType_ColourMix(smoke, 0x404040, 0xC0C0C0);
  ParticleType_Alpha2(smoke, 0.8f, 0);
  ParticleType_Speed(smoke, 0.2f, 0.6f, 0, 0.3f);
  ParticleType_Direction(smoke, 80, 100, -0.5f, 15);
  ParticleType_Orientation(smoke, 0.001f, 0.004f, 0, 0, false);
  ParticleType_Size(smoke, 0.5f, 1.0f, 0.02f, 0.1f);
  ParticleType_Life(smoke, 50, 90);
  ParticleType_Shape(ember, 0);
  ParticleType_ColourRGB(ember, 200, 255, 20, 120, 0, 10);
  ParticleType_Alpha3(ember, 0.2f, 1, 0.1f);
  ParticleType_Speed(ember, 1, 2, 0.05f, 0);
  ParticleType_Direction(ember, 0, 360, -3, 0);
  ParticleType_Gravity(ember, 0.05f, 33.3f);
  ParticleType_Orientation(ember, -720, 720, -7, 40, false);
  ParticleType_Life(ember, 10, 70);
  ParticleType_Shape(dust, 6);
  ParticleType_ColourHSV(dust, 10, 60, 100, 200, 150, 255);
  ParticleType_Speed(dust, 0.1f, 1, -0.05f, 0);
  ParticleType_Direction(dust, 180, 360, 0, 2);
  ParticleType_Gravity(dust, 0.01f, 90);
  ParticleType_Life(dust, 5, 15);
  ParticleType_Size(dust, 0.05f, 0.1f, 0, 0.02f);
  ParticleType_Shape(trail, 13);
  ParticleType_Colour1(trail, 0x00FF80);
  ParticleType_Alpha1(trail, 0.6f);
  ParticleType_Life(trail, 8, 8);
  ParticleType_Size(trail, 0.1f, 0.1f, -0.02f, 0);
  const int32_t fountain = ParticleEmitter_Create(system), cloud = ParticleEmitter_Create(system),
                line = ParticleEmitter_Create(system);
  ParticleEmitter_Region(system, fountain, 300, 340, 400, 410, ps_shape_rectangle, ps_distr_linear);
  ParticleEmitter_Stream(system, fountain, spark, 6);
  ParticleEmitter_Region(system, cloud, 100, 500, 50, 250, ps_shape_diamond, ps_distr_invgaussian);
  ParticleEmitter_Stream(system, cloud, smoke, 4);
  ParticleEmitter_Region(system, line, -50, 700, 470, 10, ps_shape_line, ps_distr_linear);
  ParticleEmitter_Stream(system, line, ember, -2);
  return system;
}

TEST_F(ParticleDigest, ManyStepsGiveTheSameParticlesAndBatchBytesAsBefore) {
  struct Case {
    const char* name;
    int32_t (*make)();
    int32_t steps, drawEvery;
    uint64_t state, batch;
    int64_t vertices;
  } cases[] = {
      {"steady stream", SteadyStream, 150, 7, 11450767223729020412ull, 1535793630835608440ull, 247680},
      {"mixed system", MixedSystem, 200, 5, 1237512877046839589ull, 16461442031809394557ull, 218232},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Particle_ResetState();
    Particle_InitShapeTextures();
    Random_SetSeed(20240611);
    uint64_t state = 0, batch = 0;
    int64_t vertices = 0;
    Run(c.make(), c.steps, c.drawEvery, &state, &batch, &vertices);
    EXPECT_EQ(vertices, c.vertices);
    EXPECT_EQ(state, c.state);
    EXPECT_EQ(batch, c.batch);
  }
}

}  // namespace
