// Colour values: HSV conversions, merges and the colour built-ins, against the documented cases and
// against Python's colorsys (which rounds its own way, hence the tolerance of one).
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "runner/Graphics/Graphics_Colour.h"
#include "runner/Graphics/Graphics_Draw.h"
#include "runner/Graphics/Graphics_Testing.h"
#include "tests/support/DrawTestSupport.h"

namespace {

struct RgbHsv {
  int r, g, b, h, s, v;
};

// colorsys.rgb_to_hsv scaled to bytes with rounding.
constexpr RgbHsv kColorsys[] = {
    {255, 0, 0, 0, 255, 255},     {0, 255, 0, 85, 255, 255},     {0, 0, 255, 170, 255, 255},
    {12, 200, 77, 100, 240, 200}, {250, 128, 3, 22, 252, 250},   {90, 90, 200, 170, 140, 200},
    {1, 2, 3, 149, 170, 3},       {200, 10, 180, 217, 242, 200}, {128, 128, 128, 0, 0, 128},
};

TEST(DrawColour, RgbToHsvAgreesWithColorsys) {
  for (const RgbHsv& c : kColorsys) {
    const ColourTriple hsv = GraphicsColour_ToHSV(Colour_MakeRGB(c.r, c.g, c.b));
    EXPECT_LE(std::abs(hsv.b[0] - c.h), 1) << c.r << "," << c.g << "," << c.b;
    EXPECT_LE(std::abs(hsv.b[1] - c.s), 1) << c.r << "," << c.g << "," << c.b;
    EXPECT_LE(std::abs(hsv.b[2] - c.v), 1) << c.r << "," << c.g << "," << c.b;
  }
}

TEST(DrawColour, HsvToRgbAgreesWithColorsys) {
  struct Case {
    int h, s, v, r, g, b;
  };
  // colorsys.hsv_to_rgb of the bytes / 255.
  constexpr Case kCases[] = {{30, 200, 180, 180, 138, 39},
                             {100, 255, 60, 0, 60, 21},
                             {200, 90, 250, 224, 162, 250},
                             {250, 10, 10, 10, 10, 10}};
  for (const Case& c : kCases) {
    const uint32_t colour = GraphicsColour_MakeHSV(c.h, c.s, c.v);
    EXPECT_LE(std::abs(static_cast<int>(colour & 0xFF) - c.r), 1) << c.h;
    EXPECT_LE(std::abs(static_cast<int>((colour >> 8) & 0xFF) - c.g), 1) << c.h;
    EXPECT_LE(std::abs(static_cast<int>((colour >> 16) & 0xFF) - c.b), 1) << c.h;
  }
}

TEST(DrawColour, BuiltinsFollowTheirDocumentedCases) {
  test::DrawBuiltins builtins;
  struct Case {
    const char* name;
    std::initializer_list<double> args;
    double expected;
  };
  const Case kCases[] = {
      {"make_colour_hsv", {0, 255, 255}, 255},
      {"make_colour_hsv", {255, 255, 255}, 255},  // hue 360 degrees is 0
      {"make_colour_hsv", {77, 0, 128}, 0x808080},
      {"make_colour_hsv", {0, 255, 256}, 0},  // only the low 8 bits of each
      {"make_color_hsv", {85.4, 254.6, 255}, static_cast<double>(GraphicsColour_MakeHSV(85, 255, 255))},
      {"colour_get_hue", {65280}, 85},
      {"color_get_hue", {16711680}, 170},
      {"colour_get_saturation", {0xFFFFFF}, 0},
      {"colour_get_value", {0}, 0},
      {"colour_get_hue", {0x404040}, 0},
      {"colour_get_saturation", {0x404040}, 0},
      {"merge_colour", {0, 0xFFFFFF, 0.5}, 0x808080},  // 127.5 rounds to even 128
      {"merge_colour", {0, 0xFFFFFF, 2}, 0xFEFEFE},    // 510 keeps its low byte
      {"merge_color", {0x0000FF, 0xFF0000, 0.25}, 0x4000BF},
      {"make_colour_rgb", {300, 0, 0}, 300},  // channels are not masked
      {"make_color", {1, 2, 3}, 0x030201},
      {"colour_get_red", {-1}, -1},
      {"colour_get_green", {65535}, 255},
      {"colour_get_blue", {0x123456}, 0x12},
      {"color_get_red", {0x123456}, 0x56},
  };
  for (const Case& c : kCases) EXPECT_EQ(builtins.Real(c.name, c.args), c.expected) << c.name;
}

TEST(DrawColour, DrawColourAndAlphaKeepTheirOwnBytes) {
  test::DrawBuiltins builtins;
  test::Draw_ResetAll();
  builtins.Call("draw_set_colour", {0x123456});
  builtins.Call("draw_set_alpha", {1.5});
  EXPECT_EQ(GraphicsDraw_GetDeviceColour(), 0xFF563412u);
  builtins.Call("draw_set_alpha", {-1});
  EXPECT_EQ(GraphicsDraw_GetDeviceColour(), 0x00563412u);
  EXPECT_EQ(builtins.Real("draw_get_alpha", {}), 0.0);
  builtins.Call("draw_set_alpha", {0.5});
  EXPECT_EQ(GraphicsDraw_GetDeviceColour() >> 24, 127u);  // truncated
  EXPECT_EQ(builtins.Real("draw_get_colour", {}), 0x123456);
  EXPECT_EQ(Draw_GetColour(), 0x7F123456u);  // the alpha byte rides on top
  builtins.Call("draw_set_color", {0xABCDEF});
  EXPECT_EQ(GraphicsDraw_GetDeviceColour(), 0x7FEFCDABu);
  test::Draw_ResetAll();
}

TEST(DrawColour, CirclePrecisionIsAMultipleOfFourWithinItsRange) {
  test::DrawBuiltins builtins;
  const std::pair<double, int32_t> kCases[] = {{30, 28}, {2, 4}, {100, 64}, {24, 24}, {-7, 4}, {63.6, 64}};
  for (const auto& [given, stored] : kCases) {
    builtins.Call("draw_set_circle_precision", {given});
    EXPECT_EQ(GraphicsDraw_GetCirclePrecision(), stored) << given;
  }
  test::Draw_ResetAll();
  EXPECT_EQ(GraphicsDraw_GetCirclePrecision(), 24);
}

TEST(DrawColour, TripleLayouts) {
  ColourTriple t;
  Colour_SetRGBTriple(&t, 1, 2, 3);
  EXPECT_EQ(t.b[0], 3);
  EXPECT_EQ(t.b[2], 1);
  EXPECT_EQ(Colour_TripleToInt(t), 0x030201u);
  Colour_SetHSVTriple(&t, 0x1FF, 2, 3);
  EXPECT_EQ(t.b[0], 0xFF);
}

// The merge against the library's rounding of the same sums, in every rounding mode and for wild amounts
// (huge, infinite, not a number), whose mixes have no byte to keep.
TEST(DrawColour, MergeRoundsEachChannelAsNearbyintDoesInEveryMode) {
  auto reference = [](uint32_t c1, uint32_t c2, float amount) {
    const float k = 1.0f - amount;
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
      const double mixed =
          static_cast<double>((c1 >> shift) & 0xFF) * k + static_cast<double>((c2 >> shift) & 0xFF) * amount;
      const int64_t channel = std::fabs(mixed) < 9.0e18 ? static_cast<int64_t>(std::nearbyint(mixed)) : 0;
      out |= (static_cast<uint32_t>(channel) & 0xFFu) << shift;
    }
    return out;
  };
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  const float amounts[] = {0.0f,  0.5f,   0.25f,   1.0f / 3, 0.999f, -0.5f, 2.0f, -7.75f,
                           1e10f, -3e16f, 3.5e16f, 1e30f,    -1e30f, inf,   -inf, nan};
  const uint32_t pairs[][2] = {{0, 0xFFFFFF}, {0x0000FF, 0xFF0000}, {0x123456, 0xFEDCBA}, {0x808080, 0x7F7F7F}};
  const int modes[] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
  for (const int mode : modes) {
    ASSERT_EQ(std::fesetround(mode), 0);
    for (const auto& pair : pairs) {
      for (const float amount : amounts) {
        EXPECT_EQ(Colour_Merge(pair[0], pair[1], amount), reference(pair[0], pair[1], amount))
            << "mode " << mode << " amount " << amount << " " << pair[0] << "," << pair[1];
      }
    }
  }
  std::fesetround(FE_TONEAREST);
}

}  // namespace
