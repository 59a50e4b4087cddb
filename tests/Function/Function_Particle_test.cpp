// The particle built-ins and the particle actions: registration in order, the argument rules (halves to
// even, flags from 0.5), and the action system with its slots.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "runner/Code/Code_Value.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/Particle/Particle_Action.h"
#include "runner/Particle/Particle_State.h"
#include "runner/Particle/Particle_Testing.h"
#include "tests/support/BuiltinCallSupport.h"
#include "tests/support/RegistrationTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr const char* kExpected = R"(
part_type_create 0 part_type_destroy 1 part_type_exists 1 part_type_clear 1 part_type_shape 2
part_type_sprite 5 part_type_size 5 part_type_scale 3 part_type_life 3 part_type_step 3 part_type_death 3
part_type_speed 5 part_type_direction 5 part_type_orientation 6 part_type_gravity 3 part_type_color_mix 3
part_type_color_rgb 7 part_type_color_hsv 7 part_type_color1 2 part_type_color2 3 part_type_color3 4
part_type_color 4 part_type_colour_mix 3 part_type_colour_rgb 7 part_type_colour_hsv 7 part_type_colour1 2
part_type_colour2 3 part_type_colour3 4 part_type_colour 4 part_type_alpha1 2 part_type_alpha2 3
part_type_alpha3 4 part_type_alpha 4 part_type_blend 2 part_system_create 0 part_system_destroy 1
part_system_exists 1 part_system_clear 1 part_system_draw_order 2 part_system_depth 2 part_system_position 3
part_system_automatic_update 2 part_system_automatic_draw 2 part_system_update 1 part_system_drawit 1
part_particles_create 5 part_particles_create_color 6 part_particles_create_colour 6 part_particles_clear 1
part_particles_count 1 part_emitter_create 1 part_emitter_destroy 2 part_emitter_destroy_all 1
part_emitter_exists 2 part_emitter_clear 2 part_emitter_region 8 part_emitter_burst 4 part_emitter_stream 4
effect_create_below 5 effect_create_above 5 effect_clear 0
)";

TEST(ParticleRegistration, RegistersTheSixtyOneRowsInOrder) {
  const regtest::Table expected = regtest::ParseRows(kExpected);
  ASSERT_EQ(expected.size(), 61u);
  EXPECT_EQ(regtest::RegisteredBy(InitParticleFunctions), expected);
}

SValue Real(double d) {
  SValue v = CodeValue_Undefined();
  CodeValue_SetReal(&v, d);
  return v;
}

std::vector<SValue> Reals(std::initializer_list<double> list) {
  std::vector<SValue> out;
  for (double d : list) out.push_back(Real(d));
  return out;
}

class ParticleRows : public ::testing::Test {
 protected:
  void SetUp() override {
    Function_Finalize();
    InitParticleFunctions();
    InitActionFunctions();
    Particle_ResetState();
  }
  void TearDown() override {
    Particle_ResetState();
    Function_Finalize();
  }
  static double Call(const char* name, std::initializer_list<double> args) {
    return calltest::CallBuiltinReal(name, Reals(args));
  }
};

TEST_F(ParticleRows, IndicesRoundHalvesToEvenAndFlagsAreTrueFromAHalf) {
  const double t = Call("part_type_create", {});
  EXPECT_EQ(t, 0.0);
  const CParticleType& type = *ParticleType_Get(0);
  struct Case {
    double argument;
    int32_t shape;
  } shapes[] = {{4.5, 4}, {5.5, 6}, {2.4999, 2}, {-0.5, 0}};
  for (const Case& c : shapes) {
    Call("part_type_shape", {t, c.argument});
    EXPECT_EQ(type.shape, c.shape) << c.argument;
  }
  Call("part_type_blend", {t, 0.5});
  EXPECT_EQ(type.additive, 1);
  Call("part_type_blend", {t, 0.49});
  EXPECT_EQ(type.additive, 0);
  Call("part_type_orientation", {0.5, 1, 2, 3, 4, 0.5});  // index 0.5 rounds to 0
  EXPECT_EQ(type.orientationRelative, 1);
  EXPECT_EQ(type.orientationWiggle, 4.0f);
  Call("part_type_life", {t, 2.5, 3.5});
  EXPECT_EQ(type.lifeMin, 2);
  EXPECT_EQ(type.lifeMax, 4);
  Call("part_type_colour_rgb", {t, 1.5, 2.5, 3, 4, 5, 6.5});
  EXPECT_EQ(type.colour[0], 2);
  EXPECT_EQ(type.colour[1], 2);
  EXPECT_EQ(type.colour[5], 6);
  Call("part_type_alpha", {t, 0.25, 0.5, 0.75});
  EXPECT_EQ(type.alpha3, 0.75f);
  EXPECT_EQ(Call("part_type_exists", {t}), 1.0);
  EXPECT_EQ(Call("part_type_exists", {t + 1}), 0.0);
  // A row without a result leaves it as the call made it.
  EXPECT_EQ(Call("part_type_destroy", {t}), -99.0);
  EXPECT_EQ(Call("part_type_exists", {t}), 0.0);
}

TEST_F(ParticleRows, SystemsParticlesAndEmittersThroughTheirRows) {
  const double ps = Call("part_system_create", {});
  EXPECT_EQ(Call("part_emitter_create", {ps + 1}), -1.0);
  EXPECT_EQ(Call("part_emitter_exists", {ps + 1, -1}), 0.0);
  const double t = Call("part_type_create", {});
  Call("part_system_depth", {ps, 10.6});
  EXPECT_EQ(ParticleSystem_Get(0)->depth, 10.6f);  // a real, not rounded
  Call("part_particles_create_colour", {ps, 1.5, 2.5, t, 0xFF, 2.5});
  EXPECT_EQ(Call("part_particles_count", {ps}), 2.0);
  EXPECT_EQ(ParticleSystem_Get(0)->particles[0].x, 1.5f);
  EXPECT_EQ(ParticleSystem_Get(0)->particles[0].colour, 0xFF);
  // An update from a script comes on top of the automatic one.
  ParticleSystem_UpdateAll();
  Call("part_system_update", {ps});
  EXPECT_EQ(ParticleSystem_Get(0)->particles[0].age, 2);
  const double e = Call("part_emitter_create", {ps});
  EXPECT_EQ(Call("part_emitter_exists", {ps, e}), 1.0);
  Call("part_emitter_region", {ps, e, 0, 10, 0, 10, 1.5, 0});
  EXPECT_EQ(ParticleSystem_Get(0)->emitters[0].shape, 2);
  Call("part_emitter_burst", {ps, e, t, 3});
  EXPECT_EQ(Call("part_particles_count", {ps}), 5.0);
  Call("part_particles_clear", {ps});
  EXPECT_EQ(Call("part_particles_count", {ps}), 0.0);
  EXPECT_EQ(Call("part_particles_count", {ps + 7}), 0.0);
  Call("part_system_destroy", {ps});
  EXPECT_EQ(Call("part_system_exists", {ps}), 0.0);
}

class ParticleActions : public ParticleRows {};

TEST_F(ParticleActions, TheRegistrarForgetsTheSystemAndPointsEverySlotAtZero) {
  EXPECT_EQ(ParticleAction_System(), -1);
  EXPECT_EQ(ParticleAction_TypeSlot(15), 0);
  EXPECT_EQ(ParticleAction_EmitterSlot(0), 0);
  EXPECT_EQ(ParticleAction_TypeSlot(16), -1);
  // Before a system was made explicitly, the type actions reach type 0 when it exists.
  const int32_t zero = ParticleType_Create();
  Call("action_parttype_life", {7, 3, 4});
  EXPECT_EQ(ParticleType_Get(zero)->lifeMax, 4);
  EXPECT_EQ(ParticleAction_System(), 0);
}

TEST_F(ParticleActions, TypeSlotsAreMadeOnceAndSystemCreateForgetsThem) {
  Call("action_partsyst_create", {10.6});
  EXPECT_EQ(ParticleSystem_Get(ParticleAction_System())->depth, 11.0f);
  EXPECT_EQ(ParticleAction_TypeSlot(3), -1);
  Call("action_parttype_create", {3, 1, -1, 1, 1, 0});
  const int32_t made = ParticleAction_TypeSlot(3);
  ASSERT_TRUE(ParticleType_Exists(made));
  Call("action_parttype_create", {3, 4, -1, 2, 2, 0});
  EXPECT_EQ(ParticleAction_TypeSlot(3), made);
  EXPECT_EQ(Particle_State().types.size(), 1u);
  EXPECT_EQ(ParticleType_Get(made)->shape, 4);
  Call("action_parttype_speed", {3, 1, 2, 0, 360, 0.05});
  const CParticleType& t = *ParticleType_Get(made);
  EXPECT_EQ(t.speedMin, 1.0f);
  EXPECT_EQ(t.speedMax, 2.0f);
  EXPECT_EQ(t.speedIncrement, -0.05f);
  EXPECT_EQ(t.directionMax, 360.0f);
  Call("action_parttype_color", {3, 0, 0xFF, 0xFF00, 1, 0});
  EXPECT_EQ(t.colourMode, 5);
  EXPECT_EQ(t.alpha2, 0.5f);
  Call("action_parttype_colour", {3, 1, 0xFF, 0xFF00, 1, 0});
  EXPECT_EQ(t.colourMode, 1);
  // The secondary slots are read, not made.
  Call("action_parttype_secondary", {3, 4, 2, 3, -2});
  EXPECT_EQ(t.stepType, -1);
  EXPECT_EQ(t.stepNumber, 2);
  EXPECT_EQ(t.deathType, made);
  EXPECT_EQ(t.deathNumber, -2);
  const int32_t system = ParticleAction_System();
  Call("action_partsyst_create", {0});
  EXPECT_EQ(ParticleAction_System(), system);
  EXPECT_EQ(ParticleAction_TypeSlot(3), -1);
  EXPECT_TRUE(ParticleType_Exists(made));  // forgotten, not destroyed
  Call("action_partsyst_destroy", {});
  EXPECT_FALSE(ParticleSystem_Exists(system));
  EXPECT_EQ(ParticleAction_System(), -1);
}

TEST_F(ParticleActions, EmittersMustBeMadeFirstAndCanBeMadeAgainAfterDestruction) {
  Call("action_partsyst_create", {0});
  Call("action_parttype_life", {0, 50, 50});
  test::ScopedTestHost host;
  Call("action_partemit_burst", {5, 0, 10});
  Call("action_partemit_stream", {5, 0, 10});
  ASSERT_EQ(host.errorBoxes.size(), 2u);
  EXPECT_NE(host.errorBoxes[0].find("The particle emitter must first be created."), std::string::npos);
  const int32_t system = ParticleAction_System();
  EXPECT_EQ(Particles_Count(system), 0);
  Call("action_partemit_create", {2, 1, 0, 100, 0, 50});
  const int32_t emitter = ParticleAction_EmitterSlot(2);
  EXPECT_TRUE(ParticleEmitter_Exists(system, emitter));
  Call("action_partemit_burst", {2, 0, 10});
  EXPECT_EQ(Particles_Count(system), 10);
  Call("action_partemit_destroy", {2});
  EXPECT_EQ(ParticleAction_EmitterSlot(2), -1);
  EXPECT_FALSE(ParticleEmitter_Exists(system, emitter));
  Call("action_partemit_create", {2, 0, 0, 10, 0, 10});
  Call("action_partemit_stream", {2, 0, 3});
  ParticleSystem_Update(system);
  EXPECT_EQ(Particles_Count(system), 13);
  EXPECT_EQ(host.errorBoxes.size(), 2u);
  Call("action_partsyst_clear", {});
  EXPECT_EQ(Particles_Count(system), 0);
}

TEST_F(ParticleActions, TheEffectActionPicksBelowUnderAHalf) {
  Call("action_effect", {0, 10, 20, 0, 0xFF, 0.49});
  EXPECT_EQ(Particles_Count(Particle_State().effects.below), 21);
  Call("action_effect", {1, 10, 20, 0, 0xFF, 0.5});
  EXPECT_EQ(Particles_Count(Particle_State().effects.above), 1);
  EXPECT_EQ(ParticleSystem_Get(Particle_State().effects.above)->particles[0].x, 10.0f);
}

}  // namespace
