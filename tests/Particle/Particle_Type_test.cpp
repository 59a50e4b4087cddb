// The type table: slots reused lowest first, the clear that keeps the blend, and setters that ignore
// indices naming no type.
#include <gtest/gtest.h>

#include "runner/Particle/Particle_Type.h"
#include "tests/Particle/Particle_TestSupport.h"

namespace {

using test::ParticleTest;

TEST_F(ParticleTest, TypesTakeTheLowestFreeSlotAndTheTableGrowsByOne) {
  EXPECT_EQ(ParticleType_Create(), 0);
  EXPECT_EQ(ParticleType_Create(), 1);
  EXPECT_EQ(ParticleType_Create(), 2);
  ParticleType_Destroy(1);
  EXPECT_FALSE(ParticleType_Exists(1));
  EXPECT_EQ(Particle_State().types.size(), 3u);
  EXPECT_EQ(ParticleType_Create(), 1);
  EXPECT_EQ(ParticleType_Create(), 3);
  EXPECT_EQ(Particle_State().types.size(), 4u);
}

TEST_F(ParticleTest, ClearKeepsTheBlendAndTheLastThreeColourSlots) {
  const int32_t t = ParticleType_Create();
  const CParticleType& type = *ParticleType_Get(t);
  EXPECT_EQ(type.sprite, -1);
  EXPECT_EQ(type.lifeMin, 100);
  EXPECT_EQ(type.gravityDirection, 270.0f);
  EXPECT_EQ(type.colour[0], 0xFFFFFF);
  EXPECT_EQ(type.colour[3], 0);
  ParticleType_Blend(t, true);
  ParticleType_ColourRGB(t, 1, 2, 3, 4, 5, 6);
  ParticleType_Life(t, 5, 7);
  ParticleType_Speed(t, 1, 2, 3, 4);
  ParticleType_Clear(t);
  EXPECT_EQ(type.additive, 1);
  EXPECT_EQ(type.colourMode, 0);
  EXPECT_EQ(type.colour[0], 0xFFFFFF);
  EXPECT_EQ(type.colour[2], 0xFFFFFF);
  EXPECT_EQ(type.colour[3], 4);
  EXPECT_EQ(type.colour[5], 6);
  EXPECT_EQ(type.lifeMax, 100);
  EXPECT_EQ(type.speedMax, 0.0f);
}

TEST_F(ParticleTest, AlphaAndShapeSetters) {
  const int32_t t = ParticleType_Create();
  const CParticleType& type = *ParticleType_Get(t);
  ParticleType_Alpha2(t, 1.0f, 0.0f);
  EXPECT_EQ(type.alpha1, 1.0f);
  EXPECT_EQ(type.alpha2, 0.5f);
  EXPECT_EQ(type.alpha3, 0.0f);
  ParticleType_Sprite(t, 3, false, true, true);
  ParticleType_Shape(t, 4);
  EXPECT_EQ(type.sprite, -1);
  EXPECT_EQ(type.shape, 4);
  EXPECT_EQ(type.stretch, 1);
  // The colour setters leave the slots they do not name.
  ParticleType_ColourHSV(t, 1, 2, 3, 4, 5, 6);
  ParticleType_Colour2(t, 7, 8);
  EXPECT_EQ(type.colourMode, 1);
  EXPECT_EQ(type.colour[2], 3);
}

TEST_F(ParticleTest, SettersOnIndicesWithoutATypeChangeNothing) {
  const int32_t a = ParticleType_Create(), b = ParticleType_Create();
  ParticleType_Destroy(b);
  const CParticleType before = *ParticleType_Get(a);
  for (int32_t bad : {-1, b, 2, 1000}) {
    SCOPED_TRACE(bad);
    ParticleType_Size(bad, 5, 5, 5, 5);
    ParticleType_Life(bad, 1, 1);
    ParticleType_Colour1(bad, 0);
    ParticleType_Blend(bad, true);
    ParticleType_Clear(bad);
    ParticleType_Destroy(bad);
    EXPECT_FALSE(ParticleType_Exists(bad));
  }
  const CParticleType& after = *ParticleType_Get(a);
  EXPECT_EQ(after.sizeMin, before.sizeMin);
  EXPECT_EQ(after.lifeMin, before.lifeMin);
  EXPECT_EQ(after.colour[0], before.colour[0]);
  EXPECT_EQ(after.additive, before.additive);
  EXPECT_EQ(Particle_State().types.size(), 2u);
}

}  // namespace
