// The physics area's own view of the library: the world wrapper, the physics object of an instance and
// the fixture definition. Only the physics area (and its tests) include this header; everything else
// goes through Physics_Main.h, so the library stays inside the area.
#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "runner/Physics/Physics_Particles.h"

class CInstance;
class CPhysicsWorld;

inline constexpr float kPhysicsPi = 3.1415927410125732f;
inline constexpr int32_t kPhysicsCategoryCount = 32;
inline constexpr int32_t kPhysicsMaxManifolds = 8;
inline constexpr int32_t kPhysicsMaxPolygonPoints = 8;
// Sub-steps one frame may take whatever the update speed asks for.
inline constexpr int32_t kPhysicsMaxSubSteps = 1000;

// The library's filter words are 16 bits; ours are 32. The category and mask words ride in the fixture's
// user data (category low, mask high) and our contact filter reads them; the group index stays in the
// library's own filter.
inline uintptr_t Physics_PackFilter(uint32_t category, uint32_t mask) {
  return static_cast<uintptr_t>(category) | (static_cast<uintptr_t>(mask) << 32);
}
inline uint32_t Physics_FixtureCategory(b2Fixture* f) {
  return static_cast<uint32_t>(f->GetUserData().pointer & 0xFFFFFFFFu);
}
inline uint32_t Physics_FixtureMask(b2Fixture* f) { return static_cast<uint32_t>(f->GetUserData().pointer >> 32); }
inline CInstance* Physics_BodyInstance(b2Body* body) {
  return reinterpret_cast<CInstance*>(body->GetUserData().pointer);
}

// Whether the library can work out a dynamic body's mass from its fixtures (with `extra` of density
// `extraDensity` added in front, as a new fixture goes, and `changed` taking `changedDensity`): it
// asserts when the rotational inertia about the centre of mass comes out non-positive, as it does for
// shapes far from the body's origin. The sums run as the library runs them.
bool Physics_MassUsable(const b2Body* body, const b2Shape* extra, float extraDensity, const b2Fixture* changed,
                        float changedDensity);

// Whether the library can make a polygon of these points without asserting.
bool Physics_PolygonUsable(const std::vector<b2Vec2>& points);

// (ox cos a - oy sin a, ox sin a + oy cos a); a zero offset stays as it is.
void Physics_Rotate(float a, float* ox, float* oy);

struct SPhysicsCategory {
  int32_t object = -1;  // -1: free
  uint32_t bits = 0;
  uint32_t partners = 0;
};

// One fixture pair's contacts gathered during one update.
struct SPhysicsContact {
  int32_t manifoldCount = 0;
  b2Fixture* fixtureA = nullptr;  // cleared when the fixture goes meanwhile
  b2Fixture* fixtureB = nullptr;
  b2Manifold manifolds[kPhysicsMaxManifolds];
  b2WorldManifold worldManifolds[kPhysicsMaxManifolds];
};

// A fixture definition scripts build and bind; independent of any room.
class CPhysicsFixture {
 public:
  explicit CPhysicsFixture(int32_t fixtureId);

  void SetCircleShape(float radius);
  void SetBoxShape(float halfWidth, float halfHeight);
  void SetEdgeShape(float x1, float y1, float x2, float y2);
  void SetPolygonShape();
  void SetChainShape(bool closed);
  bool AddPoint(float x, float y);
  bool CheckPolygon() const;
  // Makes the library shape from the collected points; false (reported) when the library would refuse them.
  bool FinishShape(const CInstance* instance);
  int32_t ShapeType() const { return shape ? static_cast<int32_t>(shape->GetType()) : -1; }

  float linearDamping = 0.0f;
  float angularDamping = 0.0f;
  bool awake = true;
  bool kinematic = false;
  bool closedChain = false;
  int32_t id = 0;
  std::vector<b2Vec2> points;
  int32_t pointCapacity = 0;  // the chain buffer's room, grown by half when full
  std::unique_ptr<b2Shape> shape;
  b2FixtureDef def;

 private:
  void ClearShape();
};

// The body of one instance with its numbered fixtures.
class CPhysicsObject {
 public:
  CPhysicsObject(CPhysicsWorld* world, CInstance* instance, b2Body* body, int32_t category, float ox, float oy);

  int32_t AddFixture(b2Fixture* fixture);
  bool RemoveFixture(int32_t index);
  b2Fixture* Fixture(int32_t index) const;
  float GetFriction(int32_t index) const;
  float GetDensity(int32_t index) const;
  float GetRestitution(int32_t index) const;
  void SetFriction(int32_t index, float value);
  void SetRestitution(int32_t index, float value);
  // False (nothing changed) for a negative or NaN density.
  bool SetDensity(int32_t index, float value);
  void SetPosition(float x, float y);
  void SetRotation(float degrees);
  void SetLinearVelocity(float vx, float vy);
  void SetAngularVelocity(float degrees);
  void ApplyForce(b2Vec2 point, b2Vec2 force);
  void ApplyImpulse(b2Vec2 point, b2Vec2 impulse);
  void ApplyLocalForce(b2Vec2 point, b2Vec2 force);
  void ApplyLocalImpulse(b2Vec2 point, b2Vec2 impulse);
  void ApplyTorque(float torque);
  void ApplyAngularImpulse(float impulse);
  void SetMassProperties(float mass, float cx, float cy, float inertia);
  // The body's circle and polygon fixtures and its joints in the current draw colour, × k.
  void DrawDebug(float k) const;

  CPhysicsWorld* world;
  CInstance* instance;
  b2Body* body;
  float offsetX;
  float offsetY;
  float previousX;
  float previousY;
  int32_t category;
  int32_t fixtureCount = 0;
  std::unordered_map<int32_t, b2Fixture*> fixtures;
};

class CPhysicsWorld;

// A joint made by a script, under a run-wide id. Ropes are distance joints that know they are ropes;
// soft distance, wheel and weld joints keep the frequency and damping ratio they were given, and their
// stiffness is worked out again whenever a body's mass changes.
class CPhysicsJoint {
 public:
  CPhysicsJoint(CPhysicsWorld* owner, b2Joint* made, int32_t jointId) : world(owner), joint(made), id(jointId) {}
  void EnableMotor(bool on);
  float GetValue(int32_t kind) const;
  void SetValue(int32_t kind, float value);
  // Stiffness and damping from the kept frequency and damping ratio and the bodies' present masses.
  void ApplySoftness();

  CPhysicsWorld* world;
  b2Joint* joint;
  int32_t id;
  bool rope = false;
  float frequency = 0.0f;
  float dampingRatio = 0.0f;

 private:
  float InverseStep() const;
};

CPhysicsJoint* PhysicsJoint_Find(int32_t id);
// The wrapper made under a new id for a joint the world has just created.
CPhysicsJoint* PhysicsJoint_Register(CPhysicsWorld* world, b2Joint* joint);
// The joints on a body get their stiffness again after its mass changed.
void PhysicsJoint_BodyMassChanged(b2Body* body);

// Draws what the library asks for through the runner's 2-D primitives, in room pixels.
class CPhysicsDebugRender final : public b2Draw {
 public:
  explicit CPhysicsDebugRender(CPhysicsWorld* world) : m_world(world) {}
  void DrawPolygon(const b2Vec2* vertices, int32 count, const b2Color& colour) override;
  void DrawSolidPolygon(const b2Vec2* vertices, int32 count, const b2Color& colour) override;
  void DrawCircle(const b2Vec2& centre, float radius, const b2Color& colour) override;
  void DrawSolidCircle(const b2Vec2& centre, float radius, const b2Vec2& axis, const b2Color& colour) override;
  void DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& colour) override;
  void DrawTransform(const b2Transform& xf) override;
  void DrawPoint(const b2Vec2& p, float size, const b2Color& colour) override;

 private:
  float K() const;
  CPhysicsWorld* m_world;
};

class CPhysicsContactFilter final : public b2ContactFilter {
 public:
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
};

class CRunnerContactListener final : public b2ContactListener {
 public:
  explicit CRunnerContactListener(CPhysicsWorld* world) : m_world(world) {}
  void BeginContact(b2Contact* contact) override;
  void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override;

 private:
  CPhysicsWorld* m_world;
};

class CPhysicsWorld {
 public:
  CPhysicsWorld(float scale, int32_t updateSpeed);
  // A world like `other` (gravity, update speed, iterations, scale) with nothing in it.
  explicit CPhysicsWorld(const CPhysicsWorld& other);
  CPhysicsWorld& operator=(const CPhysicsWorld&) = delete;
  // Detaches every physics object bound here (their instances forget them) and frees the library world.
  ~CPhysicsWorld();

  void SetGravity(float x, float y);
  void Update(int32_t roomSpeed, bool pathsActive);
  void UpdateInstancesFromBodies();

  int32_t GetCollisionCategory(int32_t objectIndex);
  int32_t FindCategoryOwner(int32_t objectIndex, int32_t partnerCount) const;
  int32_t AssignCollisionCategory(int32_t objectIndex);
  void RefreshCollisionFilters();

  // The fixture index on the instance, or -1 (reported) when the fixture cannot be made.
  int32_t BindFixture(CPhysicsFixture* fixture, CInstance* instance, float ox, float oy);
  // Destroys the instance's physics object and body; the instance forgets it.
  void DestroyObject(CPhysicsObject* object);
  void DestroyBody(CPhysicsObject* object);

  void PushContact(b2Contact* contact);
  void ForgetFixtureContacts(b2Fixture* fixture);
  void DispatchCollisionEvents();
  int32_t GetCollisionPointCount(const CInstance* instance) const;
  bool GetCollisionPoint(const CInstance* instance, int32_t i, float* x, float* y) const;
  bool GetCollisionNormal(const CInstance* instance, int32_t i, float* nx, float* ny) const;

  // Joints: each creator wakes both bodies and answers the new id, or -1 (reported) when the library
  // would refuse the joint.
  int32_t CreateDistanceJoint(CPhysicsObject* a, CPhysicsObject* b, b2Vec2 anchorA, b2Vec2 anchorB, bool collide);
  int32_t CreateRopeJoint(CPhysicsObject* a, CPhysicsObject* b, b2Vec2 anchorA, b2Vec2 anchorB, float maxLength,
                          bool collide);
  int32_t CreateRevoluteJoint(CPhysicsObject* a, CPhysicsObject* b, b2Vec2 anchor, float lower, float upper, bool limit,
                              float maxTorque, float speed, bool motor, bool collide);
  int32_t CreatePrismaticJoint(CPhysicsObject* a, CPhysicsObject* b, b2Vec2 anchor, b2Vec2 axis, float lower,
                               float upper, bool limit, float maxForce, float speed, bool motor, bool collide);
  int32_t CreatePulleyJoint(CPhysicsObject* a, CPhysicsObject* b, b2Vec2 groundA, b2Vec2 groundB, b2Vec2 localA,
                            b2Vec2 localB, float ratio, bool collide);
  int32_t CreateWheelJoint(CPhysicsObject* a, CPhysicsObject* b, b2Vec2 anchor, b2Vec2 axis, bool motor,
                           float maxTorque, float speed, float frequency, float dampingRatio, bool collide);
  int32_t CreateWeldJoint(CPhysicsObject* a, CPhysicsObject* b, b2Vec2 anchor, float referenceDegrees, float frequency,
                          float dampingRatio, bool collide);
  int32_t CreateFrictionJoint(CPhysicsObject* a, CPhysicsObject* b, b2Vec2 anchor, float maxForce, float maxTorque,
                              bool collide);
  int32_t CreateGearJoint(CPhysicsObject* a, CPhysicsObject* b, CPhysicsJoint* j1, CPhysicsJoint* j2, float ratio);
  void DrawDebug(int32_t scriptFlags);
  bool DeleteJoint(int32_t id);
  void DeleteAllJoints();

  // Every fixture of `a` placed at (x, y, angle) against every fixture of `b` where it is, child by child.
  bool TestOverlap(const CInstance* a, const CInstance* b, float x, float y, float angle) const;

  b2World world;
  CPhysicsContactFilter filter;
  CRunnerContactListener listener{this};
  CPhysicsDebugRender drawer{this};
  std::vector<SPhysicsContact> contacts;
  std::unordered_map<uint64_t, size_t> contactIndex;  // fixture pair -> record
  SPhysicsContact dispatching;
  bool dispatchingSet = false;
  int32_t updateSpeed;
  int32_t iterations = 10;
  float scale;
  bool paused = false;
  SPhysicsCategory categories[kPhysicsCategoryCount];
  std::vector<CPhysicsObject*> objects;  // every physics object whose body lives here
  CPhysicsParticles particles;

 private:
  void Init();
  void StorePreviousPositions();
  void UpdatePathBodies();
  bool InDispatch(const CInstance* instance) const;
  bool FindPoint(const CInstance* instance, int32_t i, int32_t* manifold, int32_t* point) const;
};
