// Colour integers (red in bits 0-7, green 8-15, blue 16-23), byte triples and hue/saturation/value.
// An RGB triple holds blue, green, red (byte 0 blue); an HSV triple hue, saturation, value, each 0..255
// with hue 0..255 standing for 0..360 degrees.
#pragma once

#include <cstdint>

#include "runner/Graphics/Graphics_Colour.h"

struct ColourTriple {
  uint8_t b[3];
};

void Colour_SetHSVTriple(ColourTriple* triple, int32_t h, int32_t s, int32_t v);
ColourTriple Colour_RGBToHSV(const ColourTriple& rgb);
ColourTriple Colour_HSVToRGB(const ColourTriple& hsv);
// The HSV triple of a colour integer.
ColourTriple Colour_ToHSV(uint32_t colour);
// blue << 16 | green << 8 | red of the HSV triple's colour.
uint32_t Colour_HSVToInt(const ColourTriple& hsv);
// make_colour_rgb: blue x 65536 + green x 256 + red in 32-bit arithmetic without masking, so a channel
// above 255 spills into the next.
int32_t Colour_MakeRGBUnmasked(int32_t red, int32_t green, int32_t blue);
// The channels of a colour integer as signed 32-bit arithmetic gives them (a negative colour gives
// negative channels).
int32_t Colour_GetRed(int32_t colour);
int32_t Colour_GetGreen(int32_t colour);
int32_t Colour_GetBlue(int32_t colour);
// make_colour_hsv: each argument's low 8 bits (already rounded).
uint32_t Colour_MakeHSV(int32_t h, int32_t s, int32_t v);
// Channel-wise mix: round(c1 x (1 - amount) + c2 x amount), halves to even, low 8 bits kept.
uint32_t Colour_Merge(uint32_t colour1, uint32_t colour2, float amount);
// 0xBBGGRR and alpha 0..1 to 0xAARRGGBB.
uint32_t Colour_MakeARGB(uint32_t colour, float alpha);
