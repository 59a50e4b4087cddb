// The particle solver against closed forms, and the particle built-ins' work over a room's world.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "runner/Buffer/Buffer.h"
#include "runner/Code/Code_Buffer.h"
#include "runner/Code/Code_Value.h"
#include "runner/Instance/Instance_Table.h"
#include "runner/Physics/Physics_Internal.h"
#include "runner/Physics/Physics_Main.h"
#include "runner/Physics/Physics_Particles.h"
#include "runner/Physics/Physics_Script.h"
#include "runner/Physics/Physics_State.h"
#include "runner/Room/Room_Main.h"
#include "tests/support/ObjectTestSupport.h"

namespace {

SParticleGroupDef BoxDef(float hw, float hh, b2Vec2 at = b2Vec2(0.0f, 0.0f)) {
  SParticleGroupDef d;
  auto box = std::make_unique<b2PolygonShape>();
  box->SetAsBox(hw, hh);
  d.shape = std::move(box);
  d.position = at;
  return d;
}

// Lattice points k * stride with |k * stride| <= h, per axis.
int32_t LatticeCount(float h, float stride) { return 2 * static_cast<int32_t>(std::floor(h / stride)) + 1; }

TEST(ParticleSolver, BoxFillMatchesTheLatticeCount) {
  struct Case {
    float radius, hw, hh;
  };
  for (const Case c : {Case{1.0f, 4.0f, 2.5f}, Case{0.5f, 3.2f, 0.1f}, Case{0.25f, 5.1f, 5.1f}}) {
    CPhysicsParticles p;
    p.radius = c.radius;
    const SParticleGroup* g = p.CreateGroup(BoxDef(c.hw, c.hh, b2Vec2(10.0f, -3.0f)));
    ASSERT_NE(g, nullptr);
    const float s = 1.5f * c.radius;
    EXPECT_EQ(g->count, LatticeCount(c.hw, s) * LatticeCount(c.hh, s)) << c.radius << " " << c.hw << " " << c.hh;
    EXPECT_EQ(p.Count(), g->count);
    // Every particle lies inside the box at its place.
    for (int32_t i = 0; i < p.Count(); ++i) {
      EXPECT_LE(std::fabs(p.position[i].x - 10.0f), c.hw + 1e-4f);
      EXPECT_LE(std::fabs(p.position[i].y + 3.0f), c.hh + 1e-4f);
    }
  }
}

TEST(ParticleSolver, GroupVelocityIsLinearPlusSpin) {
  CPhysicsParticles p;
  SParticleGroupDef d = BoxDef(3.0f, 3.0f, b2Vec2(1.0f, 2.0f));
  d.linearVelocity = b2Vec2(4.0f, -1.0f);
  d.angularVelocity = 0.5f;
  p.CreateGroup(d);
  ASSERT_GT(p.Count(), 4);
  for (int32_t i = 0; i < p.Count(); ++i) {
    const b2Vec2 r = p.position[i] - d.position;
    EXPECT_NEAR(p.velocity[i].x, 4.0f - 0.5f * r.y, 1e-5f);
    EXPECT_NEAR(p.velocity[i].y, -1.0f + 0.5f * r.x, 1e-5f);
  }
  const SParticleGroupStats s = p.GroupStats(*p.groups[0]);
  EXPECT_NEAR(s.angularVelocity, 0.5f, 1e-4f);
  EXPECT_NEAR(s.linearVelocity.x, 4.0f, 1e-4f);
  EXPECT_FLOAT_EQ(s.mass, static_cast<float>(p.Count()) * 1.5f * 1.5f);
}

TEST(ParticleSolver, FreeFallFollowsTheClosedForm) {
  CPhysicsParticles p;
  p.gravityScale = 0.5f;
  p.CreateParticle(0, b2Vec2(0.0f, 0.0f), b2Vec2(1.0f, 0.0f), 0, 0);
  const float dt = 1.0f / 60.0f;
  const b2Vec2 g(0.0f, 10.0f);
  for (int32_t n = 1; n <= 120; ++n) {
    p.Step(dt, g, nullptr);
    EXPECT_NEAR(p.velocity[0].y, 0.5f * 10.0f * dt * n, 1e-4f);
    EXPECT_NEAR(p.position[0].y, 0.5f * 10.0f * dt * dt * n * (n + 1) / 2.0f, 1e-4f);
    EXPECT_NEAR(p.position[0].x, dt * n, 1e-4f);
  }
}

TEST(ParticleSolver, RepulsionKeepsNeighboursAboutADiameterApart) {
  CPhysicsParticles p;
  // A lattice at 0.75 of a diameter, then a crowd on one spot: both spread to about a diameter.
  p.CreateGroup(BoxDef(5.0f, 5.0f));
  for (int32_t i = 0; i < 20; ++i) p.CreateParticle(0, b2Vec2(30.0f + 0.01f * i, 0.0f), b2Vec2(0, 0), 0, 0);
  for (int32_t n = 0; n < 300; ++n) p.Step(1.0f / 60.0f, b2Vec2(0.0f, 0.0f), nullptr);
  float closest = 1e9f;
  for (int32_t i = 0; i < p.Count(); ++i) {
    for (int32_t j = i + 1; j < p.Count(); ++j) closest = std::fmin(closest, b2Distance(p.position[i], p.position[j]));
  }
  EXPECT_GT(closest, 0.9f * p.Diameter());
}

TEST(ParticleSolver, PouredOnAStaticBoxTheyStayAboveAndApart) {
  b2World world(b2Vec2(0.0f, 10.0f));
  b2BodyDef bd;
  bd.position.Set(0.0f, 20.0f);
  b2Body* ground = world.CreateBody(&bd);
  b2PolygonShape box;
  box.SetAsBox(30.0f, 1.0f);
  ground->CreateFixture(&box, 0.0f);
  // Walls keep the pile, which has no friction, from spreading off the ends.
  for (const float x : {-10.0f, 10.0f}) {
    box.SetAsBox(1.0f, 10.0f, b2Vec2(x, -10.0f), 0.0f);
    ground->CreateFixture(&box, 0.0f);
  }

  CPhysicsParticles p;
  p.radius = 0.5f;
  p.CreateGroup(BoxDef(4.0f, 4.0f, b2Vec2(0.0f, 5.0f)));
  const float dt = 1.0f / 60.0f;
  for (int32_t n = 0; n < 600; ++n) {
    world.Step(dt, 8, 3);
    p.Step(dt, world.GetGravity(), &world);
  }
  float closest = 1e9f;
  for (int32_t i = 0; i < p.Count(); ++i) {
    // The box's top is at 19; no particle centre comes closer than about a radius; none slips a wall.
    EXPECT_LT(p.position[i].y, 19.0f - 0.4f) << i;
    EXPECT_LT(std::fabs(p.position[i].x), 9.0f - 0.4f) << i;
    for (int32_t j = i + 1; j < p.Count(); ++j) closest = std::fmin(closest, b2Distance(p.position[i], p.position[j]));
  }
  EXPECT_GT(closest, 0.7f * p.Diameter());
}

TEST(ParticleSolver, PushOutOfACircleAndAnEdge) {
  b2World world(b2Vec2(0.0f, 0.0f));
  b2BodyDef bd;
  b2Body* body = world.CreateBody(&bd);
  b2CircleShape circle;
  circle.m_p.Set(0.0f, 0.0f);
  circle.m_radius = 2.0f;
  body->CreateFixture(&circle, 0.0f);
  b2EdgeShape edge;
  edge.SetTwoSided(b2Vec2(10.0f, 0.0f), b2Vec2(20.0f, 0.0f));
  body->CreateFixture(&edge, 0.0f);

  CPhysicsParticles p;
  p.CreateParticle(0, b2Vec2(1.0f, 0.0f), b2Vec2(-5.0f, 0.0f), 0, 0);   // inside the circle, moving in
  p.CreateParticle(0, b2Vec2(15.0f, 0.5f), b2Vec2(0.0f, -1.0f), 0, 0);  // closer than a radius to the edge
  p.Step(1e-6f, b2Vec2(0.0f, 0.0f), &world);
  EXPECT_NEAR(p.position[0].x, 3.0f, 1e-3f);                     // on the circle plus a radius
  EXPECT_NEAR(p.velocity[0].x, 0.0f, 1e-5f);                     // the speed into it is gone
  EXPECT_NEAR(p.position[1].y, 1.0f + b2_polygonRadius, 1e-4f);  // the edge has the library's skin
  EXPECT_NEAR(p.velocity[1].y, 0.0f, 1e-5f);
}

TEST(ParticleSolver, DeletionsWaitForTheStepThenIndicesCloseUp) {
  CPhysicsParticles p;
  for (int32_t i = 0; i < 6; ++i) p.CreateParticle(0, b2Vec2(10.0f * i, 0.0f), b2Vec2(0, 0), 0, 100 + i);
  p.DeleteParticle(1);
  b2CircleShape circle;
  circle.m_radius = 1.0f;
  p.DeleteParticlesInShape(circle, b2Transform(b2Vec2(40.0f, 0.0f), b2Rot(0.0f)));
  p.DeleteParticle(99);  // ignored
  EXPECT_EQ(p.Count(), 6);
  p.Step(1.0f / 60.0f, b2Vec2(0, 0), nullptr);
  ASSERT_EQ(p.Count(), 4);
  EXPECT_EQ(p.userData, (std::vector<int32_t>{100, 102, 103, 105}));
}

TEST(ParticleSolver, GroupsStayContiguousThroughJoinAndDeletion) {
  CPhysicsParticles p;
  SParticleGroup* a = p.CreateGroup(BoxDef(1.0f, 1.0f));
  p.CreateParticle(0, b2Vec2(50.0f, 0.0f), b2Vec2(0, 0), 0, 7);
  SParticleGroup* b = p.CreateGroup(BoxDef(2.0f, 1.0f, b2Vec2(20.0f, 0.0f)));
  const int32_t na = a->count, nb = b->count;
  p.JoinGroups(a, b);
  ASSERT_EQ(p.groups.size(), 1u);
  EXPECT_EQ(a->first, 0);
  EXPECT_EQ(a->count, na + nb);
  for (int32_t i = 0; i < na + nb; ++i) EXPECT_EQ(p.group[i], a);
  EXPECT_EQ(p.userData.back(), 7);  // the lone particle moved behind the joined run
  p.DeleteParticle(0);
  p.ApplyDeletions();
  EXPECT_EQ(a->count, na + nb - 1);
  p.DestroyGroupParticles(a);
  p.ApplyDeletions();
  EXPECT_TRUE(p.groups.empty());
  EXPECT_EQ(p.Count(), 1);
}

TEST(ParticleSolver, TheMaximumCountRefusesMore) {
  CPhysicsParticles p;
  p.maxCount = 3;
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(p.CreateParticle(0, b2Vec2(0, 0), b2Vec2(0, 0), 0, 0), i);
  EXPECT_EQ(p.CreateParticle(0, b2Vec2(0, 0), b2Vec2(0, 0), 0, 0), -1);
  const SParticleGroup* g = p.CreateGroup(BoxDef(5.0f, 5.0f));
  EXPECT_EQ(g->count, 0);
}

// ---- Over a room's world ------------------------------------------------------------------------------

class ParticleScriptTest : public objtest::ObjectTest {
 protected:
  void SetUp() override {
    Instance_Table();
    ObjectTest::SetUp();
    Physics_ResetState();
    m_room = new CRoom();
    m_room->speed = 60;
    m_room->physicsWorld = Physics_CreateWorld(0.1f, 60);
    std::vector<CRoom*> rooms{m_room};
    Room_ReplaceRunning(&rooms, 0);
  }
  void TearDown() override {
    Room_FreeRunning();
    Physics_ResetState();
    ObjectTest::TearDown();
  }
  CPhysicsParticles& P() { return m_room->physicsWorld->particles; }
  double Stat(int32_t kind, int32_t slot) {
    SValue v;
    CodeValue_SetReal(&v, -1.0);
    PhysicsScript_ParticleGroupStat(&v, "x", kind, slot);
    return v.val;
  }
  int32_t BoxGroup(float angle = 0.0f) {
    PhysicsScript_ParticleGroupBegin(0, 0, 100.0f, 100.0f, angle, 0, 0, 0, 0xFF, 1.0, 1.0f, 5);
    PhysicsScript_ParticleGroupBox(20.0f, 20.0f);
    SValue v;
    CodeValue_SetReal(&v, -1.0);
    PhysicsScript_ParticleGroupEnd(&v);
    return static_cast<int32_t>(v.val);
  }
  bool Reported(const char* text) const {
    for (const std::string& e : m_host.errorBoxes) {
      if (e.find(text) != std::string::npos) return true;
    }
    return false;
  }
  CRoom* m_room = nullptr;
};

TEST_F(ParticleScriptTest, RefusalsAreReportedAndLeaveNothingHalfDone) {
  // A lattice far past the bound is refused with a message and no particle.
  PhysicsScript_ParticleSetParameter("x", 1, 0.001);
  PhysicsScript_ParticleGroupBegin(0, 0, 0, 0, 0, 0, 0, 0, 0, 1.0, 1.0f, 0);
  PhysicsScript_ParticleGroupBox(50000.0f, 50000.0f);
  SValue v;
  PhysicsScript_ParticleGroupEnd(&v);
  EXPECT_EQ(P().Count(), 0);
  EXPECT_TRUE(Reported("no more than 1000000 particles"));
  // A buffer id naming no buffer.
  PhysicsScript_ParticleGetData(0, 0, 4242, 2);
  EXPECT_TRUE(Reported("Illegal Buffer Index"));
  // Without a world, -1 stays and the message names the built-in.
  Room_FreeRunning();
  CodeValue_SetReal(&v, -1.0);
  PhysicsScript_ParticleGroupStat(&v, "physics_particle_group_get_mass", 1, 0);
  EXPECT_EQ(v.val, -1.0);
  EXPECT_TRUE(Reported("physics_particle_group_get_mass() The current room does not have a physics world"));
}

TEST_F(ParticleScriptTest, SlotsGrowAndAreTakenAgain) {
  std::vector<int32_t> sizes;
  for (int32_t i = 0; i < 10; ++i) {
    EXPECT_EQ(BoxGroup(), i);
    sizes.push_back(P().SlotCount());
  }
  EXPECT_EQ(sizes, (std::vector<int32_t>{1, 3, 3, 6, 6, 6, 10, 10, 10, 10}));
  PhysicsScript_ParticleGroupDelete(0);
  EXPECT_EQ(Stat(0, 0), 0.0);
  EXPECT_EQ(BoxGroup(), 0);
}

TEST_F(ParticleScriptTest, JoinEmptiesTheSlotAndAnEmptiedGroupLetsItsSlotGo) {
  BoxGroup();
  BoxGroup();
  BoxGroup();
  const double c0 = Stat(0, 0), c2 = Stat(0, 2);
  PhysicsScript_ParticleGroupJoin(0, 2);
  EXPECT_EQ(Stat(0, 0), c0 + c2);
  EXPECT_EQ(Stat(0, 2), 0.0);
  EXPECT_EQ(P().GroupInSlot(2), nullptr);
  // Every particle of group 1 deleted one by one: the group goes at the step and its slot is emptied.
  const SParticleGroup* g = P().GroupInSlot(1);
  for (int32_t i = g->first; i < g->first + g->count; ++i) PhysicsScript_ParticleDelete(i);
  m_room->physicsWorld->Update(60, false);
  EXPECT_EQ(P().GroupInSlot(1), nullptr);
  EXPECT_EQ(Stat(0, 1), 0.0);
  EXPECT_EQ(BoxGroup(), 1);
}

TEST_F(ParticleScriptTest, GroupFrameReadsBackInDegreesAndPixels) {
  const int32_t slot = BoxGroup(30.0f);
  EXPECT_NEAR(Stat(10, slot), -30.0, 1e-4);
  EXPECT_NEAR(Stat(8, slot), 100.0, 1e-3);
  EXPECT_NEAR(Stat(9, slot), 100.0, 1e-3);
  EXPECT_NEAR(Stat(3, slot), 100.0, 1e-2);
  // A second end without a new shape makes another group of the same size.
  SValue v;
  PhysicsScript_ParticleGroupEnd(&v);
  EXPECT_EQ(Stat(0, static_cast<int32_t>(v.val)), Stat(0, slot));
}

TEST_F(ParticleScriptTest, ZeroHalfWidthBoxIsOnePixelWide) {
  PhysicsScript_ParticleGroupBegin(0, 0, 0.0f, 0.0f, 0.0f, 0, 0, 0, 0, 1.0, 1.0f, 0);
  PhysicsScript_ParticleGroupBox(0.0f, 40.0f);
  SValue v;
  PhysicsScript_ParticleGroupEnd(&v);
  // 0.1 m wide each side with a 1.5 m lattice: one column; 4 m high: 2 * 2 + 1 rows.
  EXPECT_EQ(Stat(0, static_cast<int32_t>(v.val)), 5.0);
}

TEST_F(ParticleScriptTest, DataExportLayoutAndCategorySelection) {
  SValue r;
  PhysicsScript_ParticleCreate(&r, 0, 10.0f, 20.0f, 0, 0, 0x0000FF, 0.5, 3);
  PhysicsScript_ParticleCreate(&r, 0, 30.0f, 40.0f, 0, 0, 0x00FF00, 1.0, -4);
  EXPECT_EQ(r.val, 1.0);
  PhysicsScript_ParticleSetCategoryFlags(3, 8);
  EXPECT_EQ(P().flags, (std::vector<uint32_t>{8, 0}));
  PhysicsScript_ParticleSetCategoryFlags(0, 2);
  EXPECT_EQ(P().flags, (std::vector<uint32_t>{2, 2}));
  EXPECT_FALSE(P().Selected(0, 4, 0));
  P().flags[1] = 0;
  EXPECT_TRUE(P().Selected(1, 4, 0));  // flags 0: drawn whatever the mask
  EXPECT_FALSE(P().Selected(1, 4, 3));

  const int32_t id = Buffer_Create(64, eBuffer_Grow, 1);
  IBuffer* b = Buffer_GetByIndex(id);
  b->Seek(0, 4);
  PhysicsScript_ParticleGetData(0, 0, id, 2 | 16);
  EXPECT_EQ(b->Position(), 4);
  struct Row {
    float x, y;
    int32_t category;
  };
  Row rows[2];
  std::memcpy(rows, b->GetDataPtr() + 4, sizeof rows);
  EXPECT_FLOAT_EQ(rows[0].x, 10.0f);
  EXPECT_FLOAT_EQ(rows[0].y, 20.0f);
  EXPECT_EQ(rows[0].category, 3);
  EXPECT_FLOAT_EQ(rows[1].x, 30.0f);
  EXPECT_EQ(rows[1].category, -4);
  // The colour comes out as 0xAARRGGBB.
  PhysicsScript_ParticleGetData(1, 0, id, 8);
  uint32_t argb = 0;
  std::memcpy(&argb, b->GetDataPtr() + 4, 4);
  EXPECT_EQ(argb, 0x7FFF0000u);
  Buffer_Delete(id);
}

// A particle's alpha byte is alpha x 255 truncated to an integer and cut to its low 8 bits.
TEST_F(ParticleScriptTest, AlphaIsTruncatedAndCutToAByte) {
  const struct {
    double alpha;
    uint32_t byte;
  } rows[] = {{0.5, 127u}, {1.0, 255u}, {0.0, 0u}, {2.0, 254u}, {-1.0, 1u}, {1.004, 0u}};
  const int32_t id = Buffer_Create(64, eBuffer_Grow, 1);
  IBuffer* b = Buffer_GetByIndex(id);
  for (const auto& row : rows) {
    SValue r;
    PhysicsScript_ParticleCreate(&r, 0, 10.0f, 20.0f, 0, 0, 0x0000FF, row.alpha, 0);
    b->Seek(0, 0);
    PhysicsScript_ParticleGetData(1, static_cast<int32_t>(r.val), id, 8);
    uint32_t argb = 0;
    std::memcpy(&argb, b->GetDataPtr(), 4);
    EXPECT_EQ(argb >> 24, row.byte) << row.alpha;
  }
  Buffer_Delete(id);
}

}  // namespace
