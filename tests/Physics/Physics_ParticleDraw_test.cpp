// Particle quads on the recording device: selection, corners, colours and the transformed form.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "runner/Image/Image_Bitmap32.h"
#include "runner/Physics/Physics_ParticleDraw.h"
#include "runner/Physics/Physics_Particles.h"
#include "runner/Sprite/Sprite_Main.h"
#include "tests/support/DrawTestSupport.h"

namespace {

struct Vertex {
  float x, y;
  uint32_t colour;
  float u, v;
};

class ParticleDraw : public test::DrawRecordingTest {
 protected:
  void SetUp() override {
    DrawRecordingTest::SetUp();
    auto* sprite = new CSprite();
    // Two 4 x 4 frames, origin (1, 2).
    ASSERT_TRUE(
        sprite->LoadStrip(CBitmap32::CreateFilled(8, 4, 0xFFFFFFFFu), 2, false, false, false, true, 1, 2, true));
    m_sprite = Sprite_Add(sprite, "spr_particle");
    // Red, half alpha, flags 0, category 3 at (2 m, 3 m); green, flags 4, category 5 at (5 m, 1 m).
    particles.CreateParticle(0, b2Vec2(2.0f, 3.0f), b2Vec2(0, 0), 0x800000FFu, 3);
    particles.CreateParticle(4, b2Vec2(5.0f, 1.0f), b2Vec2(0, 0), 0xFF00FF00u, 5);
  }
  void TearDown() override {
    Sprite_FreeAll();
    DrawRecordingTest::TearDown();
  }
  std::vector<Vertex> Vertices() {
    std::vector<Vertex> out;
    for (const auto& draw : Flush()) {
      for (size_t at = 0; at + 24 <= draw.vertices.size(); at += draw.stride) {
        Vertex v;
        std::memcpy(&v.x, draw.vertices.data() + at, 4);
        std::memcpy(&v.y, draw.vertices.data() + at + 4, 4);
        std::memcpy(&v.colour, draw.vertices.data() + at + 12, 4);
        std::memcpy(&v.u, draw.vertices.data() + at + 16, 4);
        std::memcpy(&v.v, draw.vertices.data() + at + 20, 4);
        out.push_back(v);
      }
    }
    return out;
  }
  CPhysicsParticles particles;
  int32_t m_sprite = -1;
};

TEST_F(ParticleDraw, SelectionByMaskAndCategory) {
  struct Case {
    uint32_t mask;
    int32_t category;
    size_t quads;
  };
  for (const Case c : {Case{0, 0, 1}, Case{4, 0, 2}, Case{4, 5, 1}, Case{8, 3, 1}, Case{8, 7, 0}}) {
    PhysicsParticles_Draw(particles, 0.1f, c.mask, c.category, m_sprite, 0, nullptr);
    EXPECT_EQ(Vertices().size(), c.quads * 6) << c.mask << " " << c.category;
  }
  // No sprite, nothing drawn.
  PhysicsParticles_Draw(particles, 0.1f, 4, 0, m_sprite + 1, 0, nullptr);
  EXPECT_TRUE(Vertices().empty());
}

TEST_F(ParticleDraw, CornersAndColoursOfThePlainForm) {
  // Sub-image 3 of two frames wraps to frame 1.
  PhysicsParticles_Draw(particles, 0.1f, 0, 3, m_sprite, 3, nullptr);
  const std::vector<Vertex> v = Vertices();
  ASSERT_EQ(v.size(), 6u);
  const float xs[6] = {19, 23, 23, 23, 19, 19}, ys[6] = {28, 28, 32, 32, 32, 28};
  for (int i = 0; i < 6; ++i) {
    EXPECT_FLOAT_EQ(v[i].x, xs[i]) << i;
    EXPECT_FLOAT_EQ(v[i].y, ys[i]) << i;
    EXPECT_EQ(v[i].colour, 0x80FF0000u) << i;
  }
  EXPECT_FLOAT_EQ(v[0].u, 0.0f);
  EXPECT_FLOAT_EQ(v[2].u, 1.0f);
}

TEST_F(ParticleDraw, TheTransformedFormScalesTurnsAndColoursAll) {
  SParticleDrawExt ext{2.0f, 3.0f, 0.0f, 0x0000FF, 0.5};
  PhysicsParticles_Draw(particles, 0.1f, 0, 3, m_sprite, 0, &ext);
  std::vector<Vertex> v = Vertices();
  ASSERT_EQ(v.size(), 6u);
  EXPECT_FLOAT_EQ(v[0].x, 20.0f - 2.0f);
  EXPECT_FLOAT_EQ(v[0].y, 30.0f - 6.0f);
  EXPECT_FLOAT_EQ(v[2].x, 20.0f - 2.0f + 8.0f);
  EXPECT_FLOAT_EQ(v[2].y, 30.0f - 6.0f + 12.0f);
  EXPECT_EQ(v[0].colour, 0x7FFF0000u);
  // A quarter turn: the offset (dx, dy) goes to (dy, -dx), counter-clockwise on the screen.
  ext = SParticleDrawExt{1.0f, 1.0f, 1.5707964f, 0xFFFFFF, 1.0};
  PhysicsParticles_Draw(particles, 0.1f, 0, 3, m_sprite, 0, &ext);
  v = Vertices();
  ASSERT_EQ(v.size(), 6u);
  EXPECT_NEAR(v[0].x, 20.0f - 2.0f, 1e-4f);
  EXPECT_NEAR(v[0].y, 30.0f + 1.0f, 1e-4f);
  EXPECT_EQ(v[0].colour, 0xFFFFFFFFu);
}

}  // namespace
