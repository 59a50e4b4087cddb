// Joints: values read back against the library's own getters on the same joint, the rope and frequency
// stand-ins, and teardown through bodies and worlds.
#include <gtest/gtest.h>

#include <cmath>

#include "runner/Instance/Instance.h"
#include "runner/Instance/Instance_Table.h"
#include "runner/Physics/Physics_Internal.h"
#include "runner/Physics/Physics_Main.h"
#include "runner/Physics/Physics_State.h"
#include "runner/Physics/Physics_Testing.h"
#include "tests/support/ObjectTestSupport.h"

namespace {

class PhysicsJointTest : public objtest::ObjectTest {
 protected:
  void SetUp() override {
    Instance_Table();
    ObjectTest::SetUp();
    Physics_ResetState();
    Make(0);
    m_world = Physics_CreateWorld(0.1f, 60);
    m_a = Body(100.0f, 0.0f);
    m_b = Body(200.0f, 0.0f);
  }
  void TearDown() override {
    Physics_FreeWorld(m_world);
    for (CInstance* i : m_instances) {
      i->Free();
      delete i;
    }
    Physics_ResetState();
    ObjectTest::TearDown();
  }
  CPhysicsObject* Body(float x, float y) {
    auto* instance = new CInstance(x, y, 100001 + static_cast<int32_t>(m_instances.size()), 0, true);
    m_instances.push_back(instance);
    CPhysicsFixture* f = PhysicsFixture_Create();
    f->SetBoxShape(0.5f, 0.5f);
    f->def.density = 1.0f;
    m_world->BindFixture(f, instance, 0.0f, 0.0f);
    return instance->physics_object;
  }
  void Step(int n) {
    for (int i = 0; i < n; ++i) m_world->world.Step(1.0f / 60.0f, 10, 10);
  }

  CPhysicsWorld* m_world = nullptr;
  std::vector<CInstance*> m_instances;
  CPhysicsObject* m_a = nullptr;
  CPhysicsObject* m_b = nullptr;
};

TEST_F(PhysicsJointTest, RevoluteValuesMatchTheLibrary) {
  const float pi = kPhysicsPi;
  const int32_t id = m_world->CreateRevoluteJoint(m_a, m_b, b2Vec2(15.0f, 0.0f), -45.0f * pi / 180.0f,
                                                  45.0f * pi / 180.0f, true, 20.0f, 1.5f, true, false);
  ASSERT_EQ(id, 1);
  Step(10);
  CPhysicsJoint* j = PhysicsJoint_Find(id);
  auto* lib = static_cast<b2RevoluteJoint*>(j->joint);
  const float inv = 1.0f / 60.0f;
  struct Row {
    int32_t kind;
    float expected;
  };
  for (const Row& r :
       {Row{0, lib->GetAnchorA().x}, Row{1, lib->GetAnchorA().y}, Row{2, lib->GetAnchorB().x},
        Row{3, lib->GetAnchorB().y}, Row{4, lib->GetReactionForce(inv).x}, Row{5, lib->GetReactionForce(inv).y},
        Row{6, lib->GetReactionTorque(inv)}, Row{7, 1.5f}, Row{8, lib->GetJointAngle()},
        Row{9, lib->GetMotorTorque(inv)}, Row{10, 20.0f}, Row{11, 0.0f}, Row{15, 0.0f}, Row{19, -45.0f}, Row{20, 45.0f},
        Row{21, 1.0f}, Row{22, 0.0f}, Row{25, 0.0f}, Row{-1, 0.0f}}) {
    EXPECT_FLOAT_EQ(j->GetValue(r.kind), r.expected) << "kind " << r.kind;
  }
  EXPECT_FLOAT_EQ(j->GetValue(0), 15.0f);  // anchors in metres
  j->SetValue(19, 50.0f);                  // would cross the upper limit: refused
  EXPECT_FLOAT_EQ(j->GetValue(19), -45.0f);
  j->SetValue(20, 90.0f);
  EXPECT_FLOAT_EQ(j->GetValue(20), 90.0f);
  EXPECT_FLOAT_EQ(j->GetValue(19), -45.0f);
}

TEST_F(PhysicsJointTest, ReactionsAreZeroWithoutAnUpdateSpeed) {
  const int32_t id = m_world->CreateRevoluteJoint(m_a, m_b, b2Vec2(15.0f, 0.0f), 0, 0, false, 0, 0, false, false);
  Step(5);
  m_world->updateSpeed = 0;
  for (int32_t kind : {4, 5, 6, 9}) EXPECT_EQ(PhysicsJoint_Find(id)->GetValue(kind), 0.0f) << kind;
}

TEST_F(PhysicsJointTest, WeldReferenceIsNegatedAndFrequencyIsKept) {
  const int32_t id = m_world->CreateWeldJoint(m_a, m_b, b2Vec2(15.0f, 0.0f), 90.0f, 4.0f, 0.5f, false);
  CPhysicsJoint* j = PhysicsJoint_Find(id);
  auto* lib = static_cast<b2WeldJoint*>(j->joint);
  EXPECT_FLOAT_EQ(lib->GetReferenceAngle(), -kPhysicsPi / 2.0f);
  EXPECT_FLOAT_EQ(j->GetValue(8), -kPhysicsPi / 2.0f);
  EXPECT_FLOAT_EQ(j->GetValue(18), 4.0f);
  EXPECT_FLOAT_EQ(j->GetValue(17), 0.5f);
  float stiffness = 0.0f;
  float damping = 0.0f;
  b2AngularStiffness(stiffness, damping, 4.0f, 0.5f, m_a->body, m_b->body);
  EXPECT_FLOAT_EQ(lib->GetStiffness(), stiffness);
  // A heavier body: the stiffness follows its mass.
  ASSERT_TRUE(m_b->SetDensity(0, 9.0f));
  b2AngularStiffness(stiffness, damping, 4.0f, 0.5f, m_a->body, m_b->body);
  EXPECT_FLOAT_EQ(lib->GetStiffness(), stiffness);
  EXPECT_FLOAT_EQ(lib->GetDamping(), damping);
}

TEST_F(PhysicsJointTest, DistanceJointsAreRigidUntilGivenAFrequency) {
  const int32_t id = m_world->CreateDistanceJoint(m_a, m_b, b2Vec2(10.0f, 0.0f), b2Vec2(20.0f, 0.0f), false);
  CPhysicsJoint* j = PhysicsJoint_Find(id);
  auto* lib = static_cast<b2DistanceJoint*>(j->joint);
  EXPECT_FLOAT_EQ(j->GetValue(15), 10.0f);
  EXPECT_FLOAT_EQ(lib->GetMinLength(), 10.0f);
  EXPECT_FLOAT_EQ(lib->GetMaxLength(), 10.0f);
  j->SetValue(7, 3.0f);  // no motor on a distance joint
  EXPECT_EQ(j->GetValue(7), 0.0f);
  j->SetValue(18, 2.0f);
  EXPECT_GT(lib->GetStiffness(), 0.0f);
  EXPECT_LT(lib->GetMinLength(), lib->GetMaxLength());
  // A pull apart: rigid at frequency 0 keeps the length, soft stretches.
  j->SetValue(18, 0.0f);
  m_world->SetGravity(0.0f, 0.0f);
  m_b->body->SetLinearVelocity(b2Vec2(20.0f, 0.0f));
  Step(30);
  EXPECT_NEAR(b2Distance(m_a->body->GetPosition(), m_b->body->GetPosition()), 10.0f, 0.05f);
}

TEST_F(PhysicsJointTest, RopesAreDistanceJointsThatKnowTheyAreRopes) {
  const int32_t id = m_world->CreateRopeJoint(m_a, m_b, b2Vec2(10.0f, 0.0f), b2Vec2(20.0f, 0.0f), 12.0f, false);
  CPhysicsJoint* j = PhysicsJoint_Find(id);
  EXPECT_EQ(j->joint->GetType(), e_distanceJoint);
  EXPECT_FLOAT_EQ(j->GetValue(22), 12.0f);
  for (int32_t kind : {15, 17, 18}) EXPECT_EQ(j->GetValue(kind), 0.0f) << kind;
  j->SetValue(22, 11.0f);
  EXPECT_FLOAT_EQ(j->GetValue(22), 11.0f);
  // Slack up to its length; a pull beyond it is held.
  m_world->SetGravity(0.0f, 0.0f);
  m_b->body->SetLinearVelocity(b2Vec2(20.0f, 0.0f));
  Step(60);
  EXPECT_NEAR(b2Distance(m_a->body->GetPosition(), m_b->body->GetPosition()), 11.0f, 0.05f);
}

TEST_F(PhysicsJointTest, PulleyLocalAnchorsAreMetres) {
  const int32_t id = m_world->CreatePulleyJoint(m_a, m_b, b2Vec2(10.0f, -10.0f), b2Vec2(20.0f, -10.0f),
                                                b2Vec2(1.0f, 0.0f), b2Vec2(0.0f, 0.0f), 1.0f, false);
  CPhysicsJoint* j = PhysicsJoint_Find(id);
  EXPECT_FLOAT_EQ(j->GetValue(0), 11.0f);
  EXPECT_FLOAT_EQ(j->GetValue(15), static_cast<b2PulleyJoint*>(j->joint)->GetLengthA());
  EXPECT_EQ(m_world->CreatePulleyJoint(m_a, m_b, b2Vec2(0, 0), b2Vec2(0, 0), b2Vec2(0, 0), b2Vec2(0, 0), 0.0f, false),
            -1);
}

TEST_F(PhysicsJointTest, GearsNeedRevoluteOrPrismaticJoints) {
  CPhysicsObject* c = Body(300.0f, 0.0f);
  const int32_t r1 = m_world->CreateRevoluteJoint(m_a, m_b, b2Vec2(15.0f, 0.0f), 0, 0, false, 0, 0, false, false);
  const int32_t r2 = m_world->CreateRevoluteJoint(m_b, c, b2Vec2(25.0f, 0.0f), 0, 0, false, 0, 0, false, false);
  const int32_t d = m_world->CreateDistanceJoint(m_a, c, b2Vec2(10, 0), b2Vec2(30, 0), false);
  EXPECT_EQ(m_world->CreateGearJoint(m_a, c, PhysicsJoint_Find(r1), PhysicsJoint_Find(d), 1.0f), -1);
  const int32_t gear = m_world->CreateGearJoint(m_a, c, PhysicsJoint_Find(r1), PhysicsJoint_Find(r2), 1.0f);
  EXPECT_GT(gear, 0);
  // Deleting a geared joint takes its gear along, so nothing points at a freed joint.
  EXPECT_TRUE(m_world->DeleteJoint(r1));
  EXPECT_EQ(PhysicsJoint_Find(gear), nullptr);
  EXPECT_FALSE(m_world->DeleteJoint(r1));
  Step(5);
}

TEST_F(PhysicsJointTest, IdsAreNeverReusedAndGoWithBodiesAndWorlds) {
  const int32_t first = m_world->CreateDistanceJoint(m_a, m_b, b2Vec2(10, 0), b2Vec2(20, 0), false);
  EXPECT_EQ(first, 1);
  EXPECT_TRUE(m_world->DeleteJoint(first));
  const int32_t second = m_world->CreateDistanceJoint(m_a, m_b, b2Vec2(10, 0), b2Vec2(20, 0), false);
  EXPECT_EQ(second, 2);
  EXPECT_EQ(m_world->CreateDistanceJoint(m_a, m_a, b2Vec2(10, 0), b2Vec2(20, 0), false), -1);
  // The body goes (its instance is freed): its joint's id names nothing.
  m_instances[1]->Free();
  EXPECT_EQ(PhysicsJoint_Find(second), nullptr);
  // A world freed with joints in it leaves no wrapper behind.
  CPhysicsObject* c = Body(300.0f, 0.0f);
  const int32_t third = m_world->CreateWeldJoint(m_a, c, b2Vec2(20, 0), 0.0f, 0.0f, 0.0f, false);
  Physics_FreeWorld(m_world);
  m_world = nullptr;
  EXPECT_EQ(PhysicsJoint_Find(third), nullptr);
  EXPECT_TRUE(Physics_State().joints.empty());
  m_world = Physics_CreateWorld(0.1f, 60);
}

}  // namespace
