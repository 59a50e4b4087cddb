// The ready-made effects at a fixed seed: the speed factor from the room speed and the frame rate, what
// each call makes and configures, the two shared systems and their depths, and clearing at room start.
#include <gtest/gtest.h>

#include "runner/Core/Core_State.h"
#include "runner/Particle/Particle_Effect.h"
#include "runner/Particle/Particle_Testing.h"
#include "runner/Room/Room_Main.h"
#include "runner/Room/Room_Testing.h"
#include "runner/Runner/Runner_Hooks.h"
#include "tests/Particle/Particle_TestSupport.h"

namespace {

class EffectTest : public test::ParticleTest {
 protected:
  void SetUp() override {
    test::ParticleTest::SetUp();
    Room_FreeAll();
    const int32_t room = Room_Add();
    RoomOrder_Read(&room, 1);
    Room_Start(room, false);
    ASSERT_NE(Room_Current(), nullptr);
    SetSpeed(30, 30);
  }
  void TearDown() override {
    Room_FreeAll();
    Core_State().runTiming.fps = 0;
    test::ParticleTest::TearDown();
  }
  static void SetSpeed(int32_t roomSpeed, int32_t fps) {
    Room_Current()->speed = roomSpeed;
    Core_State().runTiming.fps = fps;
  }
  static int32_t Below() { return Particle_State().effects.below; }
  static int32_t Above() { return Particle_State().effects.above; }
  static const CParticleType& EffectType(int32_t i) { return *ParticleType_Get(Particle_State().effects.types[i]); }
};

TEST_F(EffectTest, TheSpeedFactorFollowsTheRoomSpeedAndTheMeasuredFrameRate) {
  struct Case {
    int32_t roomSpeed, fps;
    float f;
  } cases[] = {{60, 60, 0.5f}, {60, 40, 0.75f},  {60, 51, 0.5f},          {30, 60, 1.0f}, {30, 10, 1.0f},
               {60, 30, 1.0f}, {120, 100, 0.3f}, {45, 31, 30.0f / 31.0f}, {60, 50, 0.6f}};
  for (const Case& c : cases) {
    SetSpeed(c.roomSpeed, c.fps);
    EXPECT_EQ(Effect_GetSpeedFactor(), c.f) << c.roomSpeed << " " << c.fps;
  }
}

TEST_F(EffectTest, ASmallExplosionMakesTwentyParticlesInItsColourAndOneBlack) {
  SetSpeed(60, 60);
  Effect_Create(false, ef_explosion, 100, 50, 0, 0x00FFFF);
  EXPECT_EQ(ParticleSystem_Get(Above())->depth, -100000.0f);
  EXPECT_EQ(ParticleSystem_Get(Below())->depth, 100000.0f);
  ASSERT_EQ(Particles_Count(Above()), 21);
  EXPECT_EQ(Particles_Count(Below()), 0);
  for (int32_t i = 0; i < 20; ++i) EXPECT_EQ(At(Above(), i).colour, 0x00FFFF);
  EXPECT_EQ(At(Above(), 20).colour, 0);
  // f = 0.5: lives 10/f..15/f, speed 2 f, the size growing by 0.05 f.
  const CParticleType& first = EffectType(0);
  EXPECT_EQ(first.lifeMin, 20);
  EXPECT_EQ(first.lifeMax, 30);
  EXPECT_EQ(first.speedMin, 1.0f);
  EXPECT_EQ(first.speedIncrement, -0.05f);
  EXPECT_EQ(first.sizeIncrement, 0.025f);
  EXPECT_EQ(first.alpha2, 0.3f);
  EXPECT_EQ(EffectType(1).lifeMin, 30);
  for (int32_t i = 0; i < 20; ++i) EXPECT_EQ(At(Above(), i).speed, 1.0f);
}

TEST_F(EffectTest, SizesOutsideZeroAndTwoAreMediumAndTypesTakeTheLowestFreeSlots) {
  const int32_t mine = ParticleType_Create(), gap = ParticleType_Create();
  ParticleType_Destroy(gap);
  Effect_Create(true, ef_explosion, 0, 0, 5, 0xFFFFFF);
  EXPECT_EQ(Particle_State().effects.types[0], gap);
  EXPECT_EQ(Particle_State().effects.types[1], mine + 2);
  EXPECT_EQ(Particle_State().types.size(), 36u);
  EXPECT_EQ(EffectType(2).sizeMin, 0.3f);  // the medium pair
  EXPECT_EQ(EffectType(0).sizeMin, 1.0f);  // the small pair untouched
  EXPECT_EQ(Particles_Count(Below()), 21);
}

TEST_F(EffectTest, EveryKindMakesItsParticlesOnItsGroupsTypes) {
  struct Case {
    int32_t kind, size, count, type;
  } cases[] = {
      {ef_ring, 2, 1, 8},    {ef_ellipse, 0, 1, 9},   {ef_firework, 0, 75, 13}, {ef_firework, 2, 250, 13},
      {ef_smoke, 1, 11, 16}, {ef_smokeup, 2, 16, 20}, {ef_star, 0, 1, 21},      {ef_spark, 1, 1, 25},
      {ef_flare, 2, 1, 29},  {ef_cloud, 1, 1, 31},    {ef_rain, 2, 9, 33},      {ef_snow, 1, 3, 34},
      {12, 1, 0, -1},        {-1, 1, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " size " << c.size);
    Effect_Clear();
    Effect_Create(true, c.kind, 200, 100, c.size, 0x808080);
    ASSERT_EQ(Particles_Count(Below()), c.count);
    for (int32_t i = 0; i < c.count; ++i) {
      EXPECT_EQ(At(Below(), i).type, Particle_State().effects.types[c.type]);
      EXPECT_EQ(At(Below(), i).colour, 0x808080);
    }
  }
  EXPECT_EQ(Particle_State().types.size(), 35u);
  EXPECT_EQ(EffectType(9).yScale, 0.5f);    // the small ellipse is flattened
  EXPECT_EQ(EffectType(6).yScale, 1.0f);    // rings are not
  EXPECT_EQ(EffectType(21).sizeMin, 0.4f);  // the small star starts at 0.4 whatever its maximum
  EXPECT_EQ(EffectType(21).sizeMax, 0.3f);
  EXPECT_EQ(EffectType(33).orientationRelative, 1);  // rain points along its fall
  EXPECT_EQ(EffectType(34).directionWiggle, 20.0f);
}

// f = 0.75 (room speed 60 at 40 fps): lives L / f rounded to the nearest step, speeds, increments and
// gravity times f, and the fixed properties of each group.
TEST_F(EffectTest, EachKindConfiguresItsTypeAtTheSpeedFactor) {
  SetSpeed(60, 40);
  Room_Current()->height = 300;
  struct Case {
    int32_t kind, size, type;
    int32_t shape, lifeMin, lifeMax;
    float sizeMin, sizeMax, sizeIncrement, speedMin, speedMax, speedIncrement;
    float directionMin, directionMax, gravity, gravityDirection, alpha1, alpha3;
  } cases[] = {
      // kind          size type shape life    size                  speed                direction  gravity    alphas
      {ef_explosion, 1, 2, 10, 16, 23, 0.3f, 0.3f, 0.075f, 3.0f, 3.0f, -0.135f, 0, 360, 0, 0, 0.6f, 0},
      {ef_explosion, 1, 3, 10, 23, 23, 0.3f, 0.3f, 0.15f, 0, 0, 0, 0, 0, 0, 0, 0.8f, 0},
      {ef_ring, 0, 6, 6, 13, 16, 0, 0, 0.1125f, 0, 0, 0, 0, 0, 0, 0, 1, 0},
      {ef_ellipse, 2, 11, 6, 24, 27, 0, 0, 0.45f, 0, 0, 0, 0, 0, 0, 0, 1, 0},
      {ef_firework, 0, 13, 8, 20, 33, 0.1f, 0.2f, 0, 0.375f, 2.25f, 0, 0, 360, 0.075f, 270, 1, 0.4f},
      {ef_smoke, 2, 17, 10, 67, 67, 0.4f, 1.0f, -0.0075f, 0, 0, 0, 0, 0, 0, 0, 0.4f, 0},
      {ef_smokeup, 1, 19, 10, 40, 40, 0.4f, 0.7f, -0.0075f, 3.75f, 4.5f, 0, 90, 90, 0, 0, 0.4f, 0},
      {ef_star, 2, 23, 4, 40, 40, 1.2f, 1.2f, -0.03f, 0, 0, 0, 0, 0, 0, 0, 1, 1},
      {ef_spark, 0, 24, 9, 27, 27, 0.4f, 0.4f, -0.015f, 0, 0, 0, 0, 0, 0, 0, 1, 1},
      {ef_flare, 1, 28, 8, 33, 33, 0.75f, 0.75f, -0.0225f, 0, 0, 0, 0, 0, 0, 0, 1, 1},
      {ef_cloud, 2, 32, 10, 133, 133, 8, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {ef_rain, 0, 33, 3, 80, 80, 0.2f, 0.3f, 0, 5.25f, 5.25f, 0, 260, 260, 0, 0, 0.4f, 0.4f},
      {ef_snow, 0, 34, 13, 200, 200, 0.1f, 0.25f, 0, 1.875f, 2.25f, 0, 240, 300, 0, 0, 0.6f, 0.6f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " size " << c.size);
    Effect_Create(true, c.kind, 100, 100, c.size, 0xFFFFFF);
    const CParticleType& t = EffectType(c.type);
    EXPECT_EQ(t.shape, c.shape);
    EXPECT_EQ(t.lifeMin, c.lifeMin);
    EXPECT_EQ(t.lifeMax, c.lifeMax);
    EXPECT_FLOAT_EQ(t.sizeMin, c.sizeMin);
    EXPECT_FLOAT_EQ(t.sizeMax, c.sizeMax);
    EXPECT_FLOAT_EQ(t.sizeIncrement, c.sizeIncrement);
    EXPECT_FLOAT_EQ(t.speedMin, c.speedMin);
    EXPECT_FLOAT_EQ(t.speedMax, c.speedMax);
    EXPECT_FLOAT_EQ(t.speedIncrement, c.speedIncrement);
    EXPECT_FLOAT_EQ(t.directionMin, c.directionMin);
    EXPECT_FLOAT_EQ(t.directionMax, c.directionMax);
    EXPECT_FLOAT_EQ(t.gravityAmount, c.gravity);
    if (c.gravity != 0) EXPECT_FLOAT_EQ(t.gravityDirection, c.gravityDirection);
    EXPECT_FLOAT_EQ(t.alpha1, c.alpha1);
    EXPECT_FLOAT_EQ(t.alpha3, c.alpha3);
  }
  EXPECT_FLOAT_EQ(EffectType(32).alpha2, 0.3f);  // the cloud fades in and out
  EXPECT_FLOAT_EQ(EffectType(32).yScale, 0.5f);
  EXPECT_FLOAT_EQ(EffectType(24).orientationMax, 360.0f);
}

TEST_F(EffectTest, SmokeScattersAroundItsPointAndRainAndSnowFallFromAboveTheRoom) {
  Effect_Create(true, ef_smoke, 200, 100, 2, 0);
  for (int32_t i = 0; i < 16; ++i) {
    EXPECT_GE(At(Below(), i).x, 170.0f);
    EXPECT_LT(At(Below(), i).x, 230.0f);
    EXPECT_GE(At(Below(), i).y, 70.0f);
    EXPECT_LT(At(Below(), i).y, 130.0f);
  }
  Effect_Clear();
  Room_Current()->width = 500;
  Room_Current()->height = 300;
  Effect_Create(true, ef_rain, 9999, 9999, 2, 0);
  Effect_Create(true, ef_snow, 9999, 9999, 2, 0);
  ASSERT_EQ(Particles_Count(Below()), 16);
  for (int32_t i = 0; i < 16; ++i) {
    const CParticle& p = At(Below(), i);
    const float left = i < 9 ? 0.0f : -60.0f;
    EXPECT_GE(p.x, left);
    EXPECT_LT(p.x, left + 1.2f * 500);
    EXPECT_GE(p.y, -30.0f);
    EXPECT_LT(p.y, -10.0f);
  }
  EXPECT_EQ(EffectType(33).lifeMin, 60);   // 300 x 0.2
  EXPECT_EQ(EffectType(34).lifeMin, 150);  // 300 x 0.5
}

TEST_F(EffectTest, ClearingKeepsSystemsAndTypesAndADestroyedSystemIsMadeAgain) {
  Effect_Create(true, ef_star, 0, 0, 1, 0);
  Effect_Create(false, ef_star, 0, 0, 1, 0);
  const int32_t below = Below();
  Effect_Clear();
  EXPECT_EQ(Particles_Count(below), 0);
  EXPECT_EQ(Particles_Count(Above()), 0);
  EXPECT_TRUE(ParticleSystem_Exists(below));
  EXPECT_EQ(Particle_State().types.size(), 35u);
  ParticleSystem_Destroy(below);
  Effect_Create(true, ef_star, 0, 0, 1, 0);
  EXPECT_TRUE(ParticleSystem_Exists(Below()));
  EXPECT_EQ(ParticleSystem_Get(Below())->depth, 100000.0f);
  EXPECT_EQ(Particles_Count(Below()), 1);
  EXPECT_EQ(Particle_State().types.size(), 35u);  // made once per run
  // Freeing every type lets the next effect make its types again.
  ParticleType_ClearAll();
  Effect_Create(true, ef_star, 0, 0, 1, 0);
  EXPECT_EQ(Particle_State().types.size(), 35u);
}

TEST_F(EffectTest, ASystemsDepthIsSetOnlyWhenItIsMade) {
  Effect_Create(true, ef_ring, 0, 0, 0, 0);
  ParticleSystem_Depth(Below(), 5);
  ParticleSystem_Depth(Above(), -5);
  Effect_Create(true, ef_ring, 0, 0, 0, 0);
  Effect_Create(false, ef_ring, 0, 0, 0, 0);
  EXPECT_EQ(ParticleSystem_Get(Below())->depth, 5.0f);
  EXPECT_EQ(ParticleSystem_Get(Above())->depth, -5.0f);
  // A destroyed above system comes back at its own depth on any effect, below ones too.
  ParticleSystem_Destroy(Above());
  Effect_Create(true, ef_ring, 0, 0, 0, 0);
  ASSERT_TRUE(ParticleSystem_Exists(Above()));
  EXPECT_EQ(ParticleSystem_Get(Above())->depth, -100000.0f);
  EXPECT_EQ(ParticleSystem_Get(Below())->depth, 5.0f);
}

TEST_F(EffectTest, EveryRoomStartClearsTheEffects) {
  Runner_InstallHooks();
  Effect_Create(true, ef_ring, 0, 0, 1, 0);
  Effect_Create(false, ef_ring, 0, 0, 1, 0);
  const int32_t room = Room_Add();
  Room_Start(room, false);
  EXPECT_EQ(Particles_Count(Below()), 0);
  EXPECT_EQ(Particles_Count(Above()), 0);
}

}  // namespace
