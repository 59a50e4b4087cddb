// Particle drawing read back from the recording device (quads, order, blend switches, the stops) and
// from real pixels on the GL device; the depth queries room drawing walks.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "runner/Graphics/Graphics_Batch.h"
#include "runner/Graphics/Graphics_RenderState.h"
#include "runner/Image/Image_Bitmap32.h"
#include "runner/Particle/Particle_Draw.h"
#include "runner/Particle/Particle_System.h"
#include "runner/Particle/Particle_Testing.h"
#include "runner/Sprite/Sprite_Main.h"
#include "tests/Particle/Particle_TestSupport.h"
#include "tests/support/DrawTestSupport.h"
#include "tests/support/VectorBlocks.h"

namespace {

using platform::gfx::RecCall;
using platform::gfx::RecOp;

// The device's destination blend state (the cache's 7).
constexpr uint32_t kDestinationBlend = 20;

// One quad's six vertices.
struct Quad {
  SVertexPosColourUV v[6];
  float CentreX() const { return (v[0].x + v[2].x) / 2; }
  float CentreY() const { return (v[0].y + v[2].y) / 2; }
};

class ParticleDrawRecording : public test::DrawRecordingTest {
 protected:
  void SetUp() override {
    test::DrawRecordingTest::SetUp();
    Particle_ResetState();
    Random_SetSeed(1);
    Particle_InitShapeTextures();
    system = ParticleSystem_Create();
    device.ClearLog();
  }
  void TearDown() override {
    Particle_ResetState();
    test::DrawRecordingTest::TearDown();
  }
  static int32_t Type(int32_t shape, bool additive = false) {
    const int32_t t = ParticleType_Create();
    ParticleType_Shape(t, shape);
    ParticleType_Blend(t, additive);
    return t;
  }
  std::vector<Quad> Quads() {
    std::vector<Quad> out;
    for (const auto& draw : Flush()) {
      const auto v = test::DrawVertices<SVertexPosColourUV>(draw);
      for (size_t i = 0; i + 6 <= v.size(); i += 6) {
        Quad q;
        for (int k = 0; k < 6; ++k) q.v[k] = v[i + k];
        out.push_back(q);
      }
    }
    return out;
  }
  // The destination blend factor set before each draw: 2 for additive (ONE), 6 for normal (INVSRCALPHA).
  std::vector<uint32_t> BlendOfEachDraw() {
    GR_Batch_Flush();
    std::vector<uint32_t> out;
    uint32_t blend = RenderStateCache::GetRenderState(7);
    for (const RecCall& c : device.calls) {
      if (c.op == RecOp::SetRenderState && c.a == kDestinationBlend) blend = c.b;
      if (c.op == RecOp::DrawPrimitive) out.push_back(blend);
    }
    device.ClearLog();
    return out;
  }
  int32_t system = -1;
};

TEST_F(ParticleDrawRecording, QuadsAre64PixelsAtSizeOneOnWholePixelCentresWithTheirColourAndAlpha) {
  ASSERT_NE(Particle_ShapeTexture(1), nullptr);
  ASSERT_NE(Particle_ShapeTexture(14), nullptr);
  const int32_t t = Type(1);
  ParticleType_Colour1(t, 0x0000FF);
  ParticleType_Alpha1(t, 0.5f);
  ParticleType_Scale(t, 2.0f, 0.5f);
  ParticleSystem_Position(system, 0.5f, 0.0f);
  Particles_Create(system, 10.7f, -3.7f, t, 1);
  ParticleSystem_Draw(system);
  const std::vector<Quad> quads = Quads();
  ASSERT_EQ(quads.size(), 1u);
  const Quad& q = quads[0];
  // 10.7 + 0.5 truncates to 11, -3.7 toward zero to -3.
  EXPECT_EQ(q.v[0].x, 11.0f - 64.0f);
  EXPECT_EQ(q.v[0].y, -3.0f - 16.0f);
  EXPECT_EQ(q.v[2].x, 11.0f + 64.0f);
  EXPECT_EQ(q.v[2].y, -3.0f + 16.0f);
  EXPECT_EQ(q.v[0].colour, 0x7FFF0000u);
  const float uv[6][2] = {{0, 0}, {1, 0}, {1, 1}, {1, 1}, {0, 1}, {0, 0}};
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(q.v[k].u, uv[k][0]);
    EXPECT_EQ(q.v[k].v, uv[k][1]);
  }
}

TEST_F(ParticleDrawRecording, DrawOrderOldToNewOrNewToOld) {
  const int32_t t = Type(2);
  for (float x : {10.0f, 20.0f, 30.0f}) Particles_Create(system, x, 0, t, 1);
  ParticleSystem_Draw(system);
  std::vector<Quad> quads = Quads();
  ASSERT_EQ(quads.size(), 3u);
  EXPECT_EQ(quads[0].CentreX(), 10.0f);
  EXPECT_EQ(quads[2].CentreX(), 30.0f);
  ParticleSystem_DrawOrder(system, false);
  ParticleSystem_Draw(system);
  quads = Quads();
  ASSERT_EQ(quads.size(), 3u);
  EXPECT_EQ(quads[0].CentreX(), 30.0f);
  EXPECT_EQ(quads[2].CentreX(), 10.0f);
}

TEST_F(ParticleDrawRecording, AnglesBelowAHundredthOfADegreeDrawUnrotated) {
  struct Case {
    float angle;
    bool rotated;
  } cases[] = {{0.005f, false}, {-0.009f, false}, {0.02f, true}, {90.0f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    Particle_ResetState();
    Particle_InitShapeTextures();
    system = ParticleSystem_Create();
    const int32_t t = Type(2);
    ParticleType_Orientation(t, c.angle, c.angle, 0, 0, false);
    ParticleType_Size(t, 0.5f, 0.5f, 0, 0);
    ParticleType_Scale(t, 2.0f, 1.0f);
    Particles_Create(system, 100, 100, t, 1);
    ParticleSystem_Draw(system);
    const std::vector<Quad> quads = Quads();
    ASSERT_EQ(quads.size(), 1u);
    const SVertexPosColourUV& topLeft = quads[0].v[0];
    if (!c.rotated) {
      EXPECT_EQ(topLeft.x, 100.0f - 32.0f);
      EXPECT_EQ(topLeft.y, 100.0f - 16.0f);
    } else {
      EXPECT_FALSE(topLeft.x == 68.0f && topLeft.y == 84.0f);
      // Rotation keeps the corner's distance from the centre.
      EXPECT_NEAR(std::hypot(topLeft.x - 100, topLeft.y - 100), std::hypot(32.0f, 16.0f), 1e-3f);
    }
    if (c.angle == 90.0f) {  // counter-clockwise on screen: the top left corner goes to the bottom left
      EXPECT_NEAR(topLeft.x, 100.0f - 16.0f, 1e-3f);
      EXPECT_NEAR(topLeft.y, 100.0f + 32.0f, 1e-3f);
    }
  }
}

TEST_F(ParticleDrawRecording, BlendSwitchesPerTypeAndEverySystemEndsNormal) {
  const int32_t additive = Type(1, true), normal = Type(1, false);
  Particles_Create(system, 0, 0, additive, 1);
  Particles_Create(system, 5, 0, normal, 1);
  Particles_Create(system, 9, 0, additive, 1);
  ParticleSystem_Draw(system);
  const std::vector<uint32_t> blends = BlendOfEachDraw();
  EXPECT_EQ(blends, (std::vector<uint32_t>{2, 6, 2}));
  EXPECT_EQ(RenderStateCache::GetRenderState(7), 6u);
  // An empty system (and one that does not exist) still leaves normal blending.
  const int32_t empty = ParticleSystem_Create();
  GR_SetBlendMode(1);
  ParticleSystem_Draw(empty);
  EXPECT_EQ(RenderStateCache::GetRenderState(7), 6u);
  // Texture interpolation is put back as it was.
  GR_SetTextureInterpolation(true);
  ParticleSystem_Draw(system);
  EXPECT_TRUE(GR_GetTextureInterpolation());
  GR_SetTextureInterpolation(false);
}

TEST_F(ParticleDrawRecording, ALifelessParticleStopsItsSystemAndADestroyedTypeIsSkipped) {
  const int32_t live = Type(2), lifeless = Type(2), doomed = Type(2);
  ParticleType_Life(lifeless, 0, 0);
  Particles_Create(system, 10, 0, live, 1);
  Particles_Create(system, 20, 0, doomed, 1);
  Particles_Create(system, 30, 0, live, 1);
  Particles_Create(system, 40, 0, lifeless, 1);
  Particles_Create(system, 50, 0, live, 1);
  ParticleType_Destroy(doomed);
  ParticleSystem_Draw(system);
  std::vector<Quad> quads = Quads();
  ASSERT_EQ(quads.size(), 2u);
  EXPECT_EQ(quads[0].CentreX(), 10.0f);
  EXPECT_EQ(quads[1].CentreX(), 30.0f);
  // A shape outside 0..13 stops the system as well.
  ParticleType_Shape(live, 14);
  ParticleSystem_Draw(system);
  EXPECT_TRUE(Quads().empty());
}

TEST_F(ParticleDrawRecording, SpriteParticlesKeepTheirFractionAndPickTheirFrame) {
  auto* sprite = new CSprite();
  CBitmap32 strip = CBitmap32::CreateFilled(8, 4, 0xFFFFFFFF);  // two 4 x 4 frames
  ASSERT_TRUE(sprite->LoadStrip(strip, 2, false, false, false, true, 0, 0, true));
  const int32_t index = Sprite_Add(sprite, "spr_particle");
  const int32_t t = Type(1);
  ParticleType_Sprite(t, index, false, false, false);
  Particles_Create(system, 10.7f, 5.25f, t, 1);
  ParticleSystem_Draw(system);
  const auto draws = Flush();
  ASSERT_EQ(draws.size(), 1u);
  const auto v = test::DrawVertices<SVertexPosColourUV>(draws[0]);
  ASSERT_EQ(v.size(), 6u);
  float left = v[0].x, top = v[0].y;
  for (const auto& vertex : v) left = std::min(left, vertex.x), top = std::min(top, vertex.y);
  EXPECT_NEAR(left, 10.7f, 1e-4f);
  EXPECT_NEAR(top, 5.25f, 1e-4f);
  // A sprite without frames stops the system.
  sprite->frames = 0;
  ParticleSystem_Draw(system);
  EXPECT_TRUE(Flush().empty());
  Sprite_Delete(index);
}

// A vector sprite has no texture page frames: its particles go through the vector renderer as any scaled
// draw of it does.
TEST_F(ParticleDrawRecording, VectorSpriteParticlesDrawThroughTheVectorRenderer) {
  const std::vector<uint8_t> bytes = test::VectorBlock("fills.qvs");
  auto* sprite = new CSprite();
  ASSERT_TRUE(sprite->ParseVectorData(bytes.data(), bytes.size(), 0, 0, false));
  const int32_t index = Sprite_Add(sprite, "spr_vector");
  const int32_t t = Type(1);
  ParticleType_Sprite(t, index, false, false, false);
  Particles_Create(system, 10.0f, 5.0f, t, 1);
  ParticleSystem_Draw(system);
  EXPECT_FALSE(Flush().empty());
  Sprite_Delete(index);
}

TEST_F(ParticleDrawRecording, DepthWalkAnswersAndDrawsEverySystemWithinAHundredth) {
  ParticleSystem_AutomaticDraw(system, false);
  EXPECT_EQ(ParticleSystem_MaxDrawDepth(), kParticleNoDepth);
  ParticleSystem_AutomaticDraw(system, true);
  const int32_t t = Type(2);
  ParticleSystem_Depth(system, 5.0f);
  const int32_t near = ParticleSystem_Create(), hidden = ParticleSystem_Create(), low = ParticleSystem_Create();
  ParticleSystem_Depth(near, 5.005f);
  ParticleSystem_Depth(hidden, 50.0f);
  ParticleSystem_AutomaticDraw(hidden, false);
  ParticleSystem_Depth(low, -3.0f);
  for (int32_t s : {system, near, hidden, low}) Particles_Create(s, 0, 0, t, 1);
  EXPECT_FLOAT_EQ(ParticleSystem_MaxDrawDepth(), 5.005f);
  EXPECT_FLOAT_EQ(ParticleSystem_NextDrawDepth(5.005f), 5.0f);
  EXPECT_FLOAT_EQ(ParticleSystem_NextDrawDepth(5.0f), -3.0f);
  EXPECT_EQ(ParticleSystem_NextDrawDepth(-3.0f), kParticleNoDepth);
  // Both systems near 5 are drawn at each of the two depths the walk visits.
  ParticleSystem_DrawAtDepth(5.005f);
  EXPECT_EQ(Quads().size(), 2u);
  ParticleSystem_DrawAtDepth(5.0f);
  EXPECT_EQ(Quads().size(), 2u);
  ParticleSystem_DrawAtDepth(50.0f);
  EXPECT_TRUE(Quads().empty());
}

class ParticlePixels : public test::DrawPixelTest {
 protected:
  void SetUp() override {
    test::DrawPixelTest::SetUp();
    Particle_ResetState();
    Particle_InitShapeTextures();
  }
  void TearDown() override {
    Particle_ResetState();
    test::DrawPixelTest::TearDown();
  }
};

TEST_F(ParticlePixels, ADiskShowsItsColourAtItsCentreAndNothingOutsideItsQuad) {
  const int32_t system = ParticleSystem_Create(), t = ParticleType_Create();
  ParticleType_Shape(t, 1);
  ParticleType_Size(t, 0.25f, 0.25f, 0, 0);  // a 16 x 16 quad
  ParticleType_Colour1(t, 0x00FF00);
  Particles_Create(system, 32, 24, t, 1);
  ParticleSystem_Draw(system);
  const auto p = Pixels();
  EXPECT_EQ(At(p, 32, 24), 0xFF00FF00u);
  EXPECT_EQ(At(p, 30, 22), 0xFF00FF00u);
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 64; ++x) {
      if (x >= 24 && x < 40 && y >= 16 && y < 32) continue;
      ASSERT_EQ(At(p, x, y) & 0xFFFFFF, 0u) << x << "," << y << "\n" << Picture(p, 0, 0, 64, 48);
    }
  }
  // The disk's corners are transparent.
  EXPECT_EQ(At(p, 24, 16) & 0xFFFFFF, 0u);
}

TEST_F(ParticlePixels, OverlappingAdditiveParticlesAdd) {
  const int32_t system = ParticleSystem_Create(), t = ParticleType_Create();
  ParticleType_Shape(t, 1);
  ParticleType_Size(t, 0.25f, 0.25f, 0, 0);
  ParticleType_Colour1(t, 0x000050);  // red 80
  ParticleType_Blend(t, true);
  Particles_Create(system, 20, 24, t, 1);
  Particles_Create(system, 26, 24, t, 1);
  ParticleSystem_Draw(system);
  const auto p = Pixels();
  const auto red = [&](int x, int y) { return static_cast<int>((At(p, x, y) >> 16) & 0xFF); };
  EXPECT_NEAR(red(17, 24), 80, 1);   // one particle only
  EXPECT_NEAR(red(23, 24), 160, 1);  // both
  EXPECT_NEAR(red(29, 24), 80, 1);
}

}  // namespace
