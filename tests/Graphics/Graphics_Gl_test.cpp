// The graphics module on the GL device: what reaches real pixels.
#include <gtest/gtest.h>

#include "tests/support/GlTestContext.h"
#include "tests/support/GraphicsFixture.h"

namespace {

constexpr int32_t kW = static_cast<int32_t>(test::kGlTestWidth), kH = static_cast<int32_t>(test::kGlTestHeight);

class GraphicsGl : public ::testing::Test {
 protected:
  void SetUp() override {
    device = test::GlTest_Device();
    ASSERT_NE(device, nullptr) << "no OpenGL 3.3 core context: " << test::GlTest_Context().error;
    test::Graphics_Begin(device, kW, kH);
  }
  void TearDown() override { test::Graphics_End(); }

  // A rectangle in room coordinates through the batch, as the 2-D drawing code writes one.
  void Rect(float x0, float y0, float x1, float y1, uint32_t argb) {
    auto* v = static_cast<SVertexPosColour*>(GR_Batch_Reserve(pr_trianglelist, nullptr, 16, 6));
    const float corners[6][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x1, y1}, {x0, y1}, {x0, y0}};
    for (int i = 0; i < 6; ++i) v[i] = SVertexPosColour{corners[i][0], corners[i][1], 0, argb};
  }
  std::vector<uint32_t> Frame() {
    GR_Batch_Flush();
    return test::GlTest_Read(device, 0, 0, kW, kH);
  }
  gfx::IDevice* device = nullptr;
};

TEST_F(GraphicsGl, RectanglesCoverExactlyTheirPixels) {
  GR_D3D_Clear(0x000000, 1.0f, 0, 7);
  Rect(2, 3, 5, 4, 0xFFFFFFFFu);
  Rect(10, 10, 11, 11, 0xFF00FF00u);
  const auto pixels = Frame();
  for (int32_t y = 0; y < kH; ++y) {
    for (int32_t x = 0; x < kW; ++x) {
      uint32_t expected = 0x00000000u;
      if (y == 3 && x >= 2 && x < 5) expected = 0xFFFFFFFFu;
      if (x == 10 && y == 10) expected = 0xFF00FF00u;
      ASSERT_EQ(pixels[y * kW + x], expected) << x << "," << y;
    }
  }
}

TEST_F(GraphicsGl, ManualClearGivesTheSamePixels) {
  GR_SetViewport(4, 6, 20, 10);
  GR_D3D_Clear(0x4080C0, 1.0f, 0, 7);  // 0xBBGGRR
  const auto normal = Frame();
  EXPECT_EQ(normal[7 * kW + 5], 0x00C08040u);
  EXPECT_EQ(normal[0], 0x00000000u);  // outside the viewport: untouched since the first clear
  GR_SetViewport(0, 0, kW, kH);
  GR_D3D_Clear(0, 1.0f, 0, 7);
  Graphics_SetManualClear(true);
  GR_SetViewport(4, 6, 20, 10);
  GR_D3D_Clear(0x4080C0, 1.0f, 0, 7);
  EXPECT_EQ(Frame(), normal);
}

TEST_F(GraphicsGl, ClearsOfTwoPortsTouchOnlyThosePorts) {
  GR_D3D_Clear(0x0000FF, 1.0f, 0, 7);
  GR_SetViewport(0, 0, 16, 16);
  GR_D3D_Clear(0x00FF00, 1.0f, 0, 7);
  GR_SetViewport(32, 16, 16, 16);
  GR_D3D_Clear(0xFF0000, 1.0f, 0, 7);
  const auto pixels = Frame();
  EXPECT_EQ(pixels[5 * kW + 5], 0x0000FF00u);
  EXPECT_EQ(pixels[20 * kW + 40], 0x000000FFu);
  EXPECT_EQ(pixels[20 * kW + 5], 0x00FF0000u);
  EXPECT_EQ(pixels[5 * kW + 40], 0x00FF0000u);
}

TEST_F(GraphicsGl, TextureFromPixelsDrawsThroughTheBatch) {
  const uint32_t texels[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
  const int32_t id = Texture_CreateFromPixels(2, 2, texels, sizeof texels);
  GR_SetTextureInterpolation(false);
  GR_D3D_Clear(0, 1.0f, 0, 7);
  auto* v = static_cast<SVertexPosColourUV*>(GR_Batch_Reserve(pr_trianglelist, Texture_GetDeviceTexture(id), 24, 6));
  const float c[6][4] = {{8, 8, 0, 0}, {10, 8, 1, 0}, {10, 10, 1, 1}, {10, 10, 1, 1}, {8, 10, 0, 1}, {8, 8, 0, 0}};
  for (int i = 0; i < 6; ++i) v[i] = SVertexPosColourUV{c[i][0], c[i][1], 0, 0xFFFFFFFFu, c[i][2], c[i][3]};
  const auto pixels = Frame();
  EXPECT_EQ(pixels[8 * kW + 8], texels[0]);
  EXPECT_EQ(pixels[8 * kW + 9], texels[1]);
  EXPECT_EQ(pixels[9 * kW + 8], texels[2]);
  EXPECT_EQ(pixels[9 * kW + 9], texels[3]);
  EXPECT_EQ(GR_GetScreenPixel(9, 8), 0xFF00FF00);  // BGR with the alpha byte on top
}

TEST_F(GraphicsGl, RenderTargetTextureIsDrawnIntoThenSampled) {
  const int32_t id = Texture_Create(16, 16, true);
  DeviceTexture* target = Texture_GetDeviceTexture(id);
  ASSERT_NE(target, nullptr);
  ASSERT_TRUE(GR_D3D_PushRenderTarget());
  ASSERT_TRUE(GR_D3D_SetRenderTarget(0, target));
  GR_SetViewport(0, 0, 16, 16);
  GR_SetViewProjection(0, 0, 16, 16, 0);
  GR_D3D_Clear(static_cast<int32_t>(0xFFFF0000u), 1.0f, 0, 7);  // opaque blue
  Rect(0, 0, 8, 4, 0xFFFF0000u);
  ASSERT_TRUE(GR_D3D_PopRenderTarget());
  GR_SetViewport(0, 0, kW, kH);
  GR_SetViewProjection(0, 0, kW, kH, 0);
  GR_SetTextureInterpolation(false);
  GR_D3D_Clear(0, 1.0f, 0, 7);
  auto* v = static_cast<SVertexPosColourUV*>(GR_Batch_Reserve(pr_trianglelist, target, 24, 6));
  const float c[6][4] = {{20, 20, 0, 0}, {36, 20, 1, 0}, {36, 36, 1, 1},
                         {36, 36, 1, 1}, {20, 36, 0, 1}, {20, 20, 0, 0}};
  for (int i = 0; i < 6; ++i) v[i] = SVertexPosColourUV{c[i][0], c[i][1], 0, 0xFFFFFFFFu, c[i][2], c[i][3]};
  const auto pixels = Frame();
  EXPECT_EQ(pixels[21 * kW + 21], 0xFFFF0000u);
  EXPECT_EQ(pixels[30 * kW + 30], 0xFF0000FFu);
}

}  // namespace
