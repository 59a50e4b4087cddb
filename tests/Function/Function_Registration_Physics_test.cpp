// The physics group registers exactly its 98 names, in the order and with the argument counts that fix
// their built-in indices.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_Value.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/Room/Room_Main.h"
#include "tests/support/BuiltinCallSupport.h"
#include "tests/support/RegistrationTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using regtest::Table;

TEST(PhysicsRegistration, RegistersTheGroupInOrder) {
  const Table expected = {
      {"physics_world_create", 1},
      {"physics_world_gravity", 2},
      {"physics_world_update_speed", 1},
      {"physics_world_update_iterations", 1},
      {"physics_world_draw_debug", 1},
      {"physics_pause_enable", 1},
      {"physics_fixture_create", 0},
      {"physics_fixture_set_kinematic", 1},
      {"physics_fixture_set_awake", 2},
      {"physics_fixture_set_density", 2},
      {"physics_fixture_set_restitution", 2},
      {"physics_fixture_set_friction", 2},
      {"physics_fixture_set_collision_group", 2},
      {"physics_fixture_set_sensor", 2},
      {"physics_fixture_set_linear_damping", 2},
      {"physics_fixture_set_angular_damping", 2},
      {"physics_fixture_set_circle_shape", 2},
      {"physics_fixture_set_box_shape", 3},
      {"physics_fixture_set_edge_shape", 5},
      {"physics_fixture_set_polygon_shape", 1},
      {"physics_fixture_set_chain_shape", 2},
      {"physics_fixture_add_point", 3},
      {"physics_fixture_bind", 2},
      {"physics_fixture_bind_ext", 4},
      {"physics_fixture_delete", 1},
      {"physics_apply_force", 4},
      {"physics_apply_impulse", 4},
      {"physics_apply_angular_impulse", 1},
      {"physics_apply_local_force", 4},
      {"physics_apply_local_impulse", 4},
      {"physics_apply_torque", 1},
      {"physics_mass_properties", 4},
      {"physics_draw_debug", 0},
      {"physics_test_overlap", 4},
      {"physics_remove_fixture", 2},
      {"physics_get_friction", 1},
      {"physics_get_density", 1},
      {"physics_get_restitution", 1},
      {"physics_set_friction", 2},
      {"physics_set_density", 2},
      {"physics_set_restitution", 2},
      {"physics_joint_distance_create", 7},
      {"physics_joint_rope_create", 8},
      {"physics_joint_revolute_create", 11},
      {"physics_joint_prismatic_create", 13},
      {"physics_joint_pulley_create", 12},
      {"physics_joint_wheel_create", 12},
      {"physics_joint_gear_create", 5},
      {"physics_joint_weld_create", 8},
      {"physics_joint_friction_create", 7},
      {"physics_joint_enable_motor", 2},
      {"physics_joint_get_value", 2},
      {"physics_joint_set_value", 3},
      {"physics_joint_delete", 1},
      {"physics_particle_create", 8},
      {"physics_particle_delete", 1},
      {"physics_particle_delete_region_circle", 3},
      {"physics_particle_delete_region_box", 4},
      {"physics_particle_delete_region_poly", 1},
      {"physics_particle_set_flags", 2},
      {"physics_particle_set_category_flags", 2},
      {"physics_particle_draw", 4},
      {"physics_particle_draw_ext", 9},
      {"physics_particle_count", 0},
      {"physics_particle_get_data", 2},
      {"physics_particle_get_data_particle", 3},
      {"physics_particle_group_begin", 12},
      {"physics_particle_group_circle", 2},
      {"physics_particle_group_box", 3},
      {"physics_particle_group_polygon", 1},
      {"physics_particle_group_add_point", 3},
      {"physics_particle_group_end", 1},
      {"physics_particle_group_join", 2},
      {"physics_particle_group_delete", 1},
      {"physics_particle_group_count", 1},
      {"physics_particle_group_get_data", 3},
      {"physics_particle_group_get_mass", 1},
      {"physics_particle_group_get_inertia", 1},
      {"physics_particle_group_get_centre_x", 1},
      {"physics_particle_group_get_centre_y", 1},
      {"physics_particle_group_get_vel_x", 1},
      {"physics_particle_group_get_vel_y", 1},
      {"physics_particle_group_get_ang_vel", 1},
      {"physics_particle_group_get_x", 1},
      {"physics_particle_group_get_y", 1},
      {"physics_particle_group_get_angle", 1},
      {"physics_particle_set_group_flags", 2},
      {"physics_particle_get_group_flags", 1},
      {"physics_particle_get_max_count", 0},
      {"physics_particle_get_radius", 0},
      {"physics_particle_get_density", 0},
      {"physics_particle_get_damping", 0},
      {"physics_particle_get_gravity_scale", 0},
      {"physics_particle_set_max_count", 1},
      {"physics_particle_set_radius", 1},
      {"physics_particle_set_density", 1},
      {"physics_particle_set_damping", 1},
      {"physics_particle_set_gravity_scale", 1},
  };
  ASSERT_EQ(expected.size(), 98u);
  const Table registered = regtest::RegisteredBy(Function_RegisterPhysics);
  EXPECT_EQ(registered, expected);
}

// Without a room every particle getter reports; the counts and statistics answer -1, the system's
// parameters leave the result as the call set it up.
TEST(PhysicsRows, ParticleGettersWithoutAWorld) {
  Function_Finalize();
  Function_RegisterPhysics();
  ASSERT_EQ(Room_Current(), nullptr);
  struct Case {
    const char* row;
    int32_t args;
    bool real;  // -1 preset
  } cases[] = {{"physics_particle_count", 0, true},           {"physics_particle_group_get_mass", 1, true},
               {"physics_particle_get_group_flags", 1, true}, {"physics_particle_get_radius", 0, false},
               {"physics_particle_get_max_count", 0, false},  {"physics_particle_get_gravity_scale", 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    test::ScopedErrorKinds errors;
    std::vector<SValue> args(static_cast<size_t>(c.args), CodeValue_Undefined());
    for (SValue& v : args) CodeValue_SetReal(&v, 0.0);
    SValue result = calltest::CallBuiltin(c.row, std::move(args));
    if (c.real) {
      ASSERT_EQ(CodeValue_Kind(&result), VALUE_REAL);
      EXPECT_EQ(result.val, -1.0);
    } else {
      EXPECT_EQ(CodeValue_Kind(&result), VALUE_UNDEFINED);
    }
    ASSERT_EQ(errors.errors.size(), 1u);
    EXPECT_NE(errors.errors[0].text.find("() The current room does not have a physics world representation"),
              std::string::npos);
    Value_Free(&result);
  }
  Function_Finalize();
}

}  // namespace
