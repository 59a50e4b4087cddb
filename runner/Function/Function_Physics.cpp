// The physics built-ins. Arguments are read as reals without looking at their kind; ids, indices, kinds
// and targets are rounded, flag words truncated, on/off arguments on above 0.5.
#include <iterator>

#include "runner/Code/Code_Value.h"
#include "runner/Function/Function_Builtin.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/Physics/Physics_Script.h"

namespace {

// ---- World ----------------------------------------------------------------------------------------------

BUILTIN(F_PhysicsWorldCreate) { PhysicsScript_WorldCreate(BuiltinArgs(argc, args).Raw(0).Single()); }
BUILTIN(F_PhysicsWorldGravity) {
  const BuiltinArgs a(argc, args);
  PhysicsScript_WorldGravity(a.Raw(0).Single(), a.Raw(1).Single());
}
BUILTIN(F_PhysicsWorldUpdateSpeed) { PhysicsScript_WorldUpdateSpeed(BuiltinArgs(argc, args).Raw(0).Round()); }
BUILTIN(F_PhysicsWorldUpdateIterations) { PhysicsScript_WorldUpdateIterations(BuiltinArgs(argc, args).Raw(0).Round()); }
BUILTIN(F_PhysicsPauseEnable) { PhysicsScript_PauseEnable(BuiltinArgs(argc, args).Raw(0).FlagAboveHalf()); }
BUILTIN(F_PhysicsWorldDrawDebug) { PhysicsScript_WorldDrawDebug(BuiltinArgs(argc, args).Raw(0).Trunc()); }
BUILTIN(F_PhysicsDrawDebug) { PhysicsScript_DrawDebug(self); }

// ---- Fixtures ---------------------------------------------------------------------------------------------

BUILTIN(F_PhysicsFixtureCreate) { CodeValue_SetReal(result, PhysicsScript_FixtureCreate()); }
BUILTIN(F_PhysicsFixtureSetKinematic) { PhysicsScript_FixtureSetKinematic(BuiltinArgs(argc, args).Raw(0).Round()); }
BUILTIN(F_PhysicsFixtureSetAwake) {
  const BuiltinArgs a(argc, args);
  PhysicsScript_FixtureSetAwake(a.Raw(0).Round(), a.Raw(1).FlagAboveHalf());
}
BUILTIN(F_PhysicsFixtureSetDensity) {
  const BuiltinArgs a(argc, args);
  PhysicsScript_FixtureSetDensity(a.Raw(0).Round(), a.Raw(1).Single());
}
BUILTIN(F_PhysicsFixtureSetRestitution) {
  const BuiltinArgs a(argc, args);
  PhysicsScript_FixtureSetRestitution(a.Raw(0).Round(), a.Raw(1).Single());
}
BUILTIN(F_PhysicsFixtureSetFriction) {
  const BuiltinArgs a(argc, args);
  PhysicsScript_FixtureSetFriction(a.Raw(0).Round(), a.Raw(1).Single());
}
BUILTIN(F_PhysicsFixtureSetCollisionGroup) {
  const BuiltinArgs a(argc, args);
  PhysicsScript_FixtureSetCollisionGroup(a.Raw(0).Round(), a.Raw(1).Round());
}
BUILTIN(F_PhysicsFixtureSetSensor) {
  const BuiltinArgs a(argc, args);
  PhysicsScript_FixtureSetSensor(a.Raw(0).Round(), a.Raw(1).FlagAboveHalf());
}
BUILTIN(F_PhysicsFixtureSetLinearDamping) {
  const BuiltinArgs a(argc, args);
  PhysicsScript_FixtureSetLinearDamping(a.Raw(0).Round(), a.Raw(1).Single());
}
BUILTIN(F_PhysicsFixtureSetAngularDamping) {
  const BuiltinArgs a(argc, args);
  PhysicsScript_FixtureSetAngularDamping(a.Raw(0).Round(), a.Raw(1).Single());
}
BUILTIN(F_PhysicsFixtureSetCircleShape) {
  const BuiltinArgs a(argc, args);
  PhysicsScript_FixtureSetCircleShape(a.Raw(0).Round(), a.Raw(1).Single());
}
BUILTIN(F_PhysicsFixtureSetBoxShape) {
  const BuiltinArgs a(argc, args);
  PhysicsScript_FixtureSetBoxShape(a.Raw(0).Round(), a.Raw(1).Single(), a.Raw(2).Single());
}
BUILTIN(F_PhysicsFixtureSetEdgeShape) {
  const BuiltinArgs a(argc, args);
  PhysicsScript_FixtureSetEdgeShape(a.Raw(0).Round(), a.Raw(1).Single(), a.Raw(2).Single(), a.Raw(3).Single(),
                                    a.Raw(4).Single());
}
BUILTIN(F_PhysicsFixtureSetPolygonShape) {
  PhysicsScript_FixtureSetPolygonShape(BuiltinArgs(argc, args).Raw(0).Round());
}
BUILTIN(F_PhysicsFixtureSetChainShape) {
  const BuiltinArgs a(argc, args);
  PhysicsScript_FixtureSetChainShape(a.Raw(0).Round(), a.Raw(1).FlagAboveHalf());
}
BUILTIN(F_PhysicsFixtureAddPoint) {
  const BuiltinArgs a(argc, args);
  PhysicsScript_FixtureAddPoint(a.Raw(0).Round(), a.Raw(1).Single(), a.Raw(2).Single());
}
BUILTIN(F_PhysicsFixtureBind) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, PhysicsScript_FixtureBind(self, a.Raw(0).Round(), a.Raw(1).Round(), 0.0f, 0.0f));
}
BUILTIN(F_PhysicsFixtureBindExt) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, PhysicsScript_FixtureBind(self, a.Raw(0).Round(), a.Raw(1).Round(), a.Raw(2).Single(),
                                                      a.Raw(3).Single()));
}
BUILTIN(F_PhysicsFixtureDelete) { PhysicsScript_FixtureDelete(BuiltinArgs(argc, args).Raw(0).Round()); }

// ---- Bodies -------------------------------------------------------------------------------------------

BUILTIN(F_PhysicsApplyForce) {
  const BuiltinArgs a(argc, args);
  PhysicsScript_ApplyForce(self, a.Raw(0).Single(), a.Raw(1).Single(), a.Raw(2).Single(), a.Raw(3).Single());
}
BUILTIN(F_PhysicsApplyImpulse) {
  const BuiltinArgs a(argc, args);
  PhysicsScript_ApplyImpulse(self, a.Raw(0).Single(), a.Raw(1).Single(), a.Raw(2).Single(), a.Raw(3).Single());
}
BUILTIN(F_PhysicsApplyAngularImpulse) {
  PhysicsScript_ApplyAngularImpulse(self, BuiltinArgs(argc, args).Raw(0).Single());
}
BUILTIN(F_PhysicsApplyLocalForce) {
  const BuiltinArgs a(argc, args);
  PhysicsScript_ApplyLocalForce(self, a.Raw(0).Single(), a.Raw(1).Single(), a.Raw(2).Single(), a.Raw(3).Single());
}
BUILTIN(F_PhysicsApplyLocalImpulse) {
  const BuiltinArgs a(argc, args);
  PhysicsScript_ApplyLocalImpulse(self, a.Raw(0).Single(), a.Raw(1).Single(), a.Raw(2).Single(), a.Raw(3).Single());
}
BUILTIN(F_PhysicsApplyTorque) { PhysicsScript_ApplyTorque(self, BuiltinArgs(argc, args).Raw(0).Single()); }
BUILTIN(F_PhysicsMassProperties) {
  const BuiltinArgs a(argc, args);
  PhysicsScript_MassProperties(self, a.Raw(0).Single(), a.Raw(1).Single(), a.Raw(2).Single(), a.Raw(3).Single());
}
BUILTIN(F_PhysicsTestOverlap) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, PhysicsScript_TestOverlap(self, a.Raw(0).Single(), a.Raw(1).Single(), a.Raw(2).Single(),
                                                      a.Raw(3).Round()));
}
BUILTIN(F_PhysicsRemoveFixture) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, PhysicsScript_RemoveFixture(self, a.Raw(0).Round(), a.Raw(1).Round()));
}
template <int32_t Kind>
BUILTIN(F_PhysicsGetProperty) {
  CodeValue_SetReal(result, PhysicsScript_GetFixtureProperty(self, Kind, BuiltinArgs(argc, args).Raw(0).Round()));
}
template <int32_t Kind>
BUILTIN(F_PhysicsSetProperty) {
  const BuiltinArgs a(argc, args);
  PhysicsScript_SetFixtureProperty(self, Kind, a.Raw(0).Round(), a.Raw(1).Single());
  CodeValue_SetReal(result, 0.0);
}

// ---- Joints -----------------------------------------------------------------------------------------------

SPhysicsJointArgs Who(CInstance* self, CInstance* other, const BuiltinArgs& a) {
  return {self, other, a.Raw(0).Real(), a.Raw(1).Real()};
}
bool PhysicsFlag(const BuiltinArgs& a, int i) { return a.Raw(i).Round() > 0; }

BUILTIN(F_PhysicsJointDistanceCreate) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, PhysicsScript_JointDistance(Who(self, other, a), a.Raw(2).Single(), a.Raw(3).Single(),
                                                        a.Raw(4).Single(), a.Raw(5).Single(), PhysicsFlag(a, 6)));
}
BUILTIN(F_PhysicsJointRopeCreate) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(
      result, PhysicsScript_JointRope(Who(self, other, a), a.Raw(2).Single(), a.Raw(3).Single(), a.Raw(4).Single(),
                                      a.Raw(5).Single(), a.Raw(6).Single(), PhysicsFlag(a, 7)));
}
BUILTIN(F_PhysicsJointRevoluteCreate) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(
      result, PhysicsScript_JointRevolute(Who(self, other, a), a.Raw(2).Single(), a.Raw(3).Single(), a.Raw(4).Single(),
                                          a.Raw(5).Single(), PhysicsFlag(a, 6), a.Raw(7).Single(), a.Raw(8).Single(),
                                          PhysicsFlag(a, 9), PhysicsFlag(a, 10)));
}
BUILTIN(F_PhysicsJointPrismaticCreate) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, PhysicsScript_JointPrismatic(Who(self, other, a), a.Raw(2).Single(), a.Raw(3).Single(),
                                                         a.Raw(4).Single(), a.Raw(5).Single(), a.Raw(6).Single(),
                                                         a.Raw(7).Single(), PhysicsFlag(a, 8), a.Raw(9).Single(),
                                                         a.Raw(10).Single(), PhysicsFlag(a, 11), PhysicsFlag(a, 12)));
}
BUILTIN(F_PhysicsJointPulleyCreate) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(
      result, PhysicsScript_JointPulley(Who(self, other, a), a.Raw(2).Single(), a.Raw(3).Single(), a.Raw(4).Single(),
                                        a.Raw(5).Single(), a.Raw(6).Single(), a.Raw(7).Single(), a.Raw(8).Single(),
                                        a.Raw(9).Single(), a.Raw(10).Single(), PhysicsFlag(a, 11)));
}
BUILTIN(F_PhysicsJointWheelCreate) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(
      result, PhysicsScript_JointWheel(Who(self, other, a), a.Raw(2).Single(), a.Raw(3).Single(), a.Raw(4).Single(),
                                       a.Raw(5).Single(), PhysicsFlag(a, 6), a.Raw(7).Single(), a.Raw(8).Single(),
                                       a.Raw(9).Single(), a.Raw(10).Single(), PhysicsFlag(a, 11)));
}
BUILTIN(F_PhysicsJointGearCreate) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(
      result, PhysicsScript_JointGear(Who(self, other, a), a.Raw(2).Round(), a.Raw(3).Round(), a.Raw(4).Single()));
}
BUILTIN(F_PhysicsJointWeldCreate) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(
      result, PhysicsScript_JointWeld(Who(self, other, a), a.Raw(2).Single(), a.Raw(3).Single(), a.Raw(4).Single(),
                                      a.Raw(5).Single(), a.Raw(6).Single(), PhysicsFlag(a, 7)));
}
BUILTIN(F_PhysicsJointFrictionCreate) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, PhysicsScript_JointFriction(Who(self, other, a), a.Raw(2).Single(), a.Raw(3).Single(),
                                                        a.Raw(4).Single(), a.Raw(5).Single(), PhysicsFlag(a, 6)));
}
BUILTIN(F_PhysicsJointEnableMotor) {
  const BuiltinArgs a(argc, args);
  PhysicsScript_JointEnableMotor(a.Raw(0).Round(), PhysicsFlag(a, 1));
}
BUILTIN(F_PhysicsJointGetValue) {
  const BuiltinArgs a(argc, args);
  double value = 0.0;
  if (PhysicsScript_JointGetValue(a.Raw(0).Round(), a.Raw(1).Round(), &value)) CodeValue_SetReal(result, value);
}
BUILTIN(F_PhysicsJointSetValue) {
  const BuiltinArgs a(argc, args);
  PhysicsScript_JointSetValue(a.Raw(0).Round(), a.Raw(1).Round(), a.Raw(2).Single());
}
BUILTIN(F_PhysicsJointDelete) { PhysicsScript_JointDelete(BuiltinArgs(argc, args).Raw(0).Round()); }

constexpr char kGroupCount[] = "physics_particle_group_count";
constexpr char kGroupMass[] = "physics_particle_group_get_mass";
constexpr char kGroupInertia[] = "physics_particle_group_get_inertia";
constexpr char kGroupCentreX[] = "physics_particle_group_get_centre_x";
constexpr char kGroupCentreY[] = "physics_particle_group_get_centre_y";
constexpr char kGroupVelX[] = "physics_particle_group_get_vel_x";
constexpr char kGroupVelY[] = "physics_particle_group_get_vel_y";
constexpr char kGroupAngVel[] = "physics_particle_group_get_ang_vel";
constexpr char kGroupX[] = "physics_particle_group_get_x";
constexpr char kGroupY[] = "physics_particle_group_get_y";
constexpr char kGroupAngle[] = "physics_particle_group_get_angle";
constexpr char kGetGroupFlags[] = "physics_particle_get_group_flags";
constexpr char kPhysicsMaxCount[] = "physics_particle_max_count";
constexpr char kRadius[] = "physics_particle_radius";
constexpr char kDensity[] = "physics_particle_density";
constexpr char kDamping[] = "physics_particle_damping";
constexpr char kGravityScale[] = "physics_particle_gravity_scale";
constexpr char kSetMaxCount[] = "physics_particle_set_max_count";
constexpr char kSetRadius[] = "physics_particle_set_radius";
constexpr char kSetDensity[] = "physics_particle_set_density";
constexpr char kSetDamping[] = "physics_particle_set_damping";
constexpr char kSetGravityScale[] = "physics_particle_set_gravity_scale";


// ---- Particles: getters marked (-1 before) set their result first, so -1 remains without a world.

uint32_t Flags(const BuiltinArgs& a, int32_t i) {
  return a.Has(i) ? static_cast<uint32_t>(static_cast<uint64_t>(a.Raw(i).Trunc64())) : 0u;
}

BUILTIN(F_PhysicsParticleCreate) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, -1.0);
  PhysicsScript_ParticleCreate(result, Flags(a, 0), a.Raw(1).Single(), a.Raw(2).Single(), a.Raw(3).Single(),
                               a.Raw(4).Single(), a.Raw(5).Round(), a.Raw(6).Real(), a.Raw(7).Round());
}
BUILTIN(F_PhysicsParticleDelete) { PhysicsScript_ParticleDelete(BuiltinArgs(argc, args).Raw(0).Round()); }
BUILTIN(F_PhysicsParticleDeleteCircle) {
  const BuiltinArgs a(argc, args);
  PhysicsScript_ParticleDeleteCircle(a.Raw(0).Single(), a.Raw(1).Single(), a.Raw(2).Single());
}
BUILTIN(F_PhysicsParticleDeleteBox) {
  const BuiltinArgs a(argc, args);
  PhysicsScript_ParticleDeleteBox(a.Raw(0).Single(), a.Raw(1).Single(), a.Raw(2).Single(), a.Raw(3).Single());
}
BUILTIN(F_PhysicsParticleDeletePoly) { PhysicsScript_ParticleDeletePolygon(BuiltinArgs(argc, args).Raw(0).Round()); }
BUILTIN(F_PhysicsParticleSetFlags) {
  const BuiltinArgs a(argc, args);
  PhysicsScript_ParticleSetFlags(a.Raw(0).Round(), Flags(a, 1));
}
BUILTIN(F_PhysicsParticleSetCategoryFlags) {
  const BuiltinArgs a(argc, args);
  PhysicsScript_ParticleSetCategoryFlags(a.Raw(0).Round(), Flags(a, 1));
}
BUILTIN(F_PhysicsParticleDraw) {
  const BuiltinArgs a(argc, args);
  PhysicsScript_ParticleDraw(Flags(a, 0), a.Raw(1).Round(), a.Raw(2).Round(), a.Raw(3).Round());
}
BUILTIN(F_PhysicsParticleDrawExt) {
  const BuiltinArgs a(argc, args);
  PhysicsScript_ParticleDrawExt(Flags(a, 0), a.Raw(1).Round(), a.Raw(2).Round(), a.Raw(3).Round(), a.Raw(4).Single(),
                                a.Raw(5).Single(), a.Raw(6).Single(), a.Raw(7).Round(), a.Raw(8).Real());
}
BUILTIN(F_PhysicsParticleCount) {
  CodeValue_SetReal(result, -1.0);
  PhysicsScript_ParticleCount(result);
}
BUILTIN(F_PhysicsParticleGetData) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, -1.0);
  PhysicsScript_ParticleGetData(0, 0, a.Raw(0).Round(), Flags(a, 1));
}
BUILTIN(F_PhysicsParticleGetDataParticle) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, -1.0);
  PhysicsScript_ParticleGetData(1, a.Raw(0).Round(), a.Raw(1).Round(), Flags(a, 2));
}
BUILTIN(F_PhysicsParticleGroupGetData) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, -1.0);
  PhysicsScript_ParticleGetData(2, a.Raw(0).Round(), a.Raw(1).Round(), Flags(a, 2));
}
BUILTIN(F_PhysicsParticleGroupBegin) {
  const BuiltinArgs a(argc, args);
  PhysicsScript_ParticleGroupBegin(Flags(a, 0), Flags(a, 1), a.Raw(2).Single(), a.Raw(3).Single(), a.Raw(4).Single(),
                                   a.Raw(5).Single(), a.Raw(6).Single(), a.Raw(7).Single(), a.Raw(8).Round(),
                                   a.Raw(9).Real(), a.Raw(10).Single(), a.Raw(11).Round());
}
BUILTIN(F_PhysicsParticleGroupCircle) { PhysicsScript_ParticleGroupCircle(BuiltinArgs(argc, args).Raw(0).Single()); }
BUILTIN(F_PhysicsParticleGroupBox) {
  const BuiltinArgs a(argc, args);
  PhysicsScript_ParticleGroupBox(a.Raw(0).Single(), a.Raw(1).Single());
}
BUILTIN(F_PhysicsParticleGroupPolygon) { PhysicsScript_ParticleGroupPolygon(); }
BUILTIN(F_PhysicsParticleGroupAddPoint) {
  const BuiltinArgs a(argc, args);
  PhysicsScript_ParticleGroupAddPoint(a.Raw(0).Single(), a.Raw(1).Single());
}
BUILTIN(F_PhysicsParticleGroupEnd) {
  CodeValue_SetReal(result, -1.0);
  PhysicsScript_ParticleGroupEnd(result);
}
BUILTIN(F_PhysicsParticleGroupJoin) {
  const BuiltinArgs a(argc, args);
  PhysicsScript_ParticleGroupJoin(a.Raw(0).Round(), a.Raw(1).Round());
}
BUILTIN(F_PhysicsParticleGroupDelete) { PhysicsScript_ParticleGroupDelete(BuiltinArgs(argc, args).Raw(0).Round()); }
template <const char* Name, int32_t Kind>
BUILTIN(F_PhysicsParticleGroupStat) {
  CodeValue_SetReal(result, -1.0);
  PhysicsScript_ParticleGroupStat(result, Name, Kind, BuiltinArgs(argc, args).Raw(0).Round());
}
BUILTIN(F_PhysicsParticleSetGroupFlags) {
  const BuiltinArgs a(argc, args);
  PhysicsScript_ParticleSetGroupFlags(a.Raw(0).Round(), Flags(a, 1));
}
template <const char* Name, int32_t Kind>
BUILTIN(F_PhysicsParticleGetParameter) {
  CodeValue_SetReal(result, -1.0);
  PhysicsScript_ParticleGetParameter(result, Name, Kind);
}
template <const char* Name, int32_t Kind>
BUILTIN(F_PhysicsParticleSetParameter) {
  const BuiltinArgs a(argc, args);
  PhysicsScript_ParticleSetParameter(Name, Kind, Kind == 0 ? a.Raw(0).Round() : a.Raw(0).Real());
}

const SBuiltinEntry kPhysicsFunctions[] = {
    {"physics_world_create", F_PhysicsWorldCreate, 1},
    {"physics_world_gravity", F_PhysicsWorldGravity, 2},
    {"physics_world_update_speed", F_PhysicsWorldUpdateSpeed, 1},
    {"physics_world_update_iterations", F_PhysicsWorldUpdateIterations, 1},
    {"physics_world_draw_debug", F_PhysicsWorldDrawDebug, 1},
    {"physics_pause_enable", F_PhysicsPauseEnable, 1},
    {"physics_fixture_create", F_PhysicsFixtureCreate, 0},
    {"physics_fixture_set_kinematic", F_PhysicsFixtureSetKinematic, 1},
    {"physics_fixture_set_awake", F_PhysicsFixtureSetAwake, 2},
    {"physics_fixture_set_density", F_PhysicsFixtureSetDensity, 2},
    {"physics_fixture_set_restitution", F_PhysicsFixtureSetRestitution, 2},
    {"physics_fixture_set_friction", F_PhysicsFixtureSetFriction, 2},
    {"physics_fixture_set_collision_group", F_PhysicsFixtureSetCollisionGroup, 2},
    {"physics_fixture_set_sensor", F_PhysicsFixtureSetSensor, 2},
    {"physics_fixture_set_linear_damping", F_PhysicsFixtureSetLinearDamping, 2},
    {"physics_fixture_set_angular_damping", F_PhysicsFixtureSetAngularDamping, 2},
    {"physics_fixture_set_circle_shape", F_PhysicsFixtureSetCircleShape, 2},
    {"physics_fixture_set_box_shape", F_PhysicsFixtureSetBoxShape, 3},
    {"physics_fixture_set_edge_shape", F_PhysicsFixtureSetEdgeShape, 5},
    {"physics_fixture_set_polygon_shape", F_PhysicsFixtureSetPolygonShape, 1},
    {"physics_fixture_set_chain_shape", F_PhysicsFixtureSetChainShape, 2},
    {"physics_fixture_add_point", F_PhysicsFixtureAddPoint, 3},
    {"physics_fixture_bind", F_PhysicsFixtureBind, 2},
    {"physics_fixture_bind_ext", F_PhysicsFixtureBindExt, 4},
    {"physics_fixture_delete", F_PhysicsFixtureDelete, 1},
    {"physics_apply_force", F_PhysicsApplyForce, 4},
    {"physics_apply_impulse", F_PhysicsApplyImpulse, 4},
    {"physics_apply_angular_impulse", F_PhysicsApplyAngularImpulse, 1},
    {"physics_apply_local_force", F_PhysicsApplyLocalForce, 4},
    {"physics_apply_local_impulse", F_PhysicsApplyLocalImpulse, 4},
    {"physics_apply_torque", F_PhysicsApplyTorque, 1},
    {"physics_mass_properties", F_PhysicsMassProperties, 4},
    {"physics_draw_debug", F_PhysicsDrawDebug, 0},
    {"physics_test_overlap", F_PhysicsTestOverlap, 4},
    {"physics_remove_fixture", F_PhysicsRemoveFixture, 2},
    {"physics_get_friction", F_PhysicsGetProperty<0>, 1},
    {"physics_get_density", F_PhysicsGetProperty<1>, 1},
    {"physics_get_restitution", F_PhysicsGetProperty<2>, 1},
    {"physics_set_friction", F_PhysicsSetProperty<0>, 2},
    {"physics_set_density", F_PhysicsSetProperty<1>, 2},
    {"physics_set_restitution", F_PhysicsSetProperty<2>, 2},
    {"physics_joint_distance_create", F_PhysicsJointDistanceCreate, 7},
    {"physics_joint_rope_create", F_PhysicsJointRopeCreate, 8},
    {"physics_joint_revolute_create", F_PhysicsJointRevoluteCreate, 11},
    {"physics_joint_prismatic_create", F_PhysicsJointPrismaticCreate, 13},
    {"physics_joint_pulley_create", F_PhysicsJointPulleyCreate, 12},
    {"physics_joint_wheel_create", F_PhysicsJointWheelCreate, 12},
    {"physics_joint_gear_create", F_PhysicsJointGearCreate, 5},
    {"physics_joint_weld_create", F_PhysicsJointWeldCreate, 8},
    {"physics_joint_friction_create", F_PhysicsJointFrictionCreate, 7},
    {"physics_joint_enable_motor", F_PhysicsJointEnableMotor, 2},
    {"physics_joint_get_value", F_PhysicsJointGetValue, 2},
    {"physics_joint_set_value", F_PhysicsJointSetValue, 3},
    {"physics_joint_delete", F_PhysicsJointDelete, 1},
    {"physics_particle_create", F_PhysicsParticleCreate, 8},
    {"physics_particle_delete", F_PhysicsParticleDelete, 1},
    {"physics_particle_delete_region_circle", F_PhysicsParticleDeleteCircle, 3},
    {"physics_particle_delete_region_box", F_PhysicsParticleDeleteBox, 4},
    {"physics_particle_delete_region_poly", F_PhysicsParticleDeletePoly, 1},
    {"physics_particle_set_flags", F_PhysicsParticleSetFlags, 2},
    {"physics_particle_set_category_flags", F_PhysicsParticleSetCategoryFlags, 2},
    {"physics_particle_draw", F_PhysicsParticleDraw, 4},
    {"physics_particle_draw_ext", F_PhysicsParticleDrawExt, 9},
    {"physics_particle_count", F_PhysicsParticleCount, 0},
    {"physics_particle_get_data", F_PhysicsParticleGetData, 2},
    {"physics_particle_get_data_particle", F_PhysicsParticleGetDataParticle, 3},
    {"physics_particle_group_begin", F_PhysicsParticleGroupBegin, 12},
    {"physics_particle_group_circle", F_PhysicsParticleGroupCircle, 2},
    {"physics_particle_group_box", F_PhysicsParticleGroupBox, 3},
    {"physics_particle_group_polygon", F_PhysicsParticleGroupPolygon, 1},
    {"physics_particle_group_add_point", F_PhysicsParticleGroupAddPoint, 3},
    {"physics_particle_group_end", F_PhysicsParticleGroupEnd, 1},
    {"physics_particle_group_join", F_PhysicsParticleGroupJoin, 2},
    {"physics_particle_group_delete", F_PhysicsParticleGroupDelete, 1},
    {"physics_particle_group_count", F_PhysicsParticleGroupStat<kGroupCount, 0>, 1},
    {"physics_particle_group_get_data", F_PhysicsParticleGroupGetData, 3},
    {"physics_particle_group_get_mass", F_PhysicsParticleGroupStat<kGroupMass, 1>, 1},
    {"physics_particle_group_get_inertia", F_PhysicsParticleGroupStat<kGroupInertia, 2>, 1},
    {"physics_particle_group_get_centre_x", F_PhysicsParticleGroupStat<kGroupCentreX, 3>, 1},
    {"physics_particle_group_get_centre_y", F_PhysicsParticleGroupStat<kGroupCentreY, 4>, 1},
    {"physics_particle_group_get_vel_x", F_PhysicsParticleGroupStat<kGroupVelX, 5>, 1},
    {"physics_particle_group_get_vel_y", F_PhysicsParticleGroupStat<kGroupVelY, 6>, 1},
    {"physics_particle_group_get_ang_vel", F_PhysicsParticleGroupStat<kGroupAngVel, 7>, 1},
    {"physics_particle_group_get_x", F_PhysicsParticleGroupStat<kGroupX, 8>, 1},
    {"physics_particle_group_get_y", F_PhysicsParticleGroupStat<kGroupY, 9>, 1},
    {"physics_particle_group_get_angle", F_PhysicsParticleGroupStat<kGroupAngle, 10>, 1},
    {"physics_particle_set_group_flags", F_PhysicsParticleSetGroupFlags, 2},
    {"physics_particle_get_group_flags", F_PhysicsParticleGroupStat<kGetGroupFlags, 11>, 1},
    {"physics_particle_get_max_count", F_PhysicsParticleGetParameter<kPhysicsMaxCount, 0>, 0},
    {"physics_particle_get_radius", F_PhysicsParticleGetParameter<kRadius, 1>, 0},
    {"physics_particle_get_density", F_PhysicsParticleGetParameter<kDensity, 2>, 0},
    {"physics_particle_get_damping", F_PhysicsParticleGetParameter<kDamping, 3>, 0},
    {"physics_particle_get_gravity_scale", F_PhysicsParticleGetParameter<kGravityScale, 4>, 0},
    {"physics_particle_set_max_count", F_PhysicsParticleSetParameter<kSetMaxCount, 0>, 1},
    {"physics_particle_set_radius", F_PhysicsParticleSetParameter<kSetRadius, 1>, 1},
    {"physics_particle_set_density", F_PhysicsParticleSetParameter<kSetDensity, 2>, 1},
    {"physics_particle_set_damping", F_PhysicsParticleSetParameter<kSetDamping, 3>, 1},
    {"physics_particle_set_gravity_scale", F_PhysicsParticleSetParameter<kSetGravityScale, 4>, 1},
};

static_assert(std::size(kPhysicsFunctions) == 98);

}  // namespace

void Function_RegisterPhysics() { Function_AddTable(kPhysicsFunctions); }
