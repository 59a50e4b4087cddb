// Shapes and quads rendered by the GL device offscreen and read back: which pixels they cover.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "runner/Graphics/Graphics_Draw.h"
#include "runner/Graphics/Graphics_Quad.h"
#include "runner/Graphics/Graphics_Texture.h"
#include "tests/support/DrawTestSupport.h"

namespace {

using DrawPixels = test::DrawPixelTest;

bool Lit(uint32_t argb) { return (argb & 0xFFFFFF) != 0; }

TEST_F(DrawPixels, RectanglesCoverExactlyThePixelsTheyName) {
  Draw_SetColour(0xFFFFFF);
  Draw_Rectangle(10, 10, 10, 10, false);  // one pixel
  Draw_Rectangle(20, 5, 23, 7, false);
  Draw_Rectangle(40, 20, 44, 24, true);
  const auto p = Pixels();
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 48; ++x) {
      const bool one = x == 10 && y == 10;
      const bool filled = x >= 20 && x <= 23 && y >= 5 && y <= 7;
      const bool box = x >= 40 && x <= 44 && y >= 20 && y <= 24;
      const bool border = box && (x == 40 || x == 44 || y == 20 || y == 24);
      EXPECT_EQ(Lit(At(p, x, y)), one || filled || border) << x << "," << y << "\n" << Picture(p, 0, 0, 48, 32);
      if (HasFailure()) return;
    }
  }
  EXPECT_EQ(At(p, 10, 10), 0xFFFFFFFFu);
}

TEST_F(DrawPixels, CirclesAndEllipsesCoverTheirDiscs) {
  Draw_SetCirclePrecision(64);
  Draw_SetColour(0x00FF00);
  Draw_Circle(20, 20, 10, false);
  Draw_Ellipse(40, 10, 60, 30, true);
  const auto p = Pixels();
  // The disc's centre is the middle of pixel (20, 20); pixels well inside are lit, well outside not.
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 36; ++x) {
      const double d = std::hypot(x + 0.5 - 20.5, y + 0.5 - 20.5);
      if (d < 9.0) {
        EXPECT_TRUE(Lit(At(p, x, y))) << x << "," << y << "\n" << Picture(p, 8, 8, 26, 26);
      }
      if (d > 11.5) {
        EXPECT_FALSE(Lit(At(p, x, y))) << x << "," << y << "\n" << Picture(p, 8, 8, 26, 26);
      }
      if (HasFailure()) return;
    }
  }
  EXPECT_EQ(At(p, 20, 20), 0xFF00FF00u);
  // The outline touches its rim and leaves its middle empty.
  EXPECT_FALSE(Lit(At(p, 50, 20)));
  int rim = 0;
  for (int x = 38; x < 64; ++x) rim += Lit(At(p, x, 20));
  EXPECT_EQ(rim, 2) << Picture(p, 36, 8, 28, 26);
}

TEST_F(DrawPixels, RoundRectanglesCutTheirCorners) {
  Draw_SetColour(0xFFFFFF);
  // Every coordinate of a rounded rectangle gets +1, so (4, 4)-(40, 30) fills 5..40 x 5..30.
  Draw_RoundRect(4, 4, 40, 30, 16, 16, false);
  const auto p = Pixels();
  const std::string picture = Picture(p, 0, 0, 44, 34);
  EXPECT_FALSE(Lit(At(p, 5, 5))) << picture;
  EXPECT_FALSE(Lit(At(p, 40, 30)));
  EXPECT_FALSE(Lit(At(p, 40, 5)));
  EXPECT_TRUE(Lit(At(p, 22, 5)));   // the middle of the top edge
  EXPECT_TRUE(Lit(At(p, 5, 17)));   // of the left edge
  EXPECT_TRUE(Lit(At(p, 40, 17)));  // of the right edge
  EXPECT_TRUE(Lit(At(p, 22, 30)));  // of the bottom edge
  EXPECT_FALSE(Lit(At(p, 22, 4)));
  EXPECT_FALSE(Lit(At(p, 4, 17)));
  EXPECT_FALSE(Lit(At(p, 41, 17)));
  EXPECT_FALSE(Lit(At(p, 22, 31)));
}

TEST_F(DrawPixels, HealthBarsFillTheirShareFromTheChosenSide) {
  Draw_Clear(0x404040);
  // Bar 0..39 x 0..9 at 50 %: from the left the fill ends at x = 20; the middle colour is green.
  Draw_Healthbar(0, 0, 39, 9, 50, 0x202020, 0x0000FF, 0x00FF00, 0xFF0000, 0, true, false);
  Draw_Healthbar(2, 20, 41, 29, 25, 0x202020, 0x0000FF, 0x00FF00, 0xFF0000, 3, true, true);
  const auto p = Pixels();
  EXPECT_EQ(At(p, 0, 0), 0xFF00FF00u);
  EXPECT_EQ(At(p, 19, 5), 0xFF00FF00u);
  EXPECT_EQ(At(p, 21, 5), 0xFF202020u);
  EXPECT_EQ(At(p, 39, 9), 0xFF202020u);
  EXPECT_EQ(At(p, 40, 5), 0xFF404040u);
  EXPECT_EQ(At(p, 20, 10), 0xFF404040u);
  // From the bottom, a quarter, half way from red to green, inside a black border.
  const std::string picture = Picture(p, 0, 18, 44, 14);
  EXPECT_EQ(At(p, 20, 28), 0xFF808000u) << picture;
  EXPECT_EQ(At(p, 20, 22), 0xFF202020u) << picture;
  EXPECT_EQ(At(p, 1, 25), 0xFF000000u) << picture;  // the border line on the left
}

// A 4 x 4 texture: red top half, blue bottom half.
int32_t TwoToneTexture() {
  uint32_t pixels[16];
  for (int i = 0; i < 16; ++i) pixels[i] = i < 8 ? 0xFFFF0000u : 0xFF0000FFu;
  return Texture_CreateFromPixels(4, 4, pixels, static_cast<int32_t>(sizeof pixels));
}

TEST_F(DrawPixels, RotatedAndPartQuadsLandWhereTheirCornersSay) {
  GR_SetTextureInterpolation(false);
  const int32_t id = TwoToneTexture();
  ASSERT_GE(id, 0);
  // Scaled to 16 x 16 and turned 90 degrees counter-clockwise about its top-left at (10, 30): it then
  // lies over x 10..26, y 14..30 with the red half on the left.
  ASSERT_TRUE(Texture_DrawExt(id, 0, 0, 10, 30, 4, 4, static_cast<float>(M_PI / 2), 0xFFFFFF, 1));
  // The lower half of the texture only, doubled, at (40, 4): 8 x 4 pixels of blue.
  ASSERT_TRUE(Texture_DrawPartExt(id, 0, 2, 4, 2, 40, 4, 2, 2, 0, 0xFFFFFF, 1));
  const auto p = Pixels();
  EXPECT_EQ(At(p, 12, 22), 0xFFFF0000u) << Picture(p, 0, 10, 30, 24);
  EXPECT_EQ(At(p, 24, 22), 0xFF0000FFu);
  EXPECT_EQ(At(p, 12, 15), 0xFFFF0000u);
  EXPECT_FALSE(Lit(At(p, 12, 31)));
  EXPECT_FALSE(Lit(At(p, 12, 12)));
  for (int y = 2; y < 10; ++y) {
    for (int x = 38; x < 50; ++x) {
      const bool inside = x >= 40 && x < 48 && y >= 4 && y < 8;
      EXPECT_EQ(At(p, x, y), inside ? 0xFF0000FFu : 0xFF000000u) << x << "," << y << "\n" << Picture(p, 38, 2, 12, 8);
    }
  }
  GR_SetTextureInterpolation(true);
}

TEST_F(DrawPixels, CroppedPageEntriesDrawOnlyTheirKeptPixels) {
  GR_SetTextureInterpolation(false);
  const int32_t id = TwoToneTexture();
  // A 6 x 6 frame whose kept 4 x 4 pixels sit at (1, 1) in it.
  TexturePageEntry entry{0, 0, 4, 4, 1, 1, 4, 4, 6, 6, static_cast<int16_t>(id)};
  ASSERT_TRUE(TexturePage_DrawExt(&entry, 0, 0, 10, 10, 1, 1, 0, 0xFFFFFF, 1));
  // Part of the frame from (0, 2), 3 x 3: the crop takes one column off the left, one row of red stays.
  ASSERT_TRUE(TexturePage_DrawPartExt(&entry, 0, 2, 3, 3, 30, 10, 1, 1, 0, 0xFFFFFF, 1));
  const auto p = Pixels();
  EXPECT_FALSE(Lit(At(p, 10, 10)));
  EXPECT_EQ(At(p, 11, 11), 0xFFFF0000u) << Picture(p, 8, 8, 30, 10);
  EXPECT_EQ(At(p, 14, 14), 0xFF0000FFu);
  EXPECT_FALSE(Lit(At(p, 15, 15)));
  EXPECT_FALSE(Lit(At(p, 30, 10)));
  EXPECT_EQ(At(p, 31, 10), 0xFFFF0000u);
  EXPECT_EQ(At(p, 32, 11), 0xFF0000FFu);
  EXPECT_FALSE(Lit(At(p, 33, 10)));
  EXPECT_FALSE(Lit(At(p, 31, 13)));
  GR_SetTextureInterpolation(true);
}

}  // namespace
