// 3-D drawing on the GL device offscreen: lighting and fog read back as pixels and compared with the
// colours worked out by hand, and a small textured scene drawn twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "runner/Graphics/Graphics_3D.h"
#include "runner/Graphics/Graphics_Draw.h"
#include "runner/Graphics/Graphics_Lights.h"
#include "runner/Graphics/Graphics_Matrix.h"
#include "runner/Graphics/Graphics_Model.h"
#include "runner/Graphics/Graphics_RenderState.h"
#include "runner/Graphics/Graphics_Testing.h"
#include "runner/Graphics/Graphics_Texture.h"
#include "tests/support/GlTestContext.h"
#include "tests/support/GraphicsFixture.h"

using namespace platform::gfx;

namespace {

constexpr int kW = static_cast<int>(test::kGlTestWidth), kH = static_cast<int>(test::kGlTestHeight);

struct Rgb {
  double r, g, b;
};

class D3DGl : public ::testing::Test {
 protected:
  void SetUp() override {
    device = test::GlTest_Device();
    ASSERT_NE(device, nullptr) << "no OpenGL 3.3 core context: " << test::GlTest_Context().error;
    test::Graphics_Begin(device, kW, kH);
    GraphicsDraw_ResetState();
    D3D_SetMode3D(true);
    GR_TransformSetIdentity();
    // From the origin down +z, y up the screen, 90 degrees across the height.
    const float from[3] = {0, 0, 0}, to[3] = {0, 0, 1}, up[3] = {0, 1, 0};
    D3D_SetProjectionExt(from, to, up, 90, static_cast<float>(kW) / kH, 1, 1000);
    Draw_Clear(0);
  }
  void TearDown() override {
    GR_SetLighting(false);
    GR_SetFog(false, 0, 0, 0);
    for (int i = 0; i < kLightCount; ++i) GR_EnableLight(i, false);
    D3D_SetMode3D(false);
    test::Graphics_End();
  }
  uint32_t Centre() {
    GR_Batch_Flush();
    return test::GlTest_Pixel(device, kW / 2, kH / 2);
  }
  static void ExpectColour(uint32_t argb, Rgb want, double tolerance = 2.0) {
    EXPECT_NEAR((argb >> 16) & 0xFF, want.r, tolerance) << std::hex << argb;
    EXPECT_NEAR((argb >> 8) & 0xFF, want.g, tolerance) << std::hex << argb;
    EXPECT_NEAR(argb & 0xFF, want.b, tolerance) << std::hex << argb;
  }
  // A block whose near face (normal -z) sits at z = 10 across the middle of the view.
  void NearFaceBlock() { GR_DrawBlock(-40, -40, 10, 40, 40, 30, -1, 1, 1); }

  IDevice* device = nullptr;
};

TEST_F(D3DGl, LitBlockFaceIsAmbientPlusDiffuseTimesNDotL) {
  Draw_SetColour(0xFFFFFF);
  GR_SetLighting(true);
  GR_SetAmbientLight(0x202020);
  const uint32_t light = 0x3264C8;  // red 200, green 100, blue 50
  struct Case {
    const char* label;
    float dx, dy, dz;
    double nDotL;
  } cases[] = {
      {"head on", 0, 0, 1, 1.0},
      {"at 60 degrees", 0, -0.8660254f, 0.5f, 0.5},
      {"from behind", 0, 0, -1, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Draw_Clear(0);
    GR_DefineDirectionalLight(0, c.dx, c.dy, c.dz, light);
    GR_EnableLight(0, true);
    NearFaceBlock();
    ExpectColour(Centre(), Rgb{32 + 200 * c.nDotL, 32 + 100 * c.nDotL, 32 + 50 * c.nDotL});
  }
  // Light off: ambient alone.
  Draw_Clear(0);
  GR_EnableLight(0, false);
  NearFaceBlock();
  ExpectColour(Centre(), Rgb{32, 32, 32});
}

TEST_F(D3DGl, EveryLightingFogAndShadingVariantDraws) {
  Draw_SetColour(0xFFFFFF);
  GR_SetAmbientLight(0x808080);
  for (bool lighting : {false, true}) {
    for (bool smooth : {true, false}) {
      for (int fog : {0, 1, 2}) {
        SCOPED_TRACE(testing::Message() << "lighting " << lighting << " smooth " << smooth << " fog " << fog);
        Draw_Clear(0);
        GR_SetLighting(lighting);
        GR_SetShading(smooth);
        GR_SetFog(fog != 0, 0, 0, 10000);  // 0.1% fog at depth 10
        GR_Batch_Flush();
        if (fog == 2) device->SetRenderState(RS_FOGTABLEMODE, FOG_NONE);  // per-vertex fog
        NearFaceBlock();
        const double level = lighting ? 128 : 255;
        ExpectColour(Centre(), Rgb{level, level, level}, 3.0);
      }
    }
  }
  GR_SetShading(true);
}

TEST_F(D3DGl, PointLightIsAttenuatedAndLitPerVertex) {
  Draw_SetColour(0xFFFFFF);
  GR_SetLighting(true);
  GR_SetAmbientLight(0x202020);
  GR_DefinePointLight(1, 0, 0, -10, 100, 0x3264C8);
  GR_EnableLight(1, true);
  NearFaceBlock();
  // The face is lit at its corners (40, 40, 10) away from the light by sqrt(40^2 + 40^2 + 20^2) = 60:
  // attenuation 1 / (1 + 60 / 100) and N.L = 20 / 60; the centre lies on the edge between two corners.
  const double k = (1.0 / 1.6) * (20.0 / 60.0);
  ExpectColour(Centre(), Rgb{32 + 200 * k, 32 + 100 * k, 32 + 50 * k});
  // Out of range: no light.
  Draw_Clear(0);
  GR_DefinePointLight(1, 0, 0, -10, 30, 0x3264C8);
  NearFaceBlock();
  ExpectColour(Centre(), Rgb{32, 32, 32});
}

TEST_F(D3DGl, FoggedFloorsFadeLinearlyWithEyeDepth) {
  Draw_SetColour(0x0000FF);           // red surface
  GR_SetFog(true, 0xFF0000, 0, 100);  // blue fog from 0 to 100
  for (float z : {50.0f, 75.0f, 10.0f}) {
    SCOPED_TRACE(z);
    Draw_Clear(0);
    // A floor from z1 to z2 with equal depths: a plane facing the eye at that depth.
    GR_DrawFloor(-200, -200, z, 200, 200, z, -1, 1, 1);
    const double f = (100 - z) / 100;
    ExpectColour(Centre(), Rgb{255 * f, 0, 255 * (1 - f)});
  }
}

TEST_F(D3DGl, OrthographicFogUsesTheDeviceDepth) {
  // The eye sits 16000 in front of z = 0 with planes 1 and 32000: the plane lies half way.
  D3D_SetProjectionOrtho(0, 0, static_cast<float>(kW), static_cast<float>(kH), 0);
  Draw_SetColour(0x0000FF);
  GR_SetFog(true, 0xFF0000, 8000, 24000);
  GR_DrawFloor(-10, -10, 0, 100, 100, 0, -1, 1, 1);
  ExpectColour(Centre(), Rgb{127.5, 0, 127.5});
}

TEST_F(D3DGl, DeviceFogModesMatchTheirFormulas) {
  Draw_SetColour(0x0000FF);
  GR_SetFog(true, 0xFF0000, 0, 100);
  GR_Batch_Flush();
  struct Case {
    const char* label;
    uint32_t table, vertex;
    double f;
  } cases[] = {
      {"table exp", FOG_EXP, FOG_LINEAR, std::exp(-0.02 * 50)},
      {"table exp2", FOG_EXP2, FOG_LINEAR, std::exp(-(0.02 * 50) * (0.02 * 50))},
      {"vertex linear", FOG_NONE, FOG_LINEAR, 0.5},
      {"vertex exp", FOG_NONE, FOG_EXP, std::exp(-0.02 * 50)},
  };
  const float density = 0.02f;
  uint32_t bits;
  std::memcpy(&bits, &density, 4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Draw_Clear(0);
    GR_Batch_Flush();
    device->SetRenderState(RS_FOGTABLEMODE, c.table);
    device->SetRenderState(RS_FOGVERTEXMODE, c.vertex);
    device->SetRenderState(RS_FOGDENSITY, bits);
    GR_DrawFloor(-200, -200, 50, 200, 200, 50, -1, 1, 1);
    ExpectColour(Centre(), Rgb{255 * c.f, 0, 255 * (1 - c.f)});
  }
}

// Floor, walls and a few shapes with a checker texture, as a level of the game draws them.
std::vector<uint32_t> DrawScene(IDevice* device, int32_t texture) {
  Draw_Clear(0x404040);
  GR_SetCulling(true);
  const float from[3] = {0, -60, 20}, to[3] = {0, 0, 10}, up[3] = {0, 0, 1};
  D3D_SetProjectionExt(from, to, up, 60, static_cast<float>(kW) / kH, 1, 2000);
  Draw_SetColour(0xFFFFFF);
  GR_DrawFloor(-100, 100, 0, 100, -100, 0, texture, 8, 8);  // wound to face the eye above it
  GR_DrawWall(-100, 100, 0, 100, 100, 40, texture, 4, 2);
  GR_DrawWall(-100, -100, 0, -100, 100, 40, texture, 4, 2);
  Draw_SetColour(0x30C0FF);
  GR_DrawBlock(-30, 0, 0, -10, 20, 20, texture, 1, 1);
  GR_DrawCylinder(10, 0, 0, 30, 20, 30, texture, 2, 1, true, 24);
  GR_TransformSetTranslation(0, 30, 10);
  GR_DrawEllipsoid(-5, -5, -5, 5, 5, 5, -1, 1, 1, 16);
  GR_TransformSetIdentity();
  GR_SetCulling(false);
  GR_Batch_Flush();
  return test::GlTest_Read(device, 0, 0, kW, kH);
}

TEST_F(D3DGl, TexturedSceneRendersIdenticallyTwice) {
  std::vector<uint32_t> checker(16 * 16);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) checker[y * 16 + x] = ((x / 4 + y / 4) % 2) != 0 ? 0xFFFFFFFFu : 0xFF2060A0u;
  }
  const int32_t texture = Texture_CreateFromPixels(16, 16, checker.data(), 16 * 16 * 4);
  ASSERT_GE(texture, 0);
  const std::vector<uint32_t> first = DrawScene(device, texture);
  const std::vector<uint32_t> second = DrawScene(device, texture);
  EXPECT_EQ(first, second);
  // Something of every part shows: the clear colour is not all there is, and the floor is textured.
  size_t cleared = 0, distinct = 0;
  std::vector<uint32_t> seen;
  for (uint32_t p : first) {
    cleared += p == 0xFF404040u;
    if (std::find(seen.begin(), seen.end(), p) == seen.end()) seen.push_back(p), ++distinct;
  }
  EXPECT_LT(cleared, first.size() / 2);
  EXPECT_GE(distinct, 5u);  // clear, the two floor colours, the two tinted ones
}

// A shape repeats its texture though repeat is off, and what is drawn after it clamps again: a
// floor facing the eye with its texture twice across, left half red and right half blue, point
// sampled, and below it the same corners drawn vertex by vertex just after the floor.
TEST_F(D3DGl, ShapesRepeatTheirTextureAndTheNextDrawClamps) {
  std::vector<uint32_t> halves(16 * 16);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) halves[y * 16 + x] = x < 8 ? 0xFFFF0000u : 0xFF0000FFu;
  }
  const int32_t texture = Texture_CreateFromPixels(16, 16, halves.data(), 16 * 16 * 4);
  ASSERT_GE(texture, 0);
  GR_SetTextureInterpolation(false);
  GR_SetTextureRepeat(false);
  Draw_SetColour(0xFFFFFF);
  GR_DrawFloor(-40, 5, 50, 40, 25, 50, texture, 2, 1);
  GR_Primitive3DBegin(pr_trianglefan, texture);
  Graphics_Vertex3DTexture(-40, -25, 50, 0, 0);
  Graphics_Vertex3DTexture(-40, -5, 50, 0, 1);
  Graphics_Vertex3DTexture(40, -5, 50, 2, 1);
  Graphics_Vertex3DTexture(40, -25, 50, 2, 0);
  GR_Primitive3DEmit();
  GR_Batch_Flush();
  EXPECT_FALSE(GR_GetTextureRepeat());
  // At depth 50 a unit is 0.48 pixels, from the middle of the view; y runs up the screen.
  auto colours = [&](float y) {
    std::string seen;
    for (float x : {-30.0f, -10.0f, 10.0f, 30.0f}) {
      const uint32_t p =
          test::GlTest_Pixel(device, static_cast<int>(kW / 2 + 0.48f * x), static_cast<int>(kH / 2 - 0.48f * y));
      const uint32_t red = (p >> 16) & 0xFF, blue = p & 0xFF;
      seen += red > 200 && blue < 50 ? 'R' : blue > 200 && red < 50 ? 'B' : '?';
    }
    return seen;
  };
  EXPECT_EQ(colours(15), "RBRB");
  EXPECT_EQ(colours(-15), "RBBB");
}

// The round shapes give the pixels of the strips and fans their vertices are given by, built here
// vertex by vertex and drawn lit, textured and with repeat on.
TEST_F(D3DGl, RoundShapesDrawTheSamePixelsAsTheirStripsAndFans) {
  std::vector<uint32_t> gradient(16 * 16);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) gradient[y * 16 + x] = 0xFF000000u | (x * 0x0F0000u) | (y * 0x000F00u) | 0x80u;
  }
  const int32_t texture = Texture_CreateFromPixels(16, 16, gradient.data(), 16 * 16 * 4);
  ASSERT_GE(texture, 0);
  GR_SetTextureInterpolation(true);
  GR_SetLighting(true);
  GR_SetAmbientLight(0x303030);
  GR_DefineDirectionalLight(0, 0.3f, -0.5f, 0.8f, 0xC8A064);
  GR_EnableLight(0, true);
  Draw_SetColour(0xE0F0FF);
  const int steps = 9;
  const float h = 2, v = 3;
  GR_DrawCylinder(-40, -20, 40, -5, 15, 75, texture, h, v, true, steps);
  GR_DrawEllipsoid(0, -25, 35, 40, 20, 80, texture, h, v, steps);
  GR_Batch_Flush();
  const std::vector<uint32_t> shapes = test::GlTest_Read(device, 0, 0, kW, kH);

  Draw_Clear(0);
  GR_SetTextureRepeat(true);
  const double pi2 = 6.283185307179586;
  auto cosAt = [&](int i) { return static_cast<float>(std::cos(pi2 * i / steps)); };
  auto sinAt = [&](int i) { return static_cast<float>(std::sin(pi2 * i / steps)); };
  {  // the cylinder: top fan, side strip, bottom fan
    const float x1 = -40, y1 = -20, z1 = 40, x2 = -5, y2 = 15, z2 = 75;
    const float cx = (x1 + x2) / 2, cy = (y1 + y2) / 2, rx = (x2 - x1) / 2, ry = (y2 - y1) / 2;
    GR_Primitive3DBegin(pr_trianglefan, texture);
    Graphics_Vertex3DNormalTexture(cx, cy, z2, 0, 0, 1, 0, v);
    for (int i = 0; i <= steps; ++i)
      Graphics_Vertex3DNormalTexture(cx + cosAt(i) * rx, cy + sinAt(i) * ry, z2, 0, 0, 1, 0, v);
    GR_Primitive3DEmit();
    GR_Primitive3DBegin(pr_trianglestrip, texture);
    for (int i = 0; i <= steps; ++i) {
      const float u = static_cast<float>(i) * h / static_cast<float>(steps);
      Graphics_Vertex3DNormalTexture(cx + cosAt(i) * rx, cy + sinAt(i) * ry, z2, cosAt(i), sinAt(i), 0, u, v);
      Graphics_Vertex3DNormalTexture(cx + cosAt(i) * rx, cy + sinAt(i) * ry, z1, cosAt(i), sinAt(i), 0, u, 0);
    }
    GR_Primitive3DEmit();
    GR_Primitive3DBegin(pr_trianglefan, texture);
    Graphics_Vertex3DNormalTexture(cx, cy, z1, 0, 0, -1, 0, 0);
    for (int i = steps; i >= 0; --i)
      Graphics_Vertex3DNormalTexture(cx + cosAt(i) * rx, cy + sinAt(i) * ry, z1, 0, 0, -1, 0, 0);
    GR_Primitive3DEmit();
  }
  {  // the ellipsoid: a strip per ring
    const float x1 = 0, y1 = -25, z1 = 35, x2 = 40, y2 = 20, z2 = 80;
    const float cx = (x1 + x2) / 2, cy = (y1 + y2) / 2, rx = (x2 - x1) / 2, ry = (y2 - y1) / 2;
    const float rz = (z2 - z1) / 2, cz = (z1 + z2) / 2;
    const int rings = (steps + 1) / 2;
    for (int i = 0; i < rings; ++i) {
      const double p = i * (pi2 / 2) / rings, q = (i + 1) * (pi2 / 2) / rings;
      const float sp = static_cast<float>(std::sin(p)), cp = static_cast<float>(std::cos(p));
      const float sq = static_cast<float>(std::sin(q)), cq = static_cast<float>(std::cos(q));
      const float vp = static_cast<float>(i) * v / static_cast<float>(rings);
      const float vq = static_cast<float>(i + 1) * v / static_cast<float>(rings);
      GR_Primitive3DBegin(pr_trianglestrip, texture);
      for (int j = 0; j <= steps; ++j) {
        const float ca = cosAt(j), sa = sinAt(j), u = static_cast<float>(j) * h / static_cast<float>(steps);
        Graphics_Vertex3DNormalTexture(cx + ca * sp * rx, cy + sa * sp * ry, cz + cp * rz, ca * sp, sa * sp, cp, u, vp);
        Graphics_Vertex3DNormalTexture(cx + ca * sq * rx, cy + sa * sq * ry, cz + cq * rz, ca * sq, sa * sq, cq, u, vq);
      }
      GR_Primitive3DEmit();
    }
  }
  GR_Batch_Flush();
  GR_SetTextureRepeat(false);
  const std::vector<uint32_t> pieces = test::GlTest_Read(device, 0, 0, kW, kH);
  size_t differing = 0;
  for (size_t i = 0; i < shapes.size(); ++i) differing += shapes[i] != pieces[i];
  EXPECT_EQ(differing, 0u);
  size_t drawn = 0;
  for (uint32_t p : shapes) drawn += (p & 0xFFFFFFu) != 0;
  EXPECT_GT(drawn, shapes.size() / 8);
}

TEST_F(D3DGl, ModelReplayDrawsTheSamePixelsAsTheShapes) {
  Draw_SetColour(0x4080FF);
  GR_DrawBlock(-30, -20, 40, 0, 10, 60, -1, 1, 1);
  GR_DrawCylinder(5, -20, 40, 30, 10, 70, -1, 1, 1, true, 12);
  GR_Batch_Flush();
  const std::vector<uint32_t> direct = test::GlTest_Read(device, 0, 0, kW, kH);

  const int32_t model = Model3D_Create();
  const float block[10] = {-30, -20, 40, 0, 10, 60, 1, 1, 0, 0};
  const float cylinder[10] = {5, -20, 40, 30, 10, 70, 1, 1, 1, 12};
  Model3D_AddCommand(model, MODEL_BLOCK, block);
  Model3D_AddCommand(model, MODEL_CYLINDER, cylinder);
  for (int pass = 0; pass < 2; ++pass) {  // recorded, then replayed from its buffers
    SCOPED_TRACE(pass);
    Draw_Clear(0);
    Model3D_Draw(model, 0, 0, 0, -1);
    GR_Batch_Flush();
    EXPECT_EQ(test::GlTest_Read(device, 0, 0, kW, kH), direct);
  }
  // Drawn 10 along x: the picture moves with it.
  Draw_Clear(0);
  Model3D_Draw(model, 10, 0, 0, -1);
  GR_Batch_Flush();
  EXPECT_NE(test::GlTest_Read(device, 0, 0, kW, kH), direct);
  GraphicsModel3D_FreeAll();
}

}  // namespace
