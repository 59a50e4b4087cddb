// The built-ins' work through the script-facing module: designators, messages and units in a running
// room.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "runner/Instance/Instance.h"
#include "runner/Instance/Instance_Table.h"
#include "runner/Physics/Physics_Internal.h"
#include "runner/Physics/Physics_Main.h"
#include "runner/Physics/Physics_Script.h"
#include "runner/Physics/Physics_State.h"
#include "runner/Room/Room_Main.h"
#include "tests/support/ObjectTestSupport.h"

namespace {

class PhysicsScriptTest : public objtest::ObjectTest {
 protected:
  void SetUp() override {
    Instance_Table();
    ObjectTest::SetUp();
    Physics_ResetState();
    Make(0);
    Make(1);
    Make(2, 1);  // a child of 1
  }
  void TearDown() override {
    Room_FreeRunning();
    Physics_ResetState();
    ObjectTest::TearDown();
  }
  // A running room with the given instances (object, x, y), made current; with or without a world.
  std::vector<CInstance*> Start(std::vector<std::tuple<int32_t, float, float>> placed, bool world = true) {
    auto* room = new CRoom();
    room->speed = 30;
    std::vector<CInstance*> out;
    int32_t id = 100000;
    for (auto [object, x, y] : placed) {
      auto* instance = new CInstance(x, y, ++id, object, false);  // the room start adds it to its object
      room->active.InsertByDepth(instance);
      out.push_back(instance);
    }
    std::vector<CRoom*> rooms{room};
    Room_ReplaceRunning(&rooms, 0);
    if (world) PhysicsScript_WorldCreate(0.1f);
    return out;
  }
  int32_t Box(float half, float density) {
    const int32_t id = PhysicsScript_FixtureCreate();
    PhysicsScript_FixtureSetBoxShape(id, half, half);
    PhysicsScript_FixtureSetDensity(id, density);
    return id;
  }
  bool Reported(const char* text) const {
    for (const std::string& e : m_host.errorBoxes) {
      if (e.find(text) != std::string::npos) return true;
    }
    return false;
  }
};

TEST_F(PhysicsScriptTest, WithoutAWorldEachBuiltInSaysSo) {
  auto instances = Start({{0, 0, 0}}, false);
  for (const float x : {0.0f, std::nanf("")}) {  // a gravity the world would refuse is reported all the same
    m_host.errorBoxes.clear();
    PhysicsScript_WorldGravity(x, 1);
    EXPECT_TRUE(Reported("The current room does not have a physics world representation")) << x;
  }
  const int32_t f = PhysicsScript_FixtureCreate();
  EXPECT_EQ(f, 1);
  EXPECT_EQ(PhysicsScript_FixtureBind(instances[0], f, -1, 0, 0), -1);
  EXPECT_TRUE(Reported("Cannot bind a fixture if no physics world exists for the current room"));
  PhysicsScript_PauseEnable(true);
  EXPECT_TRUE(Reported("physics_pause_enable() The current room does not have a physics world representation"));
  EXPECT_FALSE(PhysicsScript_HasWorld("physics_particle_create"));
  EXPECT_TRUE(Reported("physics_particle_create() The current room does not have a physics world representation"));
  PhysicsScript_FixtureSetDensity(99, 1.0f);
  EXPECT_TRUE(Reported("The physics fixture does not exist"));
}

TEST_F(PhysicsScriptTest, BindingReachesSelfAnIdAnObjectFamilyAndAll) {
  auto in = Start({{0, 0, 0}, {1, 50, 0}, {2, 100, 0}, {0, 150, 0}});
  const int32_t f = Box(4, 1);
  EXPECT_EQ(PhysicsScript_FixtureBind(in[0], f, -1, 0, 0), 0);
  EXPECT_EQ(PhysicsScript_FixtureBind(in[0], f, in[3]->id, 0, 0), 0);
  EXPECT_EQ(PhysicsScript_FixtureBind(in[0], f, 1, 0, 0), 0);  // objects 1 and its child 2
  EXPECT_NE(in[1]->physics_object, nullptr);
  EXPECT_NE(in[2]->physics_object, nullptr);
  EXPECT_EQ(PhysicsScript_FixtureBind(in[0], f, -3, 0, 0), 1);  // a second fixture everywhere
  EXPECT_EQ(in[1]->physics_object->fixtureCount, 2);
  EXPECT_EQ(PhysicsScript_FixtureBind(in[0], f, 100999, 0, 0), -1);
  EXPECT_TRUE(Reported("  is not valid."));
  EXPECT_EQ(PhysicsScript_FixtureBind(in[0], f, 77, 0, 0), -1);  // no such object: no message
}

TEST_F(PhysicsScriptTest, OverlapAndRemovalByTarget) {
  auto in = Start({{0, 0, 0}, {1, 200, 0}, {2, 400, 0}});
  const int32_t f = Box(10, 0);
  PhysicsScript_FixtureBind(in[0], f, 0, 0, 0);
  PhysicsScript_FixtureBind(in[0], f, 1, 0, 0);
  // Target all finds the caller itself at its own place.
  EXPECT_EQ(PhysicsScript_TestOverlap(in[0], 0, 0, 0, -3), 1.0);
  EXPECT_EQ(PhysicsScript_TestOverlap(in[0], 195, 0, 0, 1), 1.0);
  EXPECT_EQ(PhysicsScript_TestOverlap(in[0], 300, 0, 0, 1), 0.0);
  EXPECT_EQ(PhysicsScript_TestOverlap(in[0], 400, 0, 45, in[2]->id), 1.0);
  // Removal: an instance without a body gives -1 silently; an object family gives the last answer.
  auto extra = new CInstance(0, 0, 100050, 0, true);
  Room_Current()->active.InsertByDepth(extra);
  EXPECT_EQ(PhysicsScript_RemoveFixture(in[0], 1, 0), 1.0);
  EXPECT_EQ(PhysicsScript_RemoveFixture(in[0], 1, 0), 0.0);
  EXPECT_EQ(PhysicsScript_GetFixtureProperty(in[1], 0, 0), 0.0);
  EXPECT_EQ(PhysicsScript_GetFixtureProperty(extra, 0, 0), -1.0);
  EXPECT_TRUE(Reported("The instance does not have an associated physics representation"));
}

TEST_F(PhysicsScriptTest, JointsFromDesignatorsWithTheirMessages) {
  auto in = Start({{0, 100, 0}, {1, 300, 0}, {2, 500, 0}});
  const int32_t f = Box(10, 1);
  PhysicsScript_FixtureBind(in[0], f, 0, 0, 0);
  PhysicsScript_FixtureBind(in[0], f, 1, 0, 0);
  // Object 1 names its oldest instance; anchors in room pixels read back in metres.
  const int32_t id = PhysicsScript_JointDistance({in[0], nullptr, -1, 1}, 100, 0, 300, 0, false);
  EXPECT_EQ(id, 1);
  double v = 0.0;
  ASSERT_TRUE(PhysicsScript_JointGetValue(id, 0, &v));
  EXPECT_FLOAT_EQ(static_cast<float>(v), 10.0f);
  ASSERT_TRUE(PhysicsScript_JointGetValue(id, 15, &v));
  EXPECT_FLOAT_EQ(static_cast<float>(v), 20.0f);
  EXPECT_EQ(PhysicsScript_JointDistance({in[0], nullptr, -1, 100999}, 0, 0, 0, 0, false), -1);
  EXPECT_TRUE(Reported("Unable to find instance: 100999"));
  auto plain = new CInstance(0, 0, 100060, 0, true);
  Room_Current()->active.InsertByDepth(plain);
  EXPECT_EQ(PhysicsScript_JointRope({plain, nullptr, -1, 1}, 0, 0, 0, 0, 10, false), -1);
  EXPECT_TRUE(Reported("physics_rope_distance_create: An instance does not have an associated physics representation"));
  EXPECT_EQ(PhysicsScript_JointGear({in[0], nullptr, -1, 1}, id, 42, 1.0f), -1);
  EXPECT_TRUE(Reported("A joint does not exist"));
  EXPECT_FALSE(PhysicsScript_JointGetValue(42, 0, &v));
  PhysicsScript_JointDelete(id);
  EXPECT_FALSE(PhysicsScript_JointGetValue(id, 0, &v));
}

TEST_F(PhysicsScriptTest, WorldSettingsAndASecondCreateKeepBodies) {
  auto in = Start({{0, 100, 100}});
  PhysicsScript_FixtureBind(in[0], Box(4, 1), -1, 0, 0);
  PhysicsScript_WorldCreate(0.2f);
  CPhysicsWorld* world = Physics_CurrentWorld();
  EXPECT_EQ(world->world.GetBodyCount(), 1);
  double y = 0.0;
  ASSERT_TRUE(Physics_GetVariable(in[0], PHY_POSITION_Y, 0, &y));
  EXPECT_FLOAT_EQ(static_cast<float>(y), 50.0f);  // not rescaled: 10 m at the new scale
  PhysicsScript_WorldUpdateSpeed(90);
  PhysicsScript_WorldUpdateIterations(3);
  EXPECT_EQ(world->updateSpeed, 90);
  EXPECT_EQ(world->iterations, 3);
  in[0]->physics_object->body->SetAwake(false);
  PhysicsScript_WorldGravity(0, 0);
  EXPECT_FALSE(in[0]->physics_object->body->IsAwake());
  PhysicsScript_WorldGravity(0, 0.1f);
  EXPECT_TRUE(in[0]->physics_object->body->IsAwake());
  PhysicsScript_PauseEnable(true);
  const float before = in[0]->y;
  EXPECT_TRUE(Physics_StepCurrentRoom(false));
  EXPECT_EQ(in[0]->y, before);
}

}  // namespace
