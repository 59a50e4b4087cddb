// Drawing laid-out text: where each glyph quad goes under the alignments (vertices on the recording
// device), and what reaches the screen (pixels on the GL device): plain, coloured and rotated text.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "runner/Graphics/Graphics_Quad.h"
#include "runner/Text/Text_Testing.h"
#include "tests/support/TextFixture.h"

namespace {

using test::Real;
using test::Str;

class TextVertices : public test::TextGame {
 protected:
  void SetUp() override { Start(&recording); }

  // The vertices drawn since the last call.
  std::vector<SVertexPosColourUV> Drawn() { return test::TakeDrawnVertices(&recording); }
  // Top-left corners of the glyph quads (vertex 0 of every 6).
  std::vector<std::pair<float, float>> Corners() {
    std::vector<std::pair<float, float>> out;
    const auto v = Drawn();
    for (size_t i = 0; i + 5 < v.size(); i += 6) out.emplace_back(v[i].x, v[i].y);
    return out;
  }

  platform::gfx::RecordingDevice recording{64, 48};
};

using Points = std::vector<std::pair<float, float>>;

TEST_F(TextVertices, GlyphQuadsAreWidenedByHalfAPixelAndFollowTheAdvances) {
  Draw_SetColour(0x0000FF);  // red
  Draw_SetAlpha(0.5f);
  CallReal("draw_text", {Real(10), Real(20), Str("ab")});
  const auto v = Drawn();
  ASSERT_EQ(v.size(), 12u);
  // top-left, top-right, bottom-right, bottom-right, bottom-left, top-left
  const float xs[6] = {9.5f, 16.5f, 16.5f, 16.5f, 9.5f, 9.5f}, ys[6] = {19.5f, 19.5f, 30.5f, 30.5f, 30.5f, 19.5f};
  for (int k = 0; k < 6; ++k) {
    EXPECT_FLOAT_EQ(v[k].x, xs[k]) << k;
    EXPECT_FLOAT_EQ(v[k].y, ys[k]) << k;
    EXPECT_EQ(v[k].colour, 0x7FFF0000u) << k;  // alpha byte 127, device order
  }
  EXPECT_FLOAT_EQ(v[0].u, 0.5f / 64.0f);  // glyph 'a' at (1, 1), widened by half a texel
  EXPECT_FLOAT_EQ(v[0].v, 0.5f / 32.0f);
  EXPECT_FLOAT_EQ(v[2].u, 7.5f / 64.0f);
  EXPECT_FLOAT_EQ(v[6].x, 16.5f);  // 'b' starts one advance (7) later
}

TEST_F(TextVertices, AlignmentsMoveLinesByWholePixels) {
  CallReal("draw_set_halign", {Real(1)});
  CallReal("draw_text", {Real(20), Real(0), Str("c")});  // width 5: -2, not -2.5
  EXPECT_EQ(Corners(), (Points{{17.5f, -0.5f}}));
  CallReal("draw_set_halign", {Real(2)});
  CallReal("draw_text", {Real(30), Real(0), Str("ab#c")});
  EXPECT_EQ(Corners(), (Points{{15.5f, -0.5f}, {22.5f, -0.5f}, {24.5f, 11.5f}}));
  CallReal("draw_set_halign", {Real(5)});  // acts as left
  CallReal("draw_set_valign", {Real(1)});
  CallReal("draw_text_ext", {Real(0), Real(50), Str("a#a#a"), Real(15), Real(-1)});  // up by 45 / 2 = 22
  EXPECT_EQ(Corners(), (Points{{-0.5f, 27.5f}, {-0.5f, 42.5f}, {-0.5f, 57.5f}}));
  CallReal("draw_set_valign", {Real(2)});
  CallReal("draw_text", {Real(0), Real(40), Str("a##a")});  // 3 lines of 12; the empty one still steps
  EXPECT_EQ(Corners(), (Points{{-0.5f, 3.5f}, {-0.5f, 27.5f}}));
}

TEST_F(TextVertices, NumbersAreDrawnAsTheirText) {
  CallReal("draw_text", {Real(0), Real(0), Real(1.5)});  // "1.50"
  EXPECT_EQ(Corners(), (Points{{-0.5f, -0.5f}, {3.5f, -0.5f}, {5.5f, -0.5f}, {9.5f, -0.5f}}));
  CallReal("draw_text", {Real(0), Real(0), Real(12)});
  EXPECT_EQ(Corners().size(), 2u);
}

TEST_F(TextVertices, TransformedLinesStepAlongTheRotatedAxis) {
  // At 90 degrees a line's step (0, sep) turns into (sep, 0) and the pen runs up the screen.
  CallReal("draw_text_ext_transformed",
           {Real(10), Real(40), Str("a#a"), Real(20), Real(-1), Real(1), Real(1), Real(90)});
  const auto v = Drawn();
  ASSERT_EQ(v.size(), 12u);
  EXPECT_NEAR(v[6].x - v[0].x, 20.0f, 1e-4);
  EXPECT_NEAR(v[6].y - v[0].y, 0.0f, 1e-4);
  // Scale 2 and no rotation: the glyph is twice as wide, the quad still widened by half a pixel.
  CallReal("draw_text_transformed", {Real(0), Real(0), Str("a"), Real(2), Real(1), Real(0.0005)});
  const auto w = Drawn();
  ASSERT_EQ(w.size(), 6u);
  EXPECT_FLOAT_EQ(w[1].x - w[0].x, 13.0f);
  EXPECT_FLOAT_EQ(w[4].y - w[0].y, 11.0f);
}

TEST_F(TextVertices, CornerIdsMarkTheLowBitsOfRedAndBlue) {
  Draw_SetColour(0xFFFFFF);
  Graphics_SetCornerIds(true);
  CallReal("draw_text", {Real(0), Real(0), Str("a")});
  Graphics_SetCornerIds(false);
  const auto v = Drawn();
  ASSERT_EQ(v.size(), 6u);
  // TL, TR, BR, BR, BL, TL
  const uint32_t expected[6] = {0xFFFEFFFEu, 0xFFFEFFFFu, 0xFFFFFFFEu, 0xFFFFFFFEu, 0xFFFFFFFFu, 0xFFFEFFFEu};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(v[k].colour, expected[k]) << k;
}

TEST_F(TextVertices, ResetRestoresTheStartState) {
  CallReal("draw_set_halign", {Real(2)});
  CallReal("draw_set_valign", {Real(1)});
  Draw_SetColour(0x00FF00);
  Draw_SetAlpha(0.25f);
  Text_Reset();
  EXPECT_EQ(Text_GetFont(), -1);
  EXPECT_EQ(Text_GetHAlign(), 0);
  EXPECT_EQ(Text_GetVAlign(), 0);
  EXPECT_EQ(GraphicsDraw_GetDeviceColour(), 0xFF000000u);
}

class TextPixels : public test::TextGame {
 protected:
  void SetUp() override { Start(); }
  void Finish() { GR_Batch_Flush(); }
  static bool IsBlack(uint32_t p) { return (p & 0xFFFFFFu) == 0; }
};

TEST_F(TextPixels, GlyphsCoverTheirRectanglesInTheDrawColour) {
  Clear(test::kBlack);
  Draw_SetColour(0xFFFFFF);
  CallReal("draw_text", {Real(4), Real(4), Str("aW")});  // 'a' 4..9 x 4..13, 'W' 11..24 x 4..15
  Finish();
  EXPECT_EQ(Pixel(6, 8), test::kWhite);
  EXPECT_EQ(Pixel(15, 14), test::kWhite);
  EXPECT_TRUE(IsBlack(Pixel(2, 8)));
  EXPECT_TRUE(IsBlack(Pixel(6, 16)));  // below the 10 rows of 'a'
  EXPECT_TRUE(IsBlack(Pixel(27, 8)));  // past 'W'
  EXPECT_TRUE(IsBlack(Pixel(30, 30)));
}

TEST_F(TextPixels, TheBuiltInFontDrawsFromTheBuiltInGlyphSheet) {
  Clear(test::kBlack);
  Draw_SetColour(0xFFFFFF);
  CallReal("draw_set_font", {Real(-1)});
  CallReal("draw_text", {Real(10), Real(10), Str("H#H")});  // glyphs 9 x 12, lines 12 apart
  Finish();
  int lit = 0, stray = 0;
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 64; ++x) {
      const bool inside = x >= 9 && x <= 19 && y >= 9 && y <= 34;
      if (!IsBlack(Pixel(x, y))) ++(inside ? lit : stray);
    }
  }
  EXPECT_GT(lit, 20);
  EXPECT_EQ(stray, 0);
}

TEST_F(TextPixels, ColouredTextBlendsAcrossTheLine) {
  Clear(test::kBlack);
  CallReal("draw_text_colour", {Real(0), Real(0), Str("aaaa"), Real(0x0000FF), Real(0xFF0000), Real(0xFF0000),
                                Real(0x0000FF), Real(1)});  // red at the left, blue at the right
  Finish();
  const uint32_t left = Pixel(2, 5), right = Pixel(24, 5);
  EXPECT_GT((left >> 16) & 0xFF, 200u);
  EXPECT_LT(left & 0xFF, 60u);
  EXPECT_GT(right & 0xFF, 200u);
  EXPECT_LT((right >> 16) & 0xFF, 60u);
}

TEST_F(TextPixels, RotatedTextTurnsAboutItsStart) {
  Clear(test::kBlack);
  Draw_SetColour(0xFFFFFF);
  // 'W' (14 x 12) at 90 degrees from (20, 30): its width runs up to y 16, its height right to x 32.
  CallReal("draw_text_transformed", {Real(20), Real(30), Str("W"), Real(1), Real(1), Real(90)});
  Finish();
  EXPECT_EQ(Pixel(26, 23), test::kWhite);
  EXPECT_TRUE(IsBlack(Pixel(26, 34)));
  EXPECT_TRUE(IsBlack(Pixel(16, 23)));
  EXPECT_TRUE(IsBlack(Pixel(26, 12)));
}

}  // namespace
