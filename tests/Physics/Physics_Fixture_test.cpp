// Fixture definitions: ids, the polygon checks, chain growth, and the shapes the library would refuse.
#include <gtest/gtest.h>

#include <vector>

#include "runner/Instance/Instance.h"
#include "runner/Instance/Instance_Table.h"
#include "runner/Physics/Physics_Internal.h"
#include "runner/Physics/Physics_Main.h"
#include "runner/Physics/Physics_State.h"
#include "runner/Physics/Physics_Testing.h"
#include "tests/support/ObjectTestSupport.h"

namespace {

class PhysicsFixtureTest : public objtest::ObjectTest {
 protected:
  void SetUp() override {
    Instance_Table();
    ObjectTest::SetUp();
    Physics_ResetState();
  }
  void TearDown() override {
    Physics_ResetState();
    ObjectTest::TearDown();
  }
};

TEST_F(PhysicsFixtureTest, IdsStartAtOneAndAreNeverReused) {
  EXPECT_EQ(PhysicsFixture_Create()->id, 1);
  EXPECT_TRUE(PhysicsFixture_Delete(1));
  EXPECT_FALSE(PhysicsFixture_Delete(1));
  EXPECT_EQ(PhysicsFixture_Find(1), nullptr);
  EXPECT_EQ(PhysicsFixture_Create()->id, 2);
}

TEST_F(PhysicsFixtureTest, PolygonPointsMustRunClockwiseOnScreenAndStayConvex) {
  struct Case {
    const char* name;
    std::vector<b2Vec2> points;
    std::vector<bool> accepted;  // AddPoint's answer for each point
  };
  const std::vector<Case> cases = {
      {"clockwise square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {true, true, true, true}},
      {"anti-clockwise", {{0, 0}, {0, 10}, {10, 10}, {10, 0}}, {true, true, false, false}},
      {"collinear", {{0, 0}, {5, 0}, {10, 0}}, {true, true, false}},
      {"concave", {{0, 0}, {10, 0}, {10, 10}, {8, 2}}, {true, true, true, false}},
  };
  for (const Case& c : cases) {
    CPhysicsFixture* f = PhysicsFixture_Create();
    f->SetPolygonShape();
    for (size_t i = 0; i < c.points.size(); ++i) {
      EXPECT_EQ(f->AddPoint(c.points[i].x, c.points[i].y), c.accepted[i]) << c.name << " point " << i;
    }
    EXPECT_EQ(f->points.size(), c.points.size()) << c.name;  // a failed point stays
  }
  ASSERT_FALSE(m_host.errorBoxes.empty());
  EXPECT_NE(m_host.errorBoxes[0].find("is concave or ordered anti-clockwise"), std::string::npos);
}

TEST_F(PhysicsFixtureTest, ANinthPolygonPointIsRefused) {
  CPhysicsFixture* f = PhysicsFixture_Create();
  f->SetPolygonShape();
  for (int i = 0; i < 8; ++i) {
    const float a = static_cast<float>(i) * 2.0f * 3.14159265f / 8.0f;
    EXPECT_TRUE(f->AddPoint(std::cos(a), std::sin(a))) << i;
  }
  EXPECT_FALSE(f->AddPoint(0.0f, 0.0f));
  EXPECT_EQ(f->points.size(), 8u);
}

TEST_F(PhysicsFixtureTest, PointsNeedAPolygonOrChainAndChainsGrowByHalf) {
  CPhysicsFixture* f = PhysicsFixture_Create();
  EXPECT_FALSE(f->AddPoint(1.0f, 1.0f));  // no shape yet
  f->SetCircleShape(1.0f);
  EXPECT_FALSE(f->AddPoint(1.0f, 1.0f));
  f->SetChainShape(false);
  std::vector<int32_t> capacities{f->pointCapacity};
  for (int i = 0; i < 20; ++i) {
    EXPECT_TRUE(f->AddPoint(static_cast<float>(i), 0.0f));
    if (capacities.back() != f->pointCapacity) capacities.push_back(f->pointCapacity);
  }
  EXPECT_EQ(capacities, (std::vector<int32_t>{8, 12, 18, 27}));
  // A new shape starts with no points.
  f->SetEdgeShape(0, 0, 1, 1);
  f->SetPolygonShape();
  EXPECT_TRUE(f->points.empty());
}

// Shapes the library asserts on (or mis-builds) are refused at binding with -1 and a report, not fatal.
TEST_F(PhysicsFixtureTest, UnbuildableShapesAreRefusedAtBinding) {
  Make(0);
  CPhysicsWorld* world = Physics_CreateWorld(0.1f, 30);
  struct Case {
    const char* name;
    bool chain;
    bool closed;
    std::vector<b2Vec2> points;
  };
  const std::vector<Case> cases = {
      {"one-point chain", true, false, {{0, 0}}},
      {"two-point loop", true, true, {{0, 0}, {1, 0}}},
      {"coincident chain points", true, false, {{0, 0}, {0, 0}, {1, 0}}},
      {"loop closing on itself", true, true, {{0, 0}, {1, 0}, {1, 1}, {0, 0}}},
      {"collinear polygon", false, false, {{0, 0}, {1, 0}, {2, 0}}},
      {"coincident polygon", false, false, {{0, 0}, {0, 0}, {0, 0}}},
      {"sliver polygon", false, false, {{0, 0}, {56.4710236f, 56.4710236f}, {911.567688f, 911.56781f}}},
      {"polygon with a NaN", false, false, {{0, 0}, {1, 0}, {1, std::nanf("")}}},
  };
  for (const Case& c : cases) {
    auto* instance = new CInstance(0.0f, 0.0f, 100001, 0, true);
    CPhysicsFixture* f = PhysicsFixture_Create();
    c.chain ? f->SetChainShape(c.closed) : f->SetPolygonShape();
    for (const b2Vec2& p : c.points) {
      f->points.push_back(p);  // straight in, as a failed check leaves them
    }
    const size_t reports = m_host.errorBoxes.size();
    EXPECT_EQ(world->BindFixture(f, instance, 0.0f, 0.0f), -1) << c.name;
    EXPECT_EQ(instance->physics_object, nullptr) << c.name;
    EXPECT_EQ(m_host.errorBoxes.size(), reports + 1) << c.name;
    instance->Free();
    delete instance;
  }
  // Shapes whose mass the library cannot work out: a box wound the wrong way or without area, and a
  // small circle far from its body's origin (its inertia about the centre rounds to nothing).
  const auto refusedShape = [&](const char* name, auto&& build) {
    auto* instance = new CInstance(0.0f, 0.0f, 100001, 0, true);
    CPhysicsFixture* fixture = PhysicsFixture_Create();
    build(fixture);
    fixture->def.density = 1.0f;
    EXPECT_EQ(world->BindFixture(fixture, instance, 0.0f, 0.0f), -1) << name;
    instance->Free();
    delete instance;
  };
  refusedShape("negative half width", [](CPhysicsFixture* g) { g->SetBoxShape(-1.0f, 1.0f); });
  refusedShape("zero half height", [](CPhysicsFixture* g) { g->SetBoxShape(1.0f, 0.0f); });
  refusedShape("far circle", [](CPhysicsFixture* g) {
    g->SetCircleShape(0.01f);
    static_cast<b2CircleShape*>(g->shape.get())->m_p.Set(100000.0f, 0.0f);
  });
  // A negative density in the definition is refused too.
  auto* instance = new CInstance(0.0f, 0.0f, 100001, 0, true);
  CPhysicsFixture* f = PhysicsFixture_Create();
  f->SetCircleShape(1.0f);
  f->def.density = -1.0f;
  EXPECT_EQ(world->BindFixture(f, instance, 0.0f, 0.0f), -1);
  f->def.density = 1.0f;
  EXPECT_EQ(world->BindFixture(f, instance, 0.0f, 0.0f), 0);
  EXPECT_EQ(world->world.GetBodyCount(), 1);
  instance->Free();
  delete instance;
  Physics_FreeWorld(world);
}

TEST_F(PhysicsFixtureTest, AnOffsetPlacesTheBodyAndOnlyTheFirstBindingUsesIt) {
  Make(0);
  CPhysicsWorld* world = Physics_CreateWorld(0.1f, 30);
  auto* instance = new CInstance(100.0f, 50.0f, 100001, 0, true);
  instance->image_angle = 90.0f;
  CPhysicsFixture* f = PhysicsFixture_Create();
  f->SetCircleShape(1.0f);
  ASSERT_EQ(world->BindFixture(f, instance, 10.0f, 0.0f), 0);
  // Body angle -pi/2; the offset (10, 0) turns to (0, -10) and is taken off the position.
  const b2Body* body = instance->physics_object->body;
  EXPECT_NEAR(body->GetPosition().x, 10.0f, 1e-5f);
  EXPECT_NEAR(body->GetPosition().y, 6.0f, 1e-5f);
  EXPECT_EQ(world->BindFixture(f, instance, 50.0f, 50.0f), 1);
  EXPECT_NEAR(body->GetPosition().x, 10.0f, 1e-5f);
  world->UpdateInstancesFromBodies();
  EXPECT_NEAR(instance->x, 100.0f, 1e-4f);
  EXPECT_NEAR(instance->y, 50.0f, 1e-4f);
  instance->Free();
  delete instance;
  Physics_FreeWorld(world);
}

}  // namespace
