// Worlds, bodies, categories and contacts, checked against the library stepped directly and against
// closed forms.
#include <gtest/gtest.h>

#include <vector>

#include "runner/Debug/Debug_Blocks.h"
#include "runner/Debug/Debug_Wire.h"
#include "runner/Instance/Instance.h"
#include "runner/Instance/Instance_Table.h"
#include "runner/Physics/Physics_Internal.h"
#include "runner/Physics/Physics_Main.h"
#include "runner/Physics/Physics_State.h"
#include "runner/Physics/Physics_Testing.h"
#include "runner/Room/Room_InstanceCommands.h"
#include "runner/Room/Room_Main.h"
#include "tests/support/ObjectTestSupport.h"

namespace {

using objtest::g_trace;

class PhysicsTest : public objtest::ObjectTest {
 protected:
  void SetUp() override {
    Instance_Table();  // made on first use: not a leak of the first test
    ObjectTest::SetUp();
    Physics_ResetState();
  }
  void TearDown() override {
    Room_FreeRunning();
    Physics_ResetState();
    ObjectTest::TearDown();
  }

  // A running room with a world of scale 0.1 (ten pixels to the metre), made current.
  CPhysicsWorld* MakeRoom(int32_t roomSpeed, int32_t updateSpeed) {
    m_room = new CRoom();
    m_room->speed = roomSpeed;
    m_room->physicsWorld = Physics_CreateWorld(0.1f, updateSpeed);
    std::vector<CRoom*> rooms{m_room};
    Room_ReplaceRunning(&rooms, 0);
    return m_room->physicsWorld;
  }

  CInstance* Place(int32_t object, float x, float y) {
    auto* instance = new CInstance(x, y, ++m_id, object, true);
    m_room->active.InsertByDepth(instance);
    return instance;
  }

  // A box fixture of the given half size in pixels, bound to the instance; the fixture index.
  int32_t BindBox(CInstance* instance, float half, float density, bool sensor = false) {
    CPhysicsFixture* f = PhysicsFixture_Create();
    f->SetBoxShape(half * 0.1f, half * 0.1f);
    f->def.density = density;
    f->def.isSensor = sensor;
    const int32_t index = m_room->physicsWorld->BindFixture(f, instance, 0.0f, 0.0f);
    PhysicsFixture_Delete(f->id);
    return index;
  }

  double Var(CInstance* instance, int32_t which) {
    double v = -12345.0;
    EXPECT_TRUE(Physics_GetVariable(instance, which, 0, &v));
    return v;
  }

  CRoom* m_room = nullptr;
  int32_t m_id = 100000;
};

// ---- The fall --------------------------------------------------------------------------------------

struct FallCase {
  int32_t update;
  int32_t room;
};

class PhysicsFall : public PhysicsTest, public ::testing::WithParamInterface<FallCase> {};

TEST_P(PhysicsFall, FollowsTheLibraryAndTheClosedForm) {
  const FallCase c = GetParam();
  objtest::ObjectTest::Make(0);
  CPhysicsWorld* world = MakeRoom(c.room, c.update);
  CInstance* body = Place(0, 100.0f, 50.0f);
  ASSERT_EQ(BindBox(body, 8.0f, 1.0f), 0);

  // The same scene stepped by the library itself, with the step lengths the frame rule gives.
  b2World reference(b2Vec2(0.0f, 10.0f));
  b2BodyDef def;
  def.type = b2_dynamicBody;
  def.position.Set(10.0f, 5.0f);
  b2Body* ref = reference.CreateBody(&def);
  b2PolygonShape box;
  box.SetAsBox(0.8f, 0.8f);
  ref->CreateFixture(&box, 1.0f);

  const float dt = static_cast<float>(1.0 / c.update);
  int32_t steps = 0;
  for (int frame = 1; frame <= 20; ++frame) {
    world->Update(c.room, false);
    float left = static_cast<float>(static_cast<double>(c.update) / c.room);
    while (left > 0.0f) {
      reference.Step(left > 1.0f ? dt : left * dt, 10, 10);
      left -= 1.0f;
      ++steps;
    }
    EXPECT_EQ(static_cast<float>(Var(body, PHY_POSITION_Y)), ref->GetPosition().y / 0.1f) << "frame " << frame;
    EXPECT_FLOAT_EQ(body->y, ref->GetPosition().y / 0.1f);
  }
  // Uniform steps follow semi-implicit Euler: y_n = y_0 + g dt^2 n(n+1)/2.
  if (c.update % c.room == 0 || c.room % c.update == 0) {
    const double h = c.update >= c.room ? 1.0 / c.update : 1.0 / c.room;
    const double n = c.update >= c.room ? steps : 20;
    const double expected = 5.0 + 10.0 * h * h * n * (n + 1) / 2.0;
    EXPECT_NEAR(Var(body, PHY_POSITION_Y) * 0.1, expected, 1e-4);
  }
}

INSTANTIATE_TEST_SUITE_P(Speeds, PhysicsFall,
                         ::testing::Values(FallCase{60, 60}, FallCase{60, 30}, FallCase{100, 30}, FallCase{30, 60}));

TEST_F(PhysicsTest, SubStepsAreCappedAndReportedOnce) {
  objtest::ObjectTest::Make(0);
  CPhysicsWorld* world = MakeRoom(1, 1000000);
  CInstance* body = Place(0, 0.0f, 0.0f);
  BindBox(body, 4.0f, 1.0f);
  test::ScopedConsoleCapture console;
  world->Update(1, false);
  world->Update(1, false);
  // 1000 steps of a microsecond: y = g dt^2 n(n+1)/2.
  EXPECT_NEAR(Var(body, PHY_POSITION_Y) * 0.1, 10.0 * 1e-12 * 1000.0 * 2001.0 / 2.0 * 2.0, 1e-6);
  size_t lines = 0;
  for (size_t at = console.text.find("sub-steps"); at != std::string::npos; at = console.text.find("sub-steps", at + 1))
    ++lines;
  EXPECT_EQ(lines, 1u);
}

TEST_F(PhysicsTest, ForcesActInTheFirstSubStepOnly) {
  objtest::ObjectTest::Make(0);
  CPhysicsWorld* world = MakeRoom(30, 60);
  world->SetGravity(0.0f, 0.0f);
  CInstance* body = Place(0, 0.0f, 0.0f);
  BindBox(body, 5.0f, 1.0f);  // 1 m square: mass 1
  body->physics_object->ApplyForce(body->physics_object->body->GetWorldCenter(), b2Vec2(60.0f, 0.0f));
  world->Update(30, false);
  // One step of 1/60 s at a = 60 m/s^2, then coasting: v = 1 m/s.
  EXPECT_FLOAT_EQ(static_cast<float>(Var(body, PHY_LINEAR_VELOCITY_X) * 0.1), 1.0f);
  world->Update(30, false);
  EXPECT_FLOAT_EQ(static_cast<float>(Var(body, PHY_LINEAR_VELOCITY_X) * 0.1), 1.0f);
}

TEST_F(PhysicsTest, WithoutAnUpdateSpeedNothingStepsAndForcesStillLastOneFrame) {
  objtest::ObjectTest::Make(0);
  CPhysicsWorld* world = MakeRoom(30, 0);
  world->SetGravity(0.0f, 0.0f);
  CInstance* body = Place(0, 0.0f, 0.0f);
  BindBox(body, 5.0f, 1.0f);
  body->physics_object->ApplyForce(body->physics_object->body->GetWorldCenter(), b2Vec2(60.0f, 0.0f));
  body->x = 123.0f;  // copied back from the body all the same
  world->Update(30, false);
  EXPECT_EQ(body->x, 0.0f);
  world->updateSpeed = 60;
  world->Update(60, false);
  EXPECT_EQ(Var(body, PHY_LINEAR_VELOCITY_X), 0.0);
}

TEST_F(PhysicsTest, VariablesOfAStaticBody) {
  objtest::ObjectTest::Make(0);
  MakeRoom(30, 30);
  CInstance* body = Place(0, 20.0f, 30.0f);
  BindBox(body, 4.0f, 0.0f);
  EXPECT_EQ(Var(body, PHY_DYNAMIC), 0.0);
  EXPECT_EQ(Var(body, PHY_KINEMATIC), 0.0);
  // Angular velocity on a static body only wakes it; a zero linear velocity leaves it static.
  EXPECT_TRUE(Physics_SetVariable(body, PHY_ANGULAR_VELOCITY, 90.0));
  EXPECT_EQ(Var(body, PHY_ANGULAR_VELOCITY), 0.0);
  EXPECT_TRUE(Physics_SetVariable(body, PHY_LINEAR_VELOCITY_X, 0.0));
  EXPECT_EQ(Var(body, PHY_KINEMATIC), 0.0);
  // A non-zero x velocity turns it kinematic and it moves.
  EXPECT_TRUE(Physics_SetVariable(body, PHY_LINEAR_VELOCITY_X, 30.0));
  EXPECT_EQ(Var(body, PHY_KINEMATIC), 1.0);
  m_room->physicsWorld->Update(30, false);
  EXPECT_FLOAT_EQ(static_cast<float>(Var(body, PHY_POSITION_X)), 21.0f);
  EXPECT_FLOAT_EQ(body->x, 21.0f);
  EXPECT_FLOAT_EQ(static_cast<float>(Var(body, PHY_POSITION_XPREVIOUS)), 20.0f);
  // Rotation: body angle and image_angle have opposite signs.
  EXPECT_TRUE(Physics_SetVariable(body, PHY_ROTATION, 30.0));
  m_room->physicsWorld->Update(30, false);
  EXPECT_NEAR(Var(body, PHY_ROTATION), 30.0, 1e-4);
  EXPECT_NEAR(body->image_angle, -30.0, 1e-4);
  // Without a body every access fails.
  CInstance* plain = Place(0, 0.0f, 0.0f);
  double v = 0.0;
  EXPECT_FALSE(Physics_GetVariable(plain, PHY_POSITION_X, 0, &v));
  EXPECT_FALSE(Physics_SetVariable(plain, PHY_POSITION_X, 1.0));
}

// ---- Categories and contacts -------------------------------------------------------------------------

TEST_F(PhysicsTest, OnlyObjectsWithACollisionEventTouch) {
  // 0: ground; 1 collides with the ground; 2 has no event with anything.
  Make(0);
  Make(1, -1, {{4, 0, objtest::kCode0}});
  Make(2);
  Object_CreateEventLists();
  CPhysicsWorld* world = MakeRoom(60, 60);
  CInstance* ground = Place(0, 100.0f, 100.0f);
  BindBox(ground, 50.0f, 0.0f);
  CInstance* touching = Place(1, 80.0f, 40.0f);
  CInstance* passing = Place(2, 120.0f, 40.0f);
  BindBox(touching, 5.0f, 1.0f);
  BindBox(passing, 5.0f, 1.0f);
  for (int i = 0; i < 120; ++i) world->Update(60, false);
  EXPECT_LT(touching->y, 50.0f);
  EXPECT_GT(passing->y, 150.0f);
  // Events came in pairs, each instance with the other as other.
  ASSERT_FALSE(g_trace.empty());
  for (const auto& call : g_trace) {
    EXPECT_EQ(call.self, touching);
    EXPECT_EQ(call.other, ground);
  }
}

TEST_F(PhysicsTest, CategoryOwnersAndPartnerMasks) {
  // 0 and 1 collide; 2 and 3 are children of 0: 2 has as many pairs as its parent, 3 one more.
  Make(0, -1, {{4, 1, objtest::kCode0}});
  Make(1);
  Make(2, 0, {});
  Make(3, 0, {{4, 3, objtest::kCode0}});
  Make(4, -1, {{4, 4, objtest::kCode0}});  // only itself
  Object_CreateEventLists();
  CPhysicsWorld* world = MakeRoom(60, 60);
  const int32_t e0 = world->GetCollisionCategory(0);
  const int32_t e2 = world->GetCollisionCategory(2);
  const int32_t e3 = world->GetCollisionCategory(3);
  EXPECT_EQ(e2, e0);
  EXPECT_NE(e3, e0);
  const int32_t e1 = world->GetCollisionCategory(1);
  EXPECT_NE(world->categories[e0].partners & world->categories[e1].bits, 0u);
  EXPECT_NE(world->categories[e1].partners & world->categories[e0].bits, 0u);
  const int32_t e4 = world->GetCollisionCategory(4);
  EXPECT_EQ(world->categories[e4].partners, world->categories[e4].bits);
}

TEST_F(PhysicsTest, TheThirtyThirdOwnerIsReported) {
  for (int32_t i = 0; i < 33; ++i) Make(i, -1, {{4, i, objtest::kCode0}});
  Object_CreateEventLists();
  CPhysicsWorld* world = MakeRoom(60, 60);
  for (int32_t i = 0; i < 32; ++i) EXPECT_EQ(world->GetCollisionCategory(i), i);
  EXPECT_EQ(world->GetCollisionCategory(32), -1);
  ASSERT_EQ(m_host.errorBoxes.size(), 1u);
  EXPECT_NE(m_host.errorBoxes[0].find("Unable to assign a collision category for object"), std::string::npos);
}

struct ManifoldCase {
  int32_t update;
  int32_t manifolds;
  size_t warnings;
};

class PhysicsManifolds : public PhysicsTest, public ::testing::WithParamInterface<ManifoldCase> {};

TEST_P(PhysicsManifolds, OneRecordPerPairAndOneEventPerInstance) {
  const ManifoldCase c = GetParam();
  Make(0, -1, {{4, 1, objtest::kRunHook}});
  Make(1, -1, {{4, 0, objtest::kCode1}});
  Object_CreateEventLists();
  CPhysicsWorld* world = MakeRoom(30, c.update);
  CInstance* ground = Place(0, 100.0f, 100.0f);
  BindBox(ground, 50.0f, 0.0f);
  CInstance* box = Place(1, 100.0f, 40.0f);  // resting on the ground's top
  BindBox(box, 10.0f, 1.0f);
  static CPhysicsWorld* s_world;
  static std::vector<int32_t> s_counts;
  s_world = world;
  s_counts.clear();
  objtest::g_hook = [](CInstance*, CInstance*) { s_counts.push_back(s_world->dispatching.manifoldCount); };
  world->Update(30, false);
  test::ScopedConsoleCapture console;
  g_trace.clear();
  s_counts.clear();
  world->Update(30, false);
  // One record, one event for each instance: the ground's (through the hook) and the box's.
  ASSERT_EQ(s_counts.size(), 1u);
  EXPECT_EQ(s_counts[0], c.manifolds);
  EXPECT_EQ(g_trace.size(), 2u);
  size_t warnings = 0;
  for (size_t at = console.text.find("Too many manifolds"); at != std::string::npos;
       at = console.text.find("Too many manifolds", at + 1)) {
    ++warnings;
  }
  EXPECT_EQ(warnings, c.warnings);
  EXPECT_TRUE(world->contacts.empty());
}

INSTANTIATE_TEST_SUITE_P(SubSteps, PhysicsManifolds,
                         ::testing::Values(ManifoldCase{120, 4, 0}, ManifoldCase{270, 8, 1}));

TEST_F(PhysicsTest, ASensorFiresWhenTheTouchBegins) {
  Make(0, -1, {{4, 1, objtest::kCode0}});
  Make(1);
  Object_CreateEventLists();
  CPhysicsWorld* world = MakeRoom(60, 60);
  world->SetGravity(0.0f, 0.0f);
  CInstance* sensor = Place(0, 100.0f, 100.0f);
  BindBox(sensor, 20.0f, 0.0f, true);
  CInstance* box = Place(1, 100.0f, 100.0f);
  BindBox(box, 5.0f, 1.0f);
  for (int i = 0; i < 10; ++i) world->Update(60, false);
  EXPECT_EQ(g_trace.size(), 1u);  // the sensor's own event; its partner has none
}

TEST_F(PhysicsTest, CollisionPointsAreReadableOnlyDuringTheEvent) {
  Make(0, -1, {{4, 1, objtest::kRunHook}});
  Make(1);
  Object_CreateEventLists();
  CPhysicsWorld* world = MakeRoom(60, 60);
  CInstance* ground = Place(1, 100.0f, 100.0f);
  BindBox(ground, 50.0f, 0.0f);
  CInstance* box = Place(0, 100.0f, 44.0f);
  BindBox(box, 5.0f, 1.0f);
  static std::vector<double> seen;
  seen.clear();
  objtest::g_hook = [](CInstance* self, CInstance*) {
    double n = 0.0;
    Physics_GetVariable(self, PHY_COLLISION_POINTS, 0, &n);
    seen.push_back(n);
    double y = 0.0;
    if (n > 0 && Physics_GetVariable(self, PHY_COLLISION_Y, 0, &y)) seen.push_back(y);
    double beyond = 0.0;
    seen.push_back(Physics_GetVariable(self, PHY_COLLISION_X, static_cast<int32_t>(n), &beyond) ? 1.0 : 0.0);
  };
  for (int i = 0; i < 60 && seen.empty(); ++i) world->Update(60, false);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_GE(seen[0], 1.0);
  EXPECT_NEAR(seen[1], 50.0, 1.0);  // the ground's top edge, in pixels
  EXPECT_EQ(seen[2], 0.0);
  double n = 5.0;
  ASSERT_TRUE(Physics_GetVariable(box, PHY_COLLISION_POINTS, 0, &n));
  EXPECT_EQ(n, 0.0);
}

TEST_F(PhysicsTest, AnInstanceDestroyedInItsCollisionEventGoesAtTheRemovalPass) {
  Make(0, -1, {{4, 1, objtest::kCode0}});
  Make(1, -1, {{4, 0, objtest::kRunHook}});
  Object_CreateEventLists();
  CPhysicsWorld* world = MakeRoom(60, 60);
  CInstance* ground = Place(0, 100.0f, 100.0f);
  BindBox(ground, 50.0f, 0.0f);
  CInstance* left = Place(1, 70.0f, 44.0f);
  CInstance* right = Place(1, 130.0f, 44.0f);
  BindBox(left, 5.0f, 1.0f);
  BindBox(right, 5.0f, 1.0f);
  objtest::g_hook = [](CInstance* self, CInstance*) { Command_InstanceDestroy(self); };
  for (int i = 0; i < 30 && (left->marked_for_removal == 0 || right->marked_for_removal == 0); ++i) {
    world->Update(60, false);
  }
  ASSERT_NE(left->marked_for_removal, 0);
  ASSERT_NE(right->marked_for_removal, 0);
  // Marked only: the ground's own events for both boxes ran.
  int groundEvents = 0;
  for (const auto& call : g_trace) groundEvents += call.self == ground && call.function == 0 ? 1 : 0;
  EXPECT_GE(groundEvents, 2);
  objtest::g_hook = nullptr;
  m_room->RemoveDestroyed();
  EXPECT_EQ(world->world.GetBodyCount(), 1);
  for (int i = 0; i < 5; ++i) world->Update(60, false);
}

// ---- Bodies, fixtures and teardown -----------------------------------------------------------------------

TEST_F(PhysicsTest, BodyTypeFollowsDensityAndKinematicFlag) {
  Make(0);
  CPhysicsWorld* world = MakeRoom(30, 30);
  struct Case {
    float density;
    bool kinematic;
    b2BodyType type;
  };
  for (const Case& c : {Case{0.0f, false, b2_staticBody}, Case{0.0f, true, b2_kinematicBody},
                        Case{0.5f, false, b2_dynamicBody}, Case{0.5f, true, b2_dynamicBody}}) {
    CInstance* instance = Place(0, 0.0f, 0.0f);
    CPhysicsFixture* f = PhysicsFixture_Create();
    f->SetCircleShape(1.0f);
    f->def.density = c.density;
    f->kinematic = c.kinematic;
    world->BindFixture(f, instance, 0.0f, 0.0f);
    EXPECT_EQ(instance->physics_object->body->GetType(), c.type) << c.density << " " << c.kinematic;
  }
}

TEST_F(PhysicsTest, FixtureIndicesOnlyGrow) {
  Make(0);
  MakeRoom(30, 30);
  CInstance* instance = Place(0, 0.0f, 0.0f);
  EXPECT_EQ(BindBox(instance, 4.0f, 1.0f), 0);
  EXPECT_EQ(BindBox(instance, 4.0f, 2.0f), 1);
  EXPECT_EQ(BindBox(instance, 4.0f, 3.0f), 2);
  CPhysicsObject* object = instance->physics_object;
  EXPECT_TRUE(object->RemoveFixture(1));
  EXPECT_FALSE(object->RemoveFixture(1));
  EXPECT_EQ(BindBox(instance, 4.0f, 1.0f), 3);
  EXPECT_EQ(object->GetDensity(1), 0.0f);
  EXPECT_EQ(object->GetDensity(2), 3.0f);
  // A negative or NaN density is refused and the mass stays.
  const float mass = object->body->GetMass();
  EXPECT_FALSE(object->SetDensity(2, -1.0f));
  EXPECT_FALSE(object->SetDensity(2, std::nanf("")));
  EXPECT_EQ(object->body->GetMass(), mass);
  EXPECT_TRUE(object->SetDensity(2, 5.0f));
  EXPECT_GT(object->body->GetMass(), mass);
}

TEST_F(PhysicsTest, OverlapSeesEveryChainEdge) {
  Make(0);
  CPhysicsWorld* world = MakeRoom(30, 30);
  CInstance* chain = Place(0, 0.0f, 0.0f);
  CPhysicsFixture* f = PhysicsFixture_Create();
  f->SetChainShape(false);
  for (float x : {0.0f, 1.0f, 2.0f, 3.0f}) f->AddPoint(x, 0.0f);
  ASSERT_EQ(world->BindFixture(f, chain, 0.0f, 0.0f), 0);
  CInstance* probe = Place(0, 0.0f, 0.0f);
  BindBox(probe, 1.0f, 0.0f);
  EXPECT_TRUE(world->TestOverlap(probe, chain, 2.5f, 0.0f, 0.0f));   // over the third edge
  EXPECT_TRUE(world->TestOverlap(probe, chain, 0.5f, 0.0f, 0.0f));   // over the first
  EXPECT_FALSE(world->TestOverlap(probe, chain, 2.5f, 1.0f, 0.0f));  // clear of them all
}

TEST_F(PhysicsTest, AFreedWorldDetachesItsInstances) {
  Make(0);
  CPhysicsWorld* world = MakeRoom(30, 30);
  // An instance outside the room (as a carried persistent one is) keeps a body of this world.
  auto* carried = new CInstance(0.0f, 0.0f, 200000, 0, true);
  BindBox(carried, 4.0f, 1.0f);
  CInstance* inside = Place(0, 0.0f, 0.0f);
  BindBox(inside, 4.0f, 1.0f);
  ASSERT_NE(carried->physics_object, nullptr);
  Room_FreeRunning();
  (void)world;
  EXPECT_EQ(carried->physics_object, nullptr);
  carried->Free();
  delete carried;
}

TEST_F(PhysicsTest, AnInstanceFreedElsewhereDestroysItsBodyInItsOwnWorld) {
  Make(0);
  CPhysicsWorld* world = MakeRoom(30, 30);
  CPhysicsWorld* other = Physics_CreateWorld(0.1f, 30);
  auto* instance = new CInstance(0.0f, 0.0f, 200000, 0, true);
  CPhysicsFixture* f = PhysicsFixture_Create();
  f->SetCircleShape(1.0f);
  f->def.density = 1.0f;
  other->BindFixture(f, instance, 0.0f, 0.0f);
  ASSERT_EQ(other->world.GetBodyCount(), 1);
  instance->Free();  // the current room's world is not the body's
  EXPECT_EQ(other->world.GetBodyCount(), 0);
  EXPECT_EQ(world->world.GetBodyCount(), 0);
  delete instance;
  Physics_FreeWorld(other);
}

TEST_F(PhysicsTest, ACopiedRoomGetsAnEmptyWorldLikeTheSource) {
  Make(0);
  CPhysicsWorld* world = MakeRoom(30, 45);
  world->SetGravity(1.0f, 2.0f);
  world->iterations = 4;
  CRoom copy;
  copy.CopyFrom(*m_room, false);
  CInstance* instance = Place(0, 0.0f, 0.0f);
  BindBox(instance, 4.0f, 1.0f);
  ASSERT_NE(copy.physicsWorld, nullptr);
  EXPECT_EQ(copy.physicsWorld->world.GetBodyCount(), 0);
  EXPECT_EQ(copy.physicsWorld->updateSpeed, 45);
  EXPECT_EQ(copy.physicsWorld->iterations, 4);
  EXPECT_EQ(copy.physicsWorld->world.GetGravity().x, 1.0f);
}

TEST_F(PhysicsTest, TheDebuggersInstanceBlockCarriesTheBody) {
  Make(0);
  CPhysicsWorld* world = MakeRoom(30, 30);
  CInstance* body = Place(0, 100.0f, 50.0f);
  BindBox(body, 5.0f, 2.0f);
  CInstance* plain = Place(0, 0.0f, 0.0f);
  for (int i = 0; i < 3; ++i) world->Update(30, false);
  const auto block = [](CInstance* instance) {
    CDebugWriter w;
    VM_DebugWriteInstance(&w, instance);
    return w.Data();
  };
  // The fields after the sprite size: 224 bytes in, 72 bytes of them, then the time line.
  const auto u32 = [](const std::vector<uint8_t>& d, size_t at) {
    uint32_t v;
    std::memcpy(&v, d.data() + at, 4);
    return v;
  };
  const auto f32 = [](const std::vector<uint8_t>& d, size_t at) {
    float v;
    std::memcpy(&v, d.data() + at, 4);
    return v;
  };
  const std::vector<uint8_t> d = block(body);
  EXPECT_EQ(u32(d, 224), 1u);  // active
  EXPECT_FLOAT_EQ(f32(d, 240), static_cast<float>(Var(body, PHY_LINEAR_VELOCITY_Y)));
  EXPECT_FLOAT_EQ(f32(d, 256), static_cast<float>(Var(body, PHY_POSITION_Y)));
  EXPECT_EQ(u32(d, 276), 1u);                                           // dynamic
  EXPECT_FLOAT_EQ(f32(d, 288), 2.0f);                                   // 1 m square at density 2
  EXPECT_EQ(u32(d, 296), static_cast<uint32_t>(body->timeline_index));  // the time line follows
  const std::vector<uint8_t> none = block(plain);
  for (size_t at = 224; at < 296; at += 4) EXPECT_EQ(u32(none, at), 0u) << at;
}

}  // namespace
