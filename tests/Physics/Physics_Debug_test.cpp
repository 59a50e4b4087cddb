// Debug drawing on the recording device: which flags draw, in which colours, and where.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "runner/Instance/Instance.h"
#include "runner/Physics/Physics_Internal.h"
#include "runner/Physics/Physics_Main.h"
#include "runner/Physics/Physics_State.h"
#include "runner/Physics/Physics_Testing.h"
#include "tests/support/DrawTestSupport.h"

namespace {

struct Vertex {
  float x, y;
  uint32_t colour;  // as the device gets it: 0xAARRGGBB
};

class PhysicsDebugDraw : public test::DrawRecordingTest {
 protected:
  void SetUp() override {
    DrawRecordingTest::SetUp();
    Physics_ResetState();
    world = Physics_CreateWorld(0.1f, 30);
  }
  void TearDown() override {
    Physics_FreeWorld(world);
    for (CInstance* i : instances) {
      i->Free();
      delete i;
    }
    Physics_ResetState();
    DrawRecordingTest::TearDown();
  }
  CInstance* Bind(float x, float y, CPhysicsFixture* f) {
    auto* instance = new CInstance(x, y, 100001 + static_cast<int32_t>(instances.size()), -1, false);
    instances.push_back(instance);
    world->BindFixture(f, instance, 0.0f, 0.0f);
    return instance;
  }
  std::vector<Vertex> Vertices() {
    std::vector<Vertex> out;
    for (const auto& draw : Flush()) {
      for (size_t at = 0; at + 16 <= draw.vertices.size(); at += draw.stride) {
        Vertex v;
        std::memcpy(&v.x, draw.vertices.data() + at, 4);
        std::memcpy(&v.y, draw.vertices.data() + at + 4, 4);
        std::memcpy(&v.colour, draw.vertices.data() + at + 12, 4);
        out.push_back(v);
      }
    }
    return out;
  }
  CPhysicsWorld* world = nullptr;
  std::vector<CInstance*> instances;
};

TEST_F(PhysicsDebugDraw, FlagsMapToTheLibrarysAndSomeDrawNothing) {
  CPhysicsFixture* f = PhysicsFixture_Create();
  f->SetBoxShape(0.5f, 0.5f);
  f->def.density = 1.0f;
  Bind(100.0f, 50.0f, f);
  EXPECT_EQ(Physics_DebugFlags(1 | 2 | 4 | 8 | 16 | 32 | 64),
            static_cast<uint32_t>(b2Draw::e_shapeBit | b2Draw::e_jointBit | b2Draw::e_centerOfMassBit |
                                  b2Draw::e_aabbBit | b2Draw::e_pairBit));
  EXPECT_EQ(Physics_DebugFlags(4), static_cast<uint32_t>(b2Draw::e_centerOfMassBit));
  EXPECT_EQ(Physics_DebugFlags(8), static_cast<uint32_t>(b2Draw::e_aabbBit));
  for (int32_t alone : {16, 32}) {
    world->DrawDebug(alone);
    EXPECT_TRUE(Vertices().empty()) << alone;
  }
  // Shapes: the awake dynamic box, filled, around (100, 50) in pixels, in the library's colour × 256.
  world->DrawDebug(1);
  const std::vector<Vertex> v = Vertices();
  ASSERT_FALSE(v.empty());
  for (const Vertex& p : v) {
    EXPECT_NEAR(p.x, 100.0f, 5.5f);
    EXPECT_NEAR(p.y, 50.0f, 5.5f);
  }
  const uint32_t expected = Physics_DebugColour(b2Color(0.9f, 0.7f, 0.7f));
  EXPECT_EQ(expected, 230u | (179u << 8) | (179u << 16));
  EXPECT_EQ(Draw_GetColour() & 0xFFFFFFu, expected);
  EXPECT_EQ(world->drawer.GetFlags(), 0u);  // back to none afterwards
}

// Each component × 256, truncated; a full one stays full rather than wrapping to 0.
TEST_F(PhysicsDebugDraw, ComponentsScaleBy256AndAreCutToAByte) {
  struct Case {
    float component;
    uint32_t byte;
  } cases[] = {{0.5f, 128u}, {0.9f, 230u}, {0.25f, 64u},  {0.999f, 255u}, {1.0f, 0u},
               {1.5f, 128u}, {-1.0f, 0u},  {-0.5f, 128u}, {0.0f, 0u}};
  for (const Case& c : cases) {
    EXPECT_EQ(Physics_DebugColour(b2Color(c.component, 0.0f, 0.0f)), c.byte) << c.component;
    EXPECT_EQ(Physics_DebugColour(b2Color(0.0f, 0.0f, c.component)), c.byte << 16) << c.component;
  }
}

TEST_F(PhysicsDebugDraw, ABodysOwnDrawingPlacesCirclesAroundTheBody) {
  CPhysicsFixture* f = PhysicsFixture_Create();
  f->SetCircleShape(1.0f);
  static_cast<b2CircleShape*>(f->shape.get())->m_p.Set(3.0f, 0.0f);  // a centre 30 pixels right of the body
  CInstance* body = Bind(100.0f, 50.0f, f);
  CPhysicsFixture* edge = PhysicsFixture_Create();
  edge->SetEdgeShape(-1.0f, 0.0f, 1.0f, 0.0f);
  world->BindFixture(edge, body, 0.0f, 0.0f);
  Draw_SetColour(0x00FF00);
  body->physics_object->DrawDebug(10.0f);
  const std::vector<Vertex> v = Vertices();
  ASSERT_FALSE(v.empty());
  float minX = 1e9f;
  float maxX = -1e9f;
  for (const Vertex& p : v) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    EXPECT_EQ(p.colour & 0xFFFFFFu, 0x00FF00u);  // the current colour, unchanged
  }
  // The circle alone (the edge draws nothing), around the body's position whatever its own centre: 90 to
  // 110 pixels, give or take the line's pixel.
  EXPECT_NEAR(minX, 90.0f, 1.5f);
  EXPECT_NEAR(maxX, 110.0f, 1.5f);
}

TEST_F(PhysicsDebugDraw, JointsOfABody) {
  CPhysicsFixture* f = PhysicsFixture_Create();
  f->SetBoxShape(0.1f, 0.1f);
  f->def.density = 1.0f;
  CInstance* a = Bind(100.0f, 100.0f, f);
  CInstance* b = Bind(300.0f, 100.0f, f);
  world->CreateDistanceJoint(a->physics_object, b->physics_object, b2Vec2(10, 10), b2Vec2(30, 10), false);
  Vertices();
  // The box's four edges and the joint's line from anchor to anchor.
  a->physics_object->DrawDebug(10.0f);
  const std::vector<Vertex> v = Vertices();
  float maxX = 0.0f;
  for (const Vertex& p : v) maxX = std::max(maxX, p.x);
  EXPECT_NEAR(maxX, 300.0f, 1.5f);
}

}  // namespace
