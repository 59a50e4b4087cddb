// Colour integers (red in bits 0-7, green 8-15, blue 16-23), byte triples and hue/saturation/value.
// An RGB triple holds blue, green, red (byte 0 blue); an HSV triple hue, saturation, value, each 0..255
// with hue 0..255 standing for 0..360 degrees.
#pragma once

#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "runner/Graphics/Graphics_Colour.h"

struct ColourTriple {
  uint8_t b[3];
};

void Colour_SetHSVTriple(ColourTriple* triple, int32_t h, int32_t s, int32_t v);
ColourTriple GraphicsColour_RGBToHSV(const ColourTriple& rgb);
ColourTriple GraphicsColour_HSVToRGB(const ColourTriple& hsv);
// The HSV triple of a colour integer.
ColourTriple GraphicsColour_ToHSV(uint32_t colour);
// blue << 16 | green << 8 | red of the HSV triple's colour.
uint32_t Colour_HSVToInt(const ColourTriple& hsv);
// make_colour_rgb: blue x 65536 + green x 256 + red in 32-bit arithmetic without masking, so a channel
// above 255 spills into the next.
int32_t GraphicsColour_MakeRGBUnmasked(int32_t red, int32_t green, int32_t blue);
// The channels of a colour integer as signed 32-bit arithmetic gives them (a negative colour gives
// negative channels).
int32_t GraphicsColour_GetRed(int32_t colour);
int32_t GraphicsColour_GetGreen(int32_t colour);
int32_t GraphicsColour_GetBlue(int32_t colour);
// make_colour_hsv: each argument's low 8 bits (already rounded).
uint32_t GraphicsColour_MakeHSV(int32_t h, int32_t s, int32_t v);
// One channel of Colour_Merge, in place at its shift.
inline uint32_t GraphicsColour_MergeChannel(uint32_t colour1, uint32_t colour2, int shift, double k, double amount) {
  const double mixed =
      static_cast<double>((colour1 >> shift) & 0xFF) * k + static_cast<double>((colour2 >> shift) & 0xFF) * amount;
  // A non-finite or huge mix (from a wild amount) has no low byte to keep. The conversion rounds by the
  // current mode as nearbyint does, without the library call.
#if defined(__SSE2__)
  const int64_t channel = std::fabs(mixed) < 9.0e18 ? _mm_cvtsd_si64(_mm_set_sd(mixed)) : 0;
#else
  const int64_t channel = std::fabs(mixed) < 9.0e18 ? static_cast<int64_t>(std::nearbyint(mixed)) : 0;
#endif
  return (static_cast<uint32_t>(channel) & 0xFFu) << shift;
}
// Channel-wise mix: round(c1 x (1 - amount) + c2 x amount), halves to even, low 8 bits kept. Inline:
// particles blend their colour every step.
inline uint32_t Colour_Merge(uint32_t colour1, uint32_t colour2, float amount) {
  const double k = 1.0f - amount;  // the complement in single precision, as the mix has always taken it
  return GraphicsColour_MergeChannel(colour1, colour2, 0, k, amount) |
         GraphicsColour_MergeChannel(colour1, colour2, 8, k, amount) |
         GraphicsColour_MergeChannel(colour1, colour2, 16, k, amount);
}
// 0xBBGGRR and alpha 0..1 to 0xAARRGGBB. Inline: every particle and sprite vertex colour passes here.
inline uint32_t Colour_MakeARGB(uint32_t colour, float alpha) {
  const float scaled = alpha * 255.0f;
  uint32_t a;
  if (!(scaled >= 0.0f)) {
    a = 0;  // negative alpha (and NaN) give 0
  } else if (scaled >= 256.0f) {
    a = 255;
  } else {
    a = static_cast<uint32_t>(scaled);
    if (a > 255) a = 255;
  }
  const uint32_t r = colour & 0xFF;
  const uint32_t g = (colour >> 8) & 0xFF;
  const uint32_t b = (colour >> 16) & 0xFF;
  return a << 24 | r << 16 | g << 8 | b;
}
