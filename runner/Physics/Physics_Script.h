// What the physics built-ins do, with their checks and messages: each takes the script's numbers
// already read (and rounded where the built-in rounds), works on the current room's world and answers
// the built-in's result. Positions in room pixels are scaled here.
#pragma once

#include <cstdint>

class CInstance;

// ---- World ----------------------------------------------------------------------------------------------
void PhysicsScript_WorldCreate(float scale);
void PhysicsScript_WorldGravity(float x, float y);
void PhysicsScript_WorldUpdateSpeed(int32_t speed);
void PhysicsScript_WorldUpdateIterations(int32_t iterations);
void PhysicsScript_PauseEnable(bool paused);

// ---- Fixtures ---------------------------------------------------------------------------------------------
int32_t PhysicsScript_FixtureCreate();
void PhysicsScript_FixtureSetKinematic(int32_t id);
void PhysicsScript_FixtureSetAwake(int32_t id, bool awake);
void PhysicsScript_FixtureSetDensity(int32_t id, float density);
void PhysicsScript_FixtureSetRestitution(int32_t id, float restitution);
void PhysicsScript_FixtureSetFriction(int32_t id, float friction);
void PhysicsScript_FixtureSetCollisionGroup(int32_t id, int32_t group);
void PhysicsScript_FixtureSetSensor(int32_t id, bool sensor);
void PhysicsScript_FixtureSetLinearDamping(int32_t id, float damping);
void PhysicsScript_FixtureSetAngularDamping(int32_t id, float damping);
void PhysicsScript_FixtureSetCircleShape(int32_t id, float radius);
void PhysicsScript_FixtureSetBoxShape(int32_t id, float halfWidth, float halfHeight);
void PhysicsScript_FixtureSetEdgeShape(int32_t id, float x1, float y1, float x2, float y2);
void PhysicsScript_FixtureSetPolygonShape(int32_t id);
void PhysicsScript_FixtureSetChainShape(int32_t id, bool closed);
void PhysicsScript_FixtureAddPoint(int32_t id, float x, float y);
// The fixture index on the last instance bound, or -1.
int32_t PhysicsScript_FixtureBind(CInstance* self, int32_t id, int32_t target, float ox, float oy);
void PhysicsScript_FixtureDelete(int32_t id);

// ---- The calling instance's body --------------------------------------------------------------------------
void PhysicsScript_ApplyForce(CInstance* self, float x, float y, float fx, float fy);
void PhysicsScript_ApplyImpulse(CInstance* self, float x, float y, float ix, float iy);
void PhysicsScript_ApplyLocalForce(CInstance* self, float x, float y, float fx, float fy);
void PhysicsScript_ApplyLocalImpulse(CInstance* self, float x, float y, float ix, float iy);
void PhysicsScript_ApplyTorque(CInstance* self, float torque);
void PhysicsScript_ApplyAngularImpulse(CInstance* self, float impulse);
void PhysicsScript_MassProperties(CInstance* self, float mass, float cx, float cy, float inertia);
// Fixture properties: kind 0 friction, 1 density, 2 restitution.
double PhysicsScript_GetFixtureProperty(CInstance* self, int32_t kind, int32_t index);
void PhysicsScript_SetFixtureProperty(CInstance* self, int32_t kind, int32_t index, float value);
double PhysicsScript_TestOverlap(CInstance* self, float x, float y, float angle, int32_t target);
double PhysicsScript_RemoveFixture(CInstance* self, int32_t target, int32_t index);

// ---- Joints -----------------------------------------------------------------------------------------------
// The instance designators (-1 self, -2 other, an id, an object's oldest instance) come in as given.
struct SPhysicsJointArgs {
  CInstance* self;
  CInstance* other;
  double instance1;
  double instance2;
};
int32_t PhysicsScript_JointDistance(const SPhysicsJointArgs& who, float x1, float y1, float x2, float y2, bool collide);
int32_t PhysicsScript_JointRope(const SPhysicsJointArgs& who, float x1, float y1, float x2, float y2, float maxLength,
                                bool collide);
int32_t PhysicsScript_JointRevolute(const SPhysicsJointArgs& who, float x, float y, float lower, float upper,
                                    bool limit, float maxTorque, float speed, bool motor, bool collide);
int32_t PhysicsScript_JointPrismatic(const SPhysicsJointArgs& who, float x, float y, float ax, float ay, float lower,
                                     float upper, bool limit, float maxForce, float speed, bool motor, bool collide);
int32_t PhysicsScript_JointPulley(const SPhysicsJointArgs& who, float gx1, float gy1, float gx2, float gy2, float lx1,
                                  float ly1, float lx2, float ly2, float ratio, bool collide);
int32_t PhysicsScript_JointWheel(const SPhysicsJointArgs& who, float x, float y, float ax, float ay, bool motor,
                                 float maxTorque, float speed, float frequency, float dampingRatio, bool collide);
int32_t PhysicsScript_JointWeld(const SPhysicsJointArgs& who, float x, float y, float reference, float frequency,
                                float dampingRatio, bool collide);
int32_t PhysicsScript_JointFriction(const SPhysicsJointArgs& who, float x, float y, float maxForce, float maxTorque,
                                    bool collide);
int32_t PhysicsScript_JointGear(const SPhysicsJointArgs& who, int32_t joint1, int32_t joint2, float ratio);
void PhysicsScript_JointEnableMotor(int32_t id, bool on);
// False (reported) when the id names no joint.
bool PhysicsScript_JointGetValue(int32_t id, int32_t kind, double* value);
void PhysicsScript_JointSetValue(int32_t id, int32_t kind, float value);
void PhysicsScript_JointDelete(int32_t id);

// ---- Debug drawing ----------------------------------------------------------------------------------------
void PhysicsScript_WorldDrawDebug(int32_t flags);
void PhysicsScript_DrawDebug(CInstance* self);

// ---- Particles --------------------------------------------------------------------------------------------
// Each takes the name its no-world message begins with; results stay as the caller set them (-1) without
// a world. Positions in room pixels, angles in degrees, colours as the runner's (red low byte).
struct SValue;
void PhysicsScript_ParticleCreate(SValue* result, uint32_t flags, float x, float y, float vx, float vy, int32_t colour,
                                  double alpha, int32_t category);
void PhysicsScript_ParticleDelete(int32_t index);
void PhysicsScript_ParticleDeleteCircle(float x, float y, float r);
void PhysicsScript_ParticleDeleteBox(float x, float y, float halfWidth, float halfHeight);
// The list's values as x, y pairs.
void PhysicsScript_ParticleDeletePolygon(int32_t list);
void PhysicsScript_ParticleSetFlags(int32_t index, uint32_t flags);
void PhysicsScript_ParticleSetCategoryFlags(int32_t category, uint32_t flags);
void PhysicsScript_ParticleCount(SValue* result);
// Which: 0 every particle, 1 one particle (`index`), 2 a group's (`index` is the slot).
void PhysicsScript_ParticleGetData(int32_t which, int32_t index, int32_t buffer, uint32_t flags);
void PhysicsScript_ParticleGroupBegin(uint32_t flags, uint32_t groupFlags, float x, float y, float angle, float vx,
                                      float vy, float angularVelocity, int32_t colour, double alpha, float strength,
                                      int32_t category);
void PhysicsScript_ParticleGroupCircle(float r);
void PhysicsScript_ParticleGroupBox(float halfWidth, float halfHeight);
void PhysicsScript_ParticleGroupPolygon();
void PhysicsScript_ParticleGroupAddPoint(float x, float y);
void PhysicsScript_ParticleGroupEnd(SValue* result);
void PhysicsScript_ParticleGroupJoin(int32_t to, int32_t from);
void PhysicsScript_ParticleGroupDelete(int32_t slot);
// Statistics by kind: 0 count, 1 mass, 2 inertia, 3/4 centre, 5/6 velocity, 7 angular velocity, 8/9
// position, 10 angle, 11 group flags; 0 for an empty or out-of-range slot.
void PhysicsScript_ParticleGroupStat(SValue* result, const char* name, int32_t kind, int32_t slot);
void PhysicsScript_ParticleSetGroupFlags(int32_t slot, uint32_t flags);
// Parameters by kind: 0 maximum count, 1 radius, 2 density, 3 damping, 4 gravity scale.
void PhysicsScript_ParticleGetParameter(SValue* result, const char* name, int32_t kind);
void PhysicsScript_ParticleSetParameter(const char* name, int32_t kind, double value);
void PhysicsScript_ParticleDraw(uint32_t typeMask, int32_t category, int32_t sprite, int32_t subImage);
// The angle in degrees.
void PhysicsScript_ParticleDrawExt(uint32_t typeMask, int32_t category, int32_t sprite, int32_t subImage, float xScale,
                                   float yScale, float degrees, int32_t colour, double alpha);

// True when the current room has a world; otherwise reports "<name>() " (or nothing before the text when
// `name` is null) and "The current room does not have a physics world representation".
bool PhysicsScript_HasWorld(const char* name);
