// The physics built-ins' work: checks and messages, units, instance designators.
#include "runner/Physics/Physics_Script.h"

#include <cmath>
#include <cstdio>

#include "runner/Base/Base_Numeric.h"
#include "runner/Code/Code_RuntimeError.h"
#include "runner/Instance/Instance.h"
#include "runner/Instance/Instance_World.h"
#include "runner/Physics/Physics_Internal.h"
#include "runner/Physics/Physics_Main.h"
#include "runner/Room/Room_Main.h"

namespace {

constexpr const char* kNoWorld = "The current room does not have a physics world representation";
constexpr const char* kNoRoom = "No room is available to create a physics world for";
constexpr const char* kNoFixture = "The physics fixture does not exist";
constexpr const char* kNoBody = "The instance does not have an associated physics representation";
constexpr const char* kNoJoint = "A joint does not exist";
constexpr const char* kCannotBind = "Cannot bind a fixture if no physics world exists for the current room";

void ScriptReport(const char* text) { Code_ReportError("%s", text); }

// The world for the world built-ins: "no room" and "no world" are told apart.
CPhysicsWorld* WorldOrReport() {
  CRoom* room = Room_Current();
  if (room == nullptr) {
    ScriptReport(kNoRoom);
    return nullptr;
  }
  if (room->physicsWorld == nullptr) ScriptReport(kNoWorld);
  return room->physicsWorld;
}

CPhysicsWorld* CurrentOrReport() {
  CPhysicsWorld* world = Physics_CurrentWorld();
  if (world == nullptr) ScriptReport(kNoWorld);
  return world;
}

CPhysicsFixture* FixtureOrReport(int32_t id) {
  CPhysicsFixture* f = PhysicsFixture_Find(id);
  if (f == nullptr) ScriptReport(kNoFixture);
  return f;
}

CPhysicsObject* BodyOrReport(CInstance* self) {
  CPhysicsObject* object = self != nullptr ? self->physics_object : nullptr;
  if (object == nullptr || object->body == nullptr) {
    ScriptReport(kNoBody);
    return nullptr;
  }
  return object;
}

// Every live, active instance a target names: all (-3), an object and its descendants, or one id.
template <typename F>
void ForEachTarget(int32_t target, F&& visit) {
  if (target == -3) {
    Instance_ForEachInRoom([&](CInstance* i) {
      if (i->IsLiveActive()) visit(i);
      return true;
    });
  } else if (target >= 0 && target < 100000) {
    Instance_ForEachOfFamily(target, [&](CInstance* i) {
      if (i->IsLiveActive()) visit(i);
      return true;
    });
  }
}

float Scale() {
  CPhysicsWorld* world = Physics_CurrentWorld();
  return world != nullptr ? world->scale : 1.0f;
}

}  // namespace

bool PhysicsScript_HasWorld(const char* name) {
  if (Physics_CurrentWorld() != nullptr) return true;
  if (name == nullptr) {
    ScriptReport(kNoWorld);
  } else {
    char text[256];
    std::snprintf(text, sizeof text, "%s() %s", name, kNoWorld);
    ScriptReport(text);
  }
  return false;
}

// ---- Debug drawing ----------------------------------------------------------------------------------------

void PhysicsScript_WorldDrawDebug(int32_t flags) {
  if (CPhysicsWorld* world = CurrentOrReport()) world->DrawDebug(flags);
}

void PhysicsScript_DrawDebug(CInstance* self) {
  CPhysicsWorld* world = CurrentOrReport();
  if (world == nullptr || self == nullptr || self->physics_object == nullptr) return;
  self->physics_object->DrawDebug(1.0f / world->scale);
}

// ---- World ----------------------------------------------------------------------------------------------

void PhysicsScript_WorldCreate(float scale) {
  CRoom* room = Room_Current();
  if (room == nullptr) {
    ScriptReport(kNoRoom);
    return;
  }
  if (room->physicsWorld != nullptr) {
    room->physicsWorld->scale = scale;
    room->physicsWorld->updateSpeed = room->speed;
    return;
  }
  room->physicsWorld = Physics_CreateWorld(scale, room->speed);
}

void PhysicsScript_WorldGravity(float x, float y) {
  CPhysicsWorld* world = WorldOrReport();
  // The library cannot step under a gravity that is not finite: such a gravity is not taken.
  if (world != nullptr && std::isfinite(x) && std::isfinite(y)) world->SetGravity(x, y);
}

void PhysicsScript_WorldUpdateSpeed(int32_t speed) {
  if (CPhysicsWorld* world = WorldOrReport()) world->updateSpeed = speed;
}

void PhysicsScript_WorldUpdateIterations(int32_t iterations) {
  if (CPhysicsWorld* world = WorldOrReport()) world->iterations = iterations;
}

void PhysicsScript_PauseEnable(bool paused) {
  if (CPhysicsWorld* world = Physics_CurrentWorld()) {
    world->paused = paused;
  } else {
    ScriptReport("physics_pause_enable() The current room does not have a physics world representation");
  }
}

// ---- Fixtures ---------------------------------------------------------------------------------------------

int32_t PhysicsScript_FixtureCreate() { return PhysicsFixture_Create()->id; }

void PhysicsScript_FixtureSetKinematic(int32_t id) {
  if (CPhysicsFixture* f = FixtureOrReport(id)) f->kinematic = true;
}
void PhysicsScript_FixtureSetAwake(int32_t id, bool awake) {
  if (CPhysicsFixture* f = FixtureOrReport(id)) f->awake = awake;
}
void PhysicsScript_FixtureSetDensity(int32_t id, float density) {
  CPhysicsFixture* f = FixtureOrReport(id);
  if (f == nullptr) return;
  // A negative or NaN density would give a body a negative mass.
  if (!(density >= 0.0f) || !std::isfinite(density)) {
    ScriptReport("The density of a fixture must be 0 or more");
    return;
  }
  f->def.density = density;
}
void PhysicsScript_FixtureSetRestitution(int32_t id, float restitution) {
  if (CPhysicsFixture* f = FixtureOrReport(id)) f->def.restitution = restitution;
}
void PhysicsScript_FixtureSetFriction(int32_t id, float friction) {
  if (CPhysicsFixture* f = FixtureOrReport(id)) f->def.friction = friction;
}
void PhysicsScript_FixtureSetCollisionGroup(int32_t id, int32_t group) {
  if (CPhysicsFixture* f = FixtureOrReport(id)) f->def.filter.groupIndex = static_cast<int16_t>(group);
}
void PhysicsScript_FixtureSetSensor(int32_t id, bool sensor) {
  if (CPhysicsFixture* f = FixtureOrReport(id)) f->def.isSensor = sensor;
}
void PhysicsScript_FixtureSetLinearDamping(int32_t id, float damping) {
  if (CPhysicsFixture* f = FixtureOrReport(id)) f->linearDamping = damping;
}
void PhysicsScript_FixtureSetAngularDamping(int32_t id, float damping) {
  if (CPhysicsFixture* f = FixtureOrReport(id)) f->angularDamping = damping;
}
void PhysicsScript_FixtureSetCircleShape(int32_t id, float radius) {
  CPhysicsFixture* f = FixtureOrReport(id);
  if (f == nullptr || CurrentOrReport() == nullptr) return;
  f->SetCircleShape(radius * Scale());
}
void PhysicsScript_FixtureSetBoxShape(int32_t id, float halfWidth, float halfHeight) {
  CPhysicsFixture* f = FixtureOrReport(id);
  if (f == nullptr || CurrentOrReport() == nullptr) return;
  const float s = Scale();
  f->SetBoxShape(halfWidth * s, halfHeight * s);
}
void PhysicsScript_FixtureSetEdgeShape(int32_t id, float x1, float y1, float x2, float y2) {
  CPhysicsFixture* f = FixtureOrReport(id);
  if (f == nullptr || CurrentOrReport() == nullptr) return;
  const float s = Scale();
  f->SetEdgeShape(x1 * s, y1 * s, x2 * s, y2 * s);
}
void PhysicsScript_FixtureSetPolygonShape(int32_t id) {
  if (CPhysicsFixture* f = FixtureOrReport(id)) f->SetPolygonShape();
}
void PhysicsScript_FixtureSetChainShape(int32_t id, bool closed) {
  if (CPhysicsFixture* f = FixtureOrReport(id)) f->SetChainShape(closed);
}
void PhysicsScript_FixtureAddPoint(int32_t id, float x, float y) {
  CPhysicsFixture* f = FixtureOrReport(id);
  if (f == nullptr || CurrentOrReport() == nullptr) return;
  const float s = Scale();
  if (!f->AddPoint(x * s, y * s)) {
    ScriptReport("The fixture must be a polygon shape, convex, ordered clockwise and have no more than 8 points");
  }
}

int32_t PhysicsScript_FixtureBind(CInstance* self, int32_t id, int32_t target, float ox, float oy) {
  CPhysicsFixture* f = FixtureOrReport(id);
  if (f == nullptr) return -1;
  CPhysicsWorld* world = Physics_CurrentWorld();
  if (world == nullptr) {
    ScriptReport(kCannotBind);
    return -1;
  }
  if (target == -1) target = self != nullptr ? self->id : -1;
  if (target >= 100000) {
    CInstance* instance = Instance_World().FindById(target);
    if (instance == nullptr) {
      ScriptReport("  is not valid.");
      return -1;
    }
    return world->BindFixture(f, instance, ox, oy);
  }
  int32_t result = -1;
  ForEachTarget(target, [&](CInstance* i) { result = world->BindFixture(f, i, ox, oy); });
  return result;
}

void PhysicsScript_FixtureDelete(int32_t id) {
  if (!PhysicsFixture_Delete(id)) ScriptReport(kNoFixture);
}

// ---- Bodies -------------------------------------------------------------------------------------------

namespace {

// The caller's body when it has one and the room a world (each reported otherwise).
CPhysicsObject* BodyInWorld(CInstance* self) {
  CPhysicsObject* object = BodyOrReport(self);
  if (object == nullptr || CurrentOrReport() == nullptr) return nullptr;
  return object;
}

bool Finite(std::initializer_list<float> values) {
  for (float v : values) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

}  // namespace

void PhysicsScript_ApplyForce(CInstance* self, float x, float y, float fx, float fy) {
  CPhysicsObject* o = BodyInWorld(self);
  const float s = Scale();
  if (o != nullptr && Finite({x * s, y * s, fx, fy})) o->ApplyForce(b2Vec2(x * s, y * s), b2Vec2(fx, fy));
}
void PhysicsScript_ApplyImpulse(CInstance* self, float x, float y, float ix, float iy) {
  CPhysicsObject* o = BodyInWorld(self);
  const float s = Scale();
  if (o != nullptr && Finite({x * s, y * s, ix, iy})) o->ApplyImpulse(b2Vec2(x * s, y * s), b2Vec2(ix, iy));
}
void PhysicsScript_ApplyLocalForce(CInstance* self, float x, float y, float fx, float fy) {
  CPhysicsObject* o = BodyInWorld(self);
  const float s = Scale();
  if (o != nullptr && Finite({x * s, y * s, fx, fy})) o->ApplyLocalForce(b2Vec2(x * s, y * s), b2Vec2(fx, fy));
}
void PhysicsScript_ApplyLocalImpulse(CInstance* self, float x, float y, float ix, float iy) {
  CPhysicsObject* o = BodyInWorld(self);
  const float s = Scale();
  if (o != nullptr && Finite({x * s, y * s, ix, iy})) o->ApplyLocalImpulse(b2Vec2(x * s, y * s), b2Vec2(ix, iy));
}
void PhysicsScript_ApplyTorque(CInstance* self, float torque) {
  CPhysicsObject* o = BodyOrReport(self);
  if (o != nullptr && std::isfinite(torque)) o->ApplyTorque(torque);
}
void PhysicsScript_ApplyAngularImpulse(CInstance* self, float impulse) {
  CPhysicsObject* o = BodyInWorld(self);
  if (o != nullptr && std::isfinite(impulse)) o->ApplyAngularImpulse(impulse);
}
void PhysicsScript_MassProperties(CInstance* self, float mass, float cx, float cy, float inertia) {
  CPhysicsObject* o = BodyInWorld(self);
  const float s = Scale();
  if (o != nullptr) o->SetMassProperties(mass, cx * s, cy * s, inertia);
}

double PhysicsScript_GetFixtureProperty(CInstance* self, int32_t kind, int32_t index) {
  CPhysicsObject* o = BodyInWorld(self);
  if (o == nullptr) return -1.0;
  switch (kind) {
    case 0: return o->GetFriction(index);
    case 1: return o->GetDensity(index);
    default: return o->GetRestitution(index);
  }
}

void PhysicsScript_SetFixtureProperty(CInstance* self, int32_t kind, int32_t index, float value) {
  CPhysicsObject* o = BodyInWorld(self);
  if (o == nullptr) return;
  switch (kind) {
    case 0: o->SetFriction(index, value); break;
    case 1:
      if (!o->SetDensity(index, value)) ScriptReport("The density of a fixture must be 0 or more");
      break;
    default: o->SetRestitution(index, value); break;
  }
}

double PhysicsScript_TestOverlap(CInstance* self, float x, float y, float angle, int32_t target) {
  CPhysicsObject* o = BodyInWorld(self);
  if (o == nullptr) return 0.0;
  CPhysicsWorld* world = Physics_CurrentWorld();
  const float s = world->scale;
  const float a = static_cast<float>(static_cast<double>(angle) * static_cast<double>(kPhysicsPi) / 180.0);
  if (!Finite({x * s, y * s, a})) return 0.0;
  if (target == -1) target = self->id;
  if (target >= 100000) {
    CInstance* other = Instance_World().FindById(target);
    if (other == nullptr) {
      ScriptReport("physics_test_overlap:   is not valid.");
      return 0.0;
    }
    return world->TestOverlap(self, other, x * s, y * s, a) ? 1.0 : 0.0;
  }
  bool found = false;
  ForEachTarget(target, [&](CInstance* i) {
    if (!found) found = world->TestOverlap(self, i, x * s, y * s, a);
  });
  return found ? 1.0 : 0.0;
}

double PhysicsScript_RemoveFixture(CInstance* self, int32_t target, int32_t index) {
  if (Physics_CurrentWorld() == nullptr) {
    ScriptReport(kCannotBind);
    return -1.0;
  }
  if (target == -1) target = self != nullptr ? self->id : -1;
  if (target >= 100000) {
    CInstance* instance = Instance_World().FindById(target);
    if (instance == nullptr) {
      ScriptReport("  is not valid.");
      return -1.0;
    }
    if (instance->physics_object == nullptr) return -1.0;
    return instance->physics_object->RemoveFixture(index) ? 1.0 : 0.0;
  }
  double result = -1.0;
  ForEachTarget(target, [&](CInstance* i) {
    if (i->physics_object != nullptr) result = i->physics_object->RemoveFixture(index) ? 1.0 : 0.0;
  });
  return result;
}

// ---- Joints -----------------------------------------------------------------------------------------------

namespace {

CInstance* Designated(const SPhysicsJointArgs& who, double value) {
  const int32_t v = Base_RoundToInt32(value);
  if (v == -1) return who.self;
  if (v == -2) return who.other;
  if (v >= 100000) return Instance_World().FindById(v);
  CInstance* first = nullptr;
  Instance_ForEachOfFamily(v, [&](CInstance* i) {
    first = i;
    return false;
  });
  return first;
}

// Both instances' physics objects in the current room's world, or null with the built-in's message.
CPhysicsWorld* JointPair(const SPhysicsJointArgs& who, const char* name, CPhysicsObject** a, CPhysicsObject** b) {
  char text[256];
  CInstance* first = Designated(who, who.instance1);
  if (first == nullptr) {
    std::snprintf(text, sizeof text, "Unable to find instance: %d", Base_RoundToInt32(who.instance1));
    ScriptReport(text);
    return nullptr;
  }
  CInstance* second = Designated(who, who.instance2);
  if (second == nullptr) {
    std::snprintf(text, sizeof text, "Unable to find instance: %d", Base_RoundToInt32(who.instance2));
    ScriptReport(text);
    return nullptr;
  }
  CPhysicsWorld* world = Physics_CurrentWorld();
  if (first->physics_object == nullptr || second->physics_object == nullptr) {
    if (world != nullptr) {
      std::snprintf(text, sizeof text, "%s: An instance does not have an associated physics representation", name);
      ScriptReport(text);
    } else {
      ScriptReport(kNoWorld);
    }
    return nullptr;
  }
  if (world == nullptr) {
    ScriptReport(kNoWorld);
    return nullptr;
  }
  // Bodies of another world (a carried instance) cannot be joined here.
  if (first->physics_object->world != world || second->physics_object->world != world) return nullptr;
  *a = first->physics_object;
  *b = second->physics_object;
  return world;
}

b2Vec2 Scaled(CPhysicsWorld* world, float x, float y) { return b2Vec2(x * world->scale, y * world->scale); }

}  // namespace

int32_t PhysicsScript_JointDistance(const SPhysicsJointArgs& who, float x1, float y1, float x2, float y2,
                                    bool collide) {
  CPhysicsObject* a = nullptr;
  CPhysicsObject* b = nullptr;
  CPhysicsWorld* w = JointPair(who, "physics_joint_distance_create", &a, &b);
  if (w == nullptr || !Finite({x1, y1, x2, y2})) return -1;
  return w->CreateDistanceJoint(a, b, Scaled(w, x1, y1), Scaled(w, x2, y2), collide);
}

int32_t PhysicsScript_JointRope(const SPhysicsJointArgs& who, float x1, float y1, float x2, float y2, float maxLength,
                                bool collide) {
  CPhysicsObject* a = nullptr;
  CPhysicsObject* b = nullptr;
  CPhysicsWorld* w = JointPair(who, "physics_rope_distance_create", &a, &b);
  if (w == nullptr || !Finite({x1, y1, x2, y2, maxLength})) return -1;
  return w->CreateRopeJoint(a, b, Scaled(w, x1, y1), Scaled(w, x2, y2), maxLength * w->scale, collide);
}

int32_t PhysicsScript_JointRevolute(const SPhysicsJointArgs& who, float x, float y, float lower, float upper,
                                    bool limit, float maxTorque, float speed, bool motor, bool collide) {
  CPhysicsObject* a = nullptr;
  CPhysicsObject* b = nullptr;
  CPhysicsWorld* w = JointPair(who, "physics_joint_revolute_create", &a, &b);
  if (w == nullptr || !Finite({x, y})) return -1;
  const float k = kPhysicsPi / 180.0f;
  return w->CreateRevoluteJoint(a, b, Scaled(w, x, y), lower * k, upper * k, limit, maxTorque, speed, motor, collide);
}

int32_t PhysicsScript_JointPrismatic(const SPhysicsJointArgs& who, float x, float y, float ax, float ay, float lower,
                                     float upper, bool limit, float maxForce, float speed, bool motor, bool collide) {
  CPhysicsObject* a = nullptr;
  CPhysicsObject* b = nullptr;
  CPhysicsWorld* w = JointPair(who, "physics_joint_prismatic_create", &a, &b);
  if (w == nullptr || !Finite({x, y, ax, ay})) return -1;
  return w->CreatePrismaticJoint(a, b, Scaled(w, x, y), b2Vec2(ax, ay), lower * w->scale, upper * w->scale, limit,
                                 maxForce, speed, motor, collide);
}

int32_t PhysicsScript_JointPulley(const SPhysicsJointArgs& who, float gx1, float gy1, float gx2, float gy2, float lx1,
                                  float ly1, float lx2, float ly2, float ratio, bool collide) {
  CPhysicsObject* a = nullptr;
  CPhysicsObject* b = nullptr;
  CPhysicsWorld* w = JointPair(who, "physics_joint_pulley_create", &a, &b);
  if (w == nullptr || !Finite({gx1, gy1, gx2, gy2, lx1, ly1, lx2, ly2})) return -1;
  return w->CreatePulleyJoint(a, b, Scaled(w, gx1, gy1), Scaled(w, gx2, gy2), b2Vec2(lx1, ly1), b2Vec2(lx2, ly2), ratio,
                              collide);
}

int32_t PhysicsScript_JointWheel(const SPhysicsJointArgs& who, float x, float y, float ax, float ay, bool motor,
                                 float maxTorque, float speed, float frequency, float dampingRatio, bool collide) {
  CPhysicsObject* a = nullptr;
  CPhysicsObject* b = nullptr;
  CPhysicsWorld* w = JointPair(who, "physics_joint_wheel_create", &a, &b);
  if (w == nullptr || !Finite({x, y, ax, ay})) return -1;
  return w->CreateWheelJoint(a, b, Scaled(w, x, y), b2Vec2(ax, ay), motor, maxTorque, speed, frequency, dampingRatio,
                             collide);
}

int32_t PhysicsScript_JointWeld(const SPhysicsJointArgs& who, float x, float y, float reference, float frequency,
                                float dampingRatio, bool collide) {
  CPhysicsObject* a = nullptr;
  CPhysicsObject* b = nullptr;
  CPhysicsWorld* w = JointPair(who, "physics_joint_weld_create", &a, &b);
  if (w == nullptr || !Finite({x, y, reference})) return -1;
  return w->CreateWeldJoint(a, b, Scaled(w, x, y), reference, frequency, dampingRatio, collide);
}

int32_t PhysicsScript_JointFriction(const SPhysicsJointArgs& who, float x, float y, float maxForce, float maxTorque,
                                    bool collide) {
  CPhysicsObject* a = nullptr;
  CPhysicsObject* b = nullptr;
  CPhysicsWorld* w = JointPair(who, "physics_joint_friction_create", &a, &b);
  if (w == nullptr || !Finite({x, y})) return -1;
  return w->CreateFrictionJoint(a, b, Scaled(w, x, y), maxForce, maxTorque, collide);
}

int32_t PhysicsScript_JointGear(const SPhysicsJointArgs& who, int32_t joint1, int32_t joint2, float ratio) {
  char text[256];
  CInstance* first = Designated(who, who.instance1);
  CInstance* second = first != nullptr ? Designated(who, who.instance2) : nullptr;
  if (first == nullptr || second == nullptr) {
    std::snprintf(text, sizeof text, "Unable to find instance: %d",
                  Base_RoundToInt32(first == nullptr ? who.instance1 : who.instance2));
    ScriptReport(text);
    return -1;
  }
  CPhysicsWorld* world = Physics_CurrentWorld();
  if (first->physics_object == nullptr || second->physics_object == nullptr) {
    ScriptReport(world != nullptr
                     ? "physics_joint_gear_create: An instance does not have an associated physics representation"
                     : kNoWorld);
    return -1;
  }
  CPhysicsJoint* j1 = PhysicsJoint_Find(joint1);
  CPhysicsJoint* j2 = PhysicsJoint_Find(joint2);
  if (j1 == nullptr || j2 == nullptr) {
    ScriptReport(kNoJoint);
    return -1;
  }
  if (world == nullptr) {
    ScriptReport(kNoWorld);
    return -1;
  }
  if (first->physics_object->world != world || second->physics_object->world != world) return -1;
  return world->CreateGearJoint(first->physics_object, second->physics_object, j1, j2, ratio);
}

void PhysicsScript_JointEnableMotor(int32_t id, bool on) {
  CPhysicsJoint* j = PhysicsJoint_Find(id);
  if (j == nullptr) {
    ScriptReport(kNoJoint);
    return;
  }
  j->EnableMotor(on);
}

bool PhysicsScript_JointGetValue(int32_t id, int32_t kind, double* value) {
  CPhysicsJoint* j = PhysicsJoint_Find(id);
  if (j == nullptr) {
    ScriptReport(kNoJoint);
    return false;
  }
  *value = j->GetValue(kind);
  return true;
}

void PhysicsScript_JointSetValue(int32_t id, int32_t kind, float value) {
  CPhysicsJoint* j = PhysicsJoint_Find(id);
  if (j == nullptr) {
    ScriptReport(kNoJoint);
    return;
  }
  j->SetValue(kind, value);
}

void PhysicsScript_JointDelete(int32_t id) {
  CPhysicsWorld* world = CurrentOrReport();
  if (world != nullptr) world->DeleteJoint(id);
}
