// The particle area emptied before and after each test, with the generator at a fixed seed.
#pragma once

#include <gtest/gtest.h>

#include "runner/Base/Base_Random.h"
#include "runner/Particle/Particle_State.h"

namespace test {

class ParticleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Particle_ResetState();
    Random_SetSeed(1234);
  }
  void TearDown() override { Particle_ResetState(); }
  // A type that lives long, does not move and is drawn as a white disk.
  static int32_t StillType() {
    const int32_t t = ParticleType_Create();
    ParticleType_Shape(t, 1);
    return t;
  }
  static const CParticle& At(int32_t system, int32_t i) {
    return ParticleSystem_Get(system)->particles[static_cast<size_t>(i)];
  }
};

}  // namespace test
