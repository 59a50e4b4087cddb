// Making, ageing, spawning, moving and colouring particles at a fixed seed, and the two guards: a
// destroyed type leaves no live reads, and a self-feeding spawn chain stops at the system's cap.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "runner/Base/Base_Random.h"
#include "runner/Graphics/Graphics_Colour.h"
#include "runner/Particle/Particle_System.h"
#include "runner/Particle/Particle_Testing.h"
#include "tests/Particle/Particle_TestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using test::ParticleTest;

float Unit() { return static_cast<float>(Random_Real(1.0)); }

TEST_F(ParticleTest, TheMotionWiggleIsATriangleWaveInSixthsOverTwentyFourSteps) {
  // A whole-number division would give a four-level step wave instead.
  float previous = Particle_Fold(0.0f);
  EXPECT_EQ(previous, -1.0f);
  for (int k = 1; k <= 24; ++k) {
    const float w = Particle_Fold(static_cast<float>(k % 24) / 6.0f);
    EXPECT_NEAR(std::fabs(w - previous), 1.0f / 6.0f, 1e-6f) << k;
    EXPECT_GE(w, -1.0f);
    EXPECT_LE(w, 1.0f);
    previous = w;
  }
  EXPECT_EQ(Particle_Fold(12.0f / 6.0f), 1.0f);
  EXPECT_EQ(Particle_Fold(6.0f / 6.0f), 0.0f);
}

TEST_F(ParticleTest, VelocityToDirectionAndSpeed) {
  struct Case {
    float vx, vy, direction, speed;
  } cases[] = {
      {3, 0, 0, 3},
      {0, -2, 90, 2},
      {-1, 0, 180, 1},
      {0, 2, 270, 2},
      {1, 1, 315, std::sqrt(2.0f)},
      {-1, -1, 135, std::sqrt(2.0f)},
      {0, 0, 42, 0},  // the zero vector keeps its direction
  };
  for (const Case& c : cases) {
    float direction = 42.0f, speed = -1.0f;
    Particle_VectorToDirSpeed(c.vx, c.vy, &direction, &speed);
    EXPECT_NEAR(direction, c.direction, 1e-4f) << c.vx << "," << c.vy;
    EXPECT_NEAR(speed, c.speed, 1e-6f);
  }
}

// The direction kept to [0, 360) by a floor wrap on every result, bit for bit: the edges where the wrap
// moves a value (a hair below a full turn rounding to 360, a negative zero, NaN) and a sweep of the turn.
TEST_F(ParticleTest, VelocityToDirectionMatchesTheWrapBitForBit) {
  auto wrapped = [](float vx, float vy, float kept) {
    float d = kept;
    if (vx == 0.0f) {
      if (vy > 0.0f) d = 270.0f;
      if (vy < 0.0f) d = 90.0f;
    } else {
      const float a = std::atan2(vy, vx) * 180.0f / 3.1415927f;
      d = a > 0.0f ? 360.0f - a : -a;
    }
    return d - 360.0f * std::floor(d / 360.0f);
  };
  const float nan = std::nanf(""), inf = INFINITY;
  std::vector<std::array<float, 3>> cases = {
      {1, 1e-30f, 0}, {1, -1e-30f, 0}, {1, 0, 0},     {1, -0.0f, 0}, {-1, 0, 0},      {-1, -0.0f, 0},
      {1, 1e-6f, 0},  {0, 0, 725},     {0, 0, -0.0f}, {0, 0, -30},   {0, 0, 360},     {nan, 1, 0},
      {1, nan, 0},    {0, 0, nan},     {inf, 1, 0},   {1, inf, 0},   {-inf, -inf, 0}, {inf, inf, 0},
  };
  for (int i = 0; i < 100000; ++i) {
    const float r = static_cast<float>(i) * 6.2831855f / 100000.0f;
    cases.push_back({std::cos(r) * 3.0f, std::sin(r) * 0.5f, 0});
  }
  for (const auto& [vx, vy, kept] : cases) {
    float direction = kept, speed = 0;
    Particle_VectorToDirSpeed(vx, vy, &direction, &speed);
    const float expected = wrapped(vx, vy, kept);
    uint32_t got = 0, want = 0;
    std::memcpy(&got, &direction, 4);
    std::memcpy(&want, &expected, 4);
    EXPECT_EQ(got, want) << vx << "," << vy << "," << kept;
  }
}

TEST_F(ParticleTest, AParticleDrawsItsRandomNumbersInTheFixedOrder) {
  const int32_t system = ParticleSystem_Create(), t = ParticleType_Create();
  ParticleType_Speed(t, 1, 3, 0, 0);
  ParticleType_Direction(t, 10, 20, 0, 0);
  ParticleType_Orientation(t, 0, 90, 0, 0, false);
  ParticleType_Life(t, 10, 20);
  ParticleType_ColourRGB(t, 0, 255, 100, 100, 10, 20);
  ParticleType_Size(t, 0.5f, 1.5f, 0, 0);
  ParticleType_Sprite(t, -1, true, false, true);
  Random_SetSeed(77);
  const float speed = Unit() * 2 + 1, direction = Unit() * 10 + 10, orientation = Unit() * 90;
  const int32_t life = static_cast<int32_t>(Unit() * 10 + 10);
  const int32_t red = static_cast<int32_t>(Unit() * 255);
  // green's range is empty: no draw
  const int32_t blue = static_cast<int32_t>(Unit() * 10 + 10);
  const float size = Unit() + 0.5f;
  const int32_t frame = Random_Below(10000), seed = Random_Below(100000);
  const uint32_t next = Random_Next32();

  Random_SetSeed(77);
  Particles_Create(system, 5, 6, t, 1);
  const CParticle& p = At(system, 0);
  EXPECT_FLOAT_EQ(p.speed, speed);
  EXPECT_FLOAT_EQ(p.direction, direction);
  EXPECT_FLOAT_EQ(p.orientation, orientation);
  EXPECT_EQ(p.life, life);
  EXPECT_EQ(p.colour, red + 256 * 100 + 65536 * blue);
  EXPECT_FLOAT_EQ(p.size, size);
  EXPECT_EQ(p.frame, frame);
  EXPECT_EQ(p.seed, seed);
  EXPECT_EQ(Random_Next32(), next);
}

TEST_F(ParticleTest, AGivenColourStillSpendsTheColourDrawsAndBlendedModesTakeOverAtTheFirstStep) {
  const int32_t system = ParticleSystem_Create();
  struct Case {
    int32_t mode;
    int32_t colourAfterStep;  // -1: the given colour stays
  } cases[] = {{0, -1}, {3, -1}, {4, -1}, {5, -1}, {1, -2}, {2, -2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    const int32_t t = ParticleType_Create();
    switch (c.mode) {
      case 0: ParticleType_Colour1(t, 0x0000FF); break;
      case 1: ParticleType_Colour2(t, 0x0000FF, 0x00FF00); break;
      case 2: ParticleType_Colour3(t, 0x0000FF, 0x00FF00, 0xFF0000); break;
      case 3: ParticleType_ColourRGB(t, 0, 255, 0, 255, 0, 255); break;
      case 4: ParticleType_ColourHSV(t, 0, 255, 0, 255, 0, 255); break;
      case 5: ParticleType_ColourMix(t, 0x0000FF, 0x00FF00); break;
    }
    ParticleType_Life(t, 10, 10);
    Random_SetSeed(5);
    Particles_Create(system, 0, 0, t, 1);
    const uint32_t afterPlain = Random_Next32();
    Particles_Clear(system);
    Random_SetSeed(5);
    Particles_CreateColour(system, 0, 0, t, 0x123456, 1);
    EXPECT_EQ(Random_Next32(), afterPlain);
    EXPECT_EQ(At(system, 0).colour, 0x123456);
    ParticleSystem_Update(system);
    if (c.colourAfterStep == -1) {
      EXPECT_EQ(At(system, 0).colour, 0x123456);
    } else {
      // Age 1 of 10: a tenth (mode 1) or a fifth (mode 2) of the way from red to green.
      const float amount = c.mode == 1 ? 0.1f : 0.2f;
      EXPECT_EQ(static_cast<uint32_t>(At(system, 0).colour), Colour_Merge(0x0000FF, 0x00FF00, amount));
    }
    Particles_Clear(system);
  }
}

TEST_F(ParticleTest, GravityFromRestFallsHalfAPixelInTheFirstStep) {
  const int32_t system = ParticleSystem_Create(), t = StillType();
  ParticleType_Gravity(t, 0.5f, 270.0f);
  Particles_Create(system, 10, 20, t, 1);
  ParticleSystem_Update(system);
  const CParticle& p = At(system, 0);
  EXPECT_FLOAT_EQ(p.speed, 0.5f);
  EXPECT_FLOAT_EQ(p.direction, 270.0f);
  EXPECT_NEAR(p.y, 20.5f, 1e-5f);
  EXPECT_NEAR(p.x, 10.0f, 1e-5f);
  EXPECT_EQ(p.yPrevious, 20.0f);
}

TEST_F(ParticleTest, SpeedDirectionSizeAndAlphaChangeEveryStep) {
  const int32_t system = ParticleSystem_Create(), t = StillType();
  ParticleType_Speed(t, 2, 2, -0.5f, 0);
  ParticleType_Direction(t, 0, 0, 90, 0);
  ParticleType_Size(t, 1, 1, -0.75f, 0);
  ParticleType_Alpha3(t, 1.0f, 0.5f, 0.0f);
  ParticleType_Life(t, 4, 4);
  Particles_Create(system, 0, 0, t, 1);
  ParticleSystem_Update(system);  // speed 1.5 at 90 degrees: straight up
  const CParticle& p = At(system, 0);
  EXPECT_NEAR(p.x, 0.0f, 1e-5f);
  EXPECT_NEAR(p.y, -1.5f, 1e-5f);
  EXPECT_EQ(p.size, 0.25f);
  EXPECT_EQ(p.alpha, 0.75f);      // a quarter of the life: half way from alpha 1 to alpha 2
  ParticleSystem_Update(system);  // speed 1 at 180 degrees: left
  EXPECT_NEAR(p.x, -1.0f, 1e-5f);
  EXPECT_EQ(p.size, 0.0f);  // never below 0
  EXPECT_EQ(p.alpha, 0.5f);
  ParticleSystem_Update(system);
  ParticleSystem_Update(system);
  EXPECT_EQ(Particles_Count(system), 0);  // age 4 of life 4
}

TEST_F(ParticleTest, ParticlesDyingInTheirFirstStepMakeTheirDeathParticlesInTheSamePass) {
  const int32_t system = ParticleSystem_Create(), dying = StillType(), death = StillType();
  ParticleType_Life(dying, 1, 1);
  ParticleType_Death(dying, 2, death);
  Particles_Create(system, 3, 4, dying, 5);
  ParticleSystem_Update(system);
  ASSERT_EQ(Particles_Count(system), 10);
  for (int32_t i = 0; i < 10; ++i) {
    EXPECT_EQ(At(system, i).type, death);
    EXPECT_EQ(At(system, i).age, 1) << "made in the pass, aged in it too";
    EXPECT_EQ(At(system, i).x, 3.0f);
  }
}

// A one-in-four chance per particle, at a fixed seed: within the 0.1 % chi-square bound of one degree.
TEST_F(ParticleTest, NegativeStepAndDeathNumbersSpawnWithChanceOneInN) {
  constexpr int32_t kParticles = 4000;
  for (bool death : {false, true}) {
    SCOPED_TRACE(death ? "death" : "step");
    Particle_ResetState();
    const int32_t system = ParticleSystem_Create(), parent = StillType(), child = StillType();
    if (death) {
      ParticleType_Life(parent, 1, 1);
      ParticleType_Death(parent, -4, child);
    } else {
      ParticleType_Step(parent, -4, child);
    }
    Particles_Create(system, 0, 0, parent, kParticles);
    ParticleSystem_Update(system);
    const int32_t children = Particles_Count(system) - (death ? 0 : kParticles);
    const double expected = kParticles / 4.0, other = kParticles - expected;
    const double chi = (children - expected) * (children - expected) / expected +
                       (children - expected) * (children - expected) / other;
    EXPECT_LT(chi, 10.83) << children;
  }
}

TEST_F(ParticleTest, AStepTypeOfItsOwnKindMakesNothingAndIsReportedForEachParticle) {
  const int32_t system = ParticleSystem_Create(), t = StillType();
  ParticleType_Step(t, 1, t);
  Particles_Create(system, 0, 0, t, 3);
  test::ScopedTestHost host;
  ParticleSystem_Update(system);
  EXPECT_EQ(Particles_Count(system), 3);
  ASSERT_EQ(host.errorBoxes.size(), 3u);
  EXPECT_NE(host.errorBoxes[0].find("Error: a particle cannot spawn another of the same type"), std::string::npos);
}

TEST_F(ParticleTest, AMissingSystemOrTypeIsReportedOnTheConsoleAndMakesNothing) {
  const int32_t system = ParticleSystem_Create(), t = StillType();
  test::ScopedConsoleCapture console;
  Particles_Create(system + 1, 0, 0, t, 5);
  Particles_Create(system, 0, 0, t + 1, 5);
  Particles_CreateColour(system, 0, 0, -1, 0, 5);
  EXPECT_EQ(Particles_Count(system), 0);
  EXPECT_EQ(console.text,
            "part_particles_create :: particle system does not exist!\n"
            "part_particles_create :: particle type does not exist!\n"
            "part_particles_create :: particle type does not exist!\n");
  Particles_Create(system, 0, 0, t, 0);
  Particles_Create(system, 0, 0, t, -3);
  EXPECT_EQ(Particles_Count(system), 0);
}

TEST_F(ParticleTest, ParticlesOfADestroyedTypeDieAtTheNextStepAndTheRestKeepTheirOrder) {
  const int32_t system = ParticleSystem_Create(), kept = StillType(), doomed = StillType();
  ParticleType_Step(kept, 1, doomed);
  Particles_Create(system, 1, 0, kept, 1);
  Particles_Create(system, 2, 0, doomed, 1);
  Particles_Create(system, 3, 0, kept, 1);
  ParticleType_Destroy(doomed);
  test::ScopedConsoleCapture console;
  ParticleSystem_Update(system);  // the step particles of a destroyed type are refused
  ASSERT_EQ(Particles_Count(system), 2);
  EXPECT_EQ(At(system, 0).x, 1.0f);
  EXPECT_EQ(At(system, 1).x, 3.0f);
  EXPECT_NE(console.text.find("particle type does not exist"), std::string::npos);
}

TEST_F(ParticleTest, ASelfFeedingSpawnChainStopsAtTheCapWithOneConsoleLine) {
  Particle_State().particleCap = 5000;
  const int32_t system = ParticleSystem_Create(), t = StillType();
  ParticleType_Life(t, 1, 1);
  ParticleType_Death(t, 2, t);  // every death makes two more that die in the same pass
  Particles_Create(system, 0, 0, t, 1);
  test::ScopedConsoleCapture console;
  ParticleSystem_Update(system);
  EXPECT_LE(Particles_Count(system), 5000);
  EXPECT_EQ(console.text, "part_particles_create :: particle system is full (5000 particles), no more are made\n");
  // Two systems that feed each other every step also stop.
  const int32_t a = StillType(), b = StillType(), other = ParticleSystem_Create();
  ParticleType_Step(a, 3, b);
  ParticleType_Step(b, 3, a);
  Particles_Create(other, 0, 0, a, 1);
  for (int step = 0; step < 20; ++step) ParticleSystem_Update(other);
  EXPECT_EQ(Particles_Count(other), 5000);
  // A burst far past the cap stops at it too.
  const int32_t emitter = ParticleEmitter_Create(other);
  ParticleEmitter_Burst(other, emitter, a, 2000000000);
  EXPECT_EQ(Particles_Count(other), 5000);
}

// The cap bounds one system, not the sum: systems filled one after another in a process with little
// memory left meet a growth memory cannot give. It is refused (the particles are not made, one report
// until the count falls) and the program goes on: memory freed, particles are made again.
TEST_F(ParticleTest, GrowthPastTheMemoryLeftIsRefusedAndTheGameGoesOn) {
  const int status = test::ExitStatusWithMemoryLimit(size_t{96} << 20, [] {
    test::ScopedTestHost host;
    const int32_t t = StillType();
    std::vector<int32_t> systems;
    int32_t refused = -1;
    while (refused < 0 && systems.size() < 64) {
      const int32_t system = ParticleSystem_Create();
      systems.push_back(system);
      Particles_Create(system, 0, 0, t, kParticleCapDefault);
      if (Particles_Count(system) < kParticleCapDefault) refused = system;
    }
    if (refused < 0 || host.errorBoxes.size() != 1 ||
        host.errorBoxes[0].find("part_particles_create: Out of memory - no more particles are made") ==
            std::string::npos) {
      return 1;
    }
    const int32_t made = Particles_Count(refused);
    const int32_t emitter = ParticleEmitter_Create(refused);
    ParticleEmitter_Burst(refused, emitter, t, kParticleCapDefault);
    Particles_Create(refused, 0, 0, t, kParticleCapDefault);
    if (Particles_Count(refused) != made || host.errorBoxes.size() != 1) return 2;  // refused again, quietly
    for (int32_t system : systems) Particles_Clear(system);
    Particles_Create(refused, 0, 0, t, 1000);
    return Particles_Count(refused) == 1000 ? 0 : 3;
  });
  if (status == -2) GTEST_SKIP() << "no address-space limit under the address sanitizer";
  EXPECT_EQ(status, 0);
}

TEST_F(ParticleTest, EmittersReuseFreeSlotsAndStreamEveryStep) {
  const int32_t system = ParticleSystem_Create(), t = StillType();
  EXPECT_EQ(ParticleEmitter_Create(system + 5), -1);
  EXPECT_FALSE(ParticleEmitter_Exists(system + 5, 0));
  const int32_t e0 = ParticleEmitter_Create(system), e1 = ParticleEmitter_Create(system);
  EXPECT_EQ(e1, 1);
  ParticleEmitter_Destroy(system, e0);
  EXPECT_FALSE(ParticleEmitter_Exists(system, e0));
  ParticleEmitter_Stream(system, e0, t, 7);  // stored in the unused record, which never streams
  EXPECT_EQ(ParticleEmitter_Create(system), 0);
  EXPECT_EQ(ParticleSystem_Get(system)->emitters[0].streamNumber, 0);  // made afresh
  ParticleEmitter_Region(system, e1, 10, 20, 30, 40, ps_shape_rectangle, ps_distr_linear);
  ParticleEmitter_Stream(system, e1, t, 4);
  ParticleSystem_Update(system);
  EXPECT_EQ(Particles_Count(system), 4);
  EXPECT_EQ(At(system, 0).age, 0) << "streamed particles are not aged before they are drawn";
  ParticleSystem_Update(system);
  EXPECT_EQ(Particles_Count(system), 8);
  ParticleEmitter_RemoveAll(system);
  EXPECT_FALSE(ParticleEmitter_Exists(system, e1));
}

TEST_F(ParticleTest, BurstsFillTheirRegionShapeExactly) {
  const int32_t system = ParticleSystem_Create(), t = StillType();
  const int32_t e = ParticleEmitter_Create(system);
  for (int32_t distribution : {ps_distr_linear, ps_distr_gaussian, ps_distr_invgaussian}) {
    for (int32_t shape : {ps_shape_ellipse, ps_shape_diamond}) {
      SCOPED_TRACE(testing::Message() << "shape " << shape << " distribution " << distribution);
      Particles_Clear(system);
      ParticleEmitter_Region(system, e, 100, 300, 50, 150, shape, distribution);
      ParticleEmitter_Burst(system, e, t, 500);
      ASSERT_EQ(Particles_Count(system), 500);
      for (int32_t i = 0; i < 500; ++i) {
        const float u = (At(system, i).x - 100) / 200, v = (At(system, i).y - 50) / 100;
        if (shape == ps_shape_ellipse) {
          EXPECT_LE((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f), 0.25f + 1e-5f);
        } else {
          EXPECT_LE(std::fabs(u - 0.5f) + std::fabs(v - 0.5f), 0.5f + 1e-5f);
        }
      }
    }
  }
}

TEST_F(ParticleTest, LineBurstsLieOnTheSegmentAndInverseGaussianCrowdsAtItsEnds) {
  const int32_t system = ParticleSystem_Create(), t = StillType();
  const int32_t e = ParticleEmitter_Create(system);
  ParticleEmitter_Region(system, e, 0, 100, 0, 50, ps_shape_line, ps_distr_invgaussian);
  ParticleEmitter_Burst(system, e, t, 1000);
  int32_t nearEnds = 0;
  for (int32_t i = 0; i < 1000; ++i) {
    const CParticle& p = At(system, i);
    EXPECT_NEAR(p.y, p.x / 2, 1e-4f);
    EXPECT_GE(p.x, 0.0f);
    EXPECT_LE(p.x, 100.0f);
    if (p.x < 25 || p.x > 75) ++nearEnds;
  }
  EXPECT_GT(nearEnds, 800);
  // A burst of -1 makes one particle or none.
  Particles_Clear(system);
  int32_t made = 0;
  for (int k = 0; k < 50; ++k) {
    const int32_t before = Particles_Count(system);
    ParticleEmitter_Burst(system, e, t, -1);
    made += Particles_Count(system) - before;
  }
  EXPECT_EQ(made, 50);
  ParticleEmitter_Burst(system, e, t, -3);
  EXPECT_LE(Particles_Count(system), 51);
}

TEST_F(ParticleTest, ClearingASystemFreesEverythingAndRestoresItsSettings) {
  const int32_t system = ParticleSystem_Create(), t = StillType();
  ParticleSystem_Depth(system, 7.5f);
  ParticleSystem_Position(system, 3, 4);
  ParticleSystem_DrawOrder(system, false);
  ParticleSystem_AutomaticUpdate(system, false);
  ParticleEmitter_Create(system);
  Particles_Create(system, 0, 0, t, 3);
  ParticleSystem_UpdateAll();  // automatic update off: nothing ages
  EXPECT_EQ(At(system, 0).age, 0);
  ParticleSystem_Clear(system);
  const CParticleSystem& s = *ParticleSystem_Get(system);
  EXPECT_EQ(s.count, 0);
  EXPECT_TRUE(s.emitters.empty());
  EXPECT_EQ(s.depth, 0.0f);
  EXPECT_EQ(s.x, 0.0f);
  EXPECT_EQ(s.drawOldToNew, 1);
  EXPECT_EQ(s.automaticUpdate, 1);
  EXPECT_EQ(ParticleSystem_Create(), system + 1);
  ParticleSystem_Destroy(system);
  EXPECT_FALSE(ParticleSystem_Exists(system));
  EXPECT_EQ(ParticleSystem_Create(), system);
}

}  // namespace
