// The program's own images made into textures and read back, and the GUI layer's transform drawn on
// the GL device.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "runner/Display/Display_Testing.h"
#include "runner/Display/Display_Window.h"
#include "runner/Graphics/Graphics_Batch.h"
#include "runner/Graphics/Graphics_Draw.h"
#include "runner/Graphics/Graphics_Embedded.h"
#include "runner/Graphics/Graphics_FunctionsM.h"
#include "runner/Graphics/Graphics_Matrix.h"
#include "runner/Graphics/Graphics_Testing.h"
#include "runner/Graphics/Graphics_Texture.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/Scene/Scene_Room.h"
#include "runner/Scene/Scene_Testing.h"
#include "tests/support/GlTestContext.h"
#include "tests/support/GraphicsFixture.h"

namespace {

class EmbeddedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gl = test::GlTest_Device();
    ASSERT_NE(gl, nullptr) << "no OpenGL 3.3 core context: " << test::GlTest_Context().error;
    Display_ResetWindowState();
    test::Graphics_Begin(gl, static_cast<int32_t>(test::kGlTestWidth), static_cast<int32_t>(test::kGlTestHeight));
    GraphicsDraw_ResetState();
    Draw_Clear(0x000000);
  }
  void TearDown() override {
    GR_SetEmbeddedImages(nullptr);
    GraphicsDraw_ResetState();
    test::Graphics_End();
    Display_ResetWindowState();
  }
  // The alpha bytes of a whole texture, row by row; the texture is released.
  static std::vector<uint8_t> Alphas(DeviceTexture* t, int32_t w, int32_t h) {
    std::vector<uint8_t> out;
    uint8_t* bgra = Graphics_GetTexturePixels(t, 0, 0, w, h);
    if (bgra != nullptr) {
      for (int32_t i = 0; i < w * h; ++i) out.push_back(bgra[i * 4 + 3]);
      MEM_FREE(bgra);
    }
    GR_D3D_ReleaseTexture(t);
    return out;
  }
  platform::gfx::IDevice* gl = nullptr;
};

TEST_F(EmbeddedTest, EveryEntryLoadsAtItsSizeAndOthersFail) {
  for (int32_t n = 0; n < kEmbeddedImageCount; ++n) {
    DeviceTexture* t = GR_CreateEmbeddedTexture(n);
    ASSERT_NE(t, nullptr) << n;
    EXPECT_EQ(Graphics_DeviceTextureWidth(t), n == kEmbeddedGlyphSheet ? 256u : 64u) << n;
    EXPECT_EQ(Graphics_DeviceTextureHeight(t), n == kEmbeddedGlyphSheet ? 128u : 64u) << n;
    GR_D3D_ReleaseTexture(t);
  }
  EXPECT_EQ(GR_CreateEmbeddedTexture(kEmbeddedImageCount), nullptr);
  EXPECT_EQ(GR_CreateEmbeddedTexture(-1), nullptr);
}

TEST_F(EmbeddedTest, ParticleShapesHaveTheirCoverage) {
  // Entry k + 1 is shape k: 1 disk, 2 square, 5 circle (outline), 7 sphere.
  const std::vector<uint8_t> disk = Alphas(GR_CreateEmbeddedTexture(2), 64, 64);
  ASSERT_EQ(disk.size(), 64u * 64u);
  EXPECT_EQ(disk[32 * 64 + 32], 255);
  EXPECT_EQ(disk[0], 0);
  const std::vector<uint8_t> square = Alphas(GR_CreateEmbeddedTexture(3), 64, 64);
  EXPECT_EQ(square[2 * 64 + 2], 255);
  const std::vector<uint8_t> circle = Alphas(GR_CreateEmbeddedTexture(6), 64, 64);
  EXPECT_EQ(circle[32 * 64 + 32], 0);
  EXPECT_EQ(circle[32 * 64 + 4], 255);  // on the outline, 28 from the centre
  const std::vector<uint8_t> sphere = Alphas(GR_CreateEmbeddedTexture(8), 64, 64);
  EXPECT_GT(sphere[32 * 64 + 32], sphere[32 * 64 + 16]);
  EXPECT_GT(sphere[32 * 64 + 16], sphere[32 * 64 + 2]);
  // Made twice, an entry is the same: the table is never converted in place.
  EXPECT_EQ(Alphas(GR_CreateEmbeddedTexture(2), 64, 64), disk);
}

TEST_F(EmbeddedTest, GlyphSheetHoldsEachCharacterInItsRectangle) {
  int32_t x, y, w, h;
  EXPECT_FALSE(Graphics_EmbeddedGlyphRect(31, &x, &y, &w, &h));
  EXPECT_FALSE(Graphics_EmbeddedGlyphRect(137, &x, &y, &w, &h));
  ASSERT_TRUE(Graphics_EmbeddedGlyphRect(kEmbeddedLastGlyph, &x, &y, &w, &h));
  EXPECT_LE(x + w, 256);
  EXPECT_LE(y + h, 128);
  const std::vector<uint8_t> sheet = Alphas(GR_CreateEmbeddedTexture(kEmbeddedGlyphSheet), 256, 128);
  ASSERT_EQ(sheet.size(), 256u * 128u);
  auto at = [&](int32_t px, int32_t py) { return sheet[static_cast<size_t>(py) * 256 + px]; };
  // 'A': its top row has the two middle pixels (columns 2 and 3); its bottom row is empty.
  ASSERT_TRUE(Graphics_EmbeddedGlyphRect('A', &x, &y, &w, &h));
  EXPECT_EQ(at(x + 2, y + 2), 255);
  EXPECT_EQ(at(x + 3, y + 2), 255);
  EXPECT_EQ(at(x + 1, y + 2), 0);
  // The space is empty; '|' is a column; every glyph stays inside its own rectangle.
  ASSERT_TRUE(Graphics_EmbeddedGlyphRect(' ', &x, &y, &w, &h));
  for (int32_t py = y; py < y + h; ++py) {
    for (int32_t px = x; px < x + w; ++px) EXPECT_EQ(at(px, py), 0);
  }
  int32_t inside = 0, total = 0;
  for (int32_t c = kEmbeddedFirstGlyph; c <= kEmbeddedLastGlyph; ++c) {
    Graphics_EmbeddedGlyphRect(c, &x, &y, &w, &h);
    for (int32_t py = y; py < y + h; ++py) {
      for (int32_t px = x; px < x + w; ++px) inside += at(px, py) != 0;
    }
  }
  for (uint8_t a : sheet) total += a != 0;
  EXPECT_EQ(inside, total);
  EXPECT_GT(total, 500);
}

TEST_F(EmbeddedTest, AnotherTableCanBeInstalled) {
  // One raw 2 x 1 image: "RAW ", width, height, kind 0, then R, G, B, A pixels.
  const uint32_t words[] = {0x20574152u, 2, 1, 0, 0xFF0000FFu, 0x80FFFFFFu};
  std::vector<uint8_t> table(12);
  const uint32_t header[3] = {1, sizeof words, 12};
  std::memcpy(table.data(), header, sizeof header);
  table.insert(table.end(), reinterpret_cast<const uint8_t*>(words),
               reinterpret_cast<const uint8_t*>(words) + sizeof words);
  GR_SetEmbeddedImages(table.data());
  DeviceTexture* t = GR_CreateEmbeddedTexture(0);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(Alphas(t, 2, 1), (std::vector<uint8_t>{255, 128}));
  EXPECT_EQ(GR_CreateEmbeddedTexture(1), nullptr);
  GR_SetEmbeddedImages(nullptr);
  t = GR_CreateEmbeddedTexture(1);
  ASSERT_NE(t, nullptr);
  GR_D3D_ReleaseTexture(t);
}

TEST_F(EmbeddedTest, GuiLayerScalesByTheGuiSize) {
  // A 64 x 48 window showing a 32 x 24 GUI: every GUI unit is two pixels.
  Display_SetGUISize(32, 24);
  Scene_SetGUILayer();
  Draw_SetColour(0x0000FF);
  Draw_Rectangle(1.0f, 1.0f, 2.0f, 2.0f, false);
  GR_Batch_Flush();
  const std::vector<uint32_t> p = test::GlTest_Read(gl, 0, 0, 8, 8);
  auto at = [&](int px, int py) { return p[static_cast<size_t>(py) * 8 + px]; };
  EXPECT_EQ(at(1, 1), 0xFF000000u);
  EXPECT_EQ(at(2, 2), 0xFFFF0000u);
  EXPECT_EQ(at(5, 5), 0xFFFF0000u);
  EXPECT_EQ(at(6, 6), 0xFF000000u);
  // The inverse maps window pixels back to GUI units.
  Matrix view, inverse;
  float sx, sy, ox, oy;
  Scene_CalcGUITransform(&view, &inverse, &sx, &sy, &ox, &oy);
  const float wx = 20.0f, wy = 40.0f;
  EXPECT_FLOAT_EQ(wx * inverse.m[0] + inverse.m[12], 10.0f);
  EXPECT_FLOAT_EQ(wy * inverse.m[5] + inverse.m[13], 20.0f);
  const IntRect area = Graphics_GetViewArea();
  EXPECT_LE(area.left, 0);
  EXPECT_GE(area.right, 32);
  Display_SetGUISize(-1, -1);
}

}  // namespace
