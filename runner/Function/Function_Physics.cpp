// The physics built-ins. Arguments are read as reals without looking at their kind; ids, indices, kinds
// and targets are rounded, flag words truncated, on/off arguments on above 0.5.
#include <iterator>

#include "runner/Code/Code_Value.h"
#include "runner/Function/Function_Builtin.h"
#include "runner/Function/Function_PhysicsModule.h"
#include "runner/Function/Function_PhysicsTable.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/Physics/Physics_Main.h"
#include "runner/Physics/Physics_Script.h"
#include "runner/Physics/Physics_State.h"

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
  // Unlike the counts and statistics, these leave the result as the call set it up when there is no world.
  PhysicsScript_ParticleGetParameter(result, Name, Kind);
}
template <const char* Name, int32_t Kind>
BUILTIN(F_PhysicsParticleSetParameter) {
  const BuiltinArgs a(argc, args);
  PhysicsScript_ParticleSetParameter(Name, Kind, Kind == 0 ? a.Raw(0).Round() : a.Raw(0).Real());
}

#define FUNCTION_PHYSICS_ENTRY(name, routine, argCount) {name, routine, argCount},
const SBuiltinEntry kPhysicsFunctions[] = {FUNCTION_PHYSICS_BUILTINS(FUNCTION_PHYSICS_ENTRY)};
#undef FUNCTION_PHYSICS_ENTRY


static_assert(std::size(kPhysicsFunctions) == 98);

}  // namespace

void Function_RegisterPhysics() { Function_AddTable(kPhysicsFunctions); }

// The physics module's one entry point (a program that links the physics in never calls it).
extern "C" [[gnu::visibility("default")]] const SPhysicsModule* corvalen_PhysicsModule() {
  static const SPhysicsModule module = {kPhysicsFunctions,
                                        static_cast<int32_t>(std::size(kPhysicsFunctions)),
                                        Physics_InstallAssertHandler,
                                        Physics_ResetState,
                                        Physics_RoomCopyWorld,
                                        Physics_RoomFreeWorld,
                                        Physics_InstanceCreateBody,
                                        Physics_InstanceFree,
                                        Physics_InstanceRecreateBody,
                                        Physics_StepCurrentRoom,
                                        Physics_GetVariable,
                                        Physics_SetVariable};
  return &module;
}
