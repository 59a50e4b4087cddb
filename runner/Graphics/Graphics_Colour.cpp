#include "runner/Graphics/Graphics_Colour.h"

#include <cmath>

namespace {

// A channel 0..1 to its byte: + 0.5, truncated, limited to 0..255 (all in single precision).
uint8_t ChannelByte(float channel) {
  const float scaled = channel * 255.0f + 0.5f;
  if (!(scaled >= 0.0f)) return 0;
  if (scaled >= 255.0f) return 255;
  return static_cast<uint8_t>(static_cast<int32_t>(scaled));
}

}  // namespace

void Colour_SetRGBTriple(ColourTriple* triple, int32_t a, int32_t b, int32_t c) {
  triple->b[0] = static_cast<uint8_t>(c);
  triple->b[1] = static_cast<uint8_t>(b);
  triple->b[2] = static_cast<uint8_t>(a);
}

void Colour_SetHSVTriple(ColourTriple* triple, int32_t h, int32_t s, int32_t v) {
  triple->b[0] = static_cast<uint8_t>(h);
  triple->b[1] = static_cast<uint8_t>(s);
  triple->b[2] = static_cast<uint8_t>(v);
}

uint32_t Colour_TripleToInt(const ColourTriple& t) {
  return static_cast<uint32_t>(t.b[0]) << 16 | static_cast<uint32_t>(t.b[1]) << 8 | t.b[2];
}

ColourTriple GraphicsColour_RGBToHSV(const ColourTriple& rgb) {
  const float r = static_cast<float>(rgb.b[2] / 255.0);
  const float g = static_cast<float>(rgb.b[1] / 255.0);
  const float b = static_cast<float>(rgb.b[0] / 255.0);
  const float max = std::fmax(r, std::fmax(g, b)), min = std::fmin(r, std::fmin(g, b));
  float hue = 0.0f, saturation = 0.0f;
  if (max != 0.0f) {
    const float d = max - min;
    saturation = d / max;
    if (saturation != 0.0f) {
      if (r == max) {
        hue = static_cast<float>((static_cast<double>(g) - b) * 60.0 / d);
      } else if (g == max) {
        hue = static_cast<float>((static_cast<double>(b) - r) * 60.0 / d + 120.0);
      } else {
        hue = static_cast<float>((static_cast<double>(r) - g) * 60.0 / d + 240.0);
      }
      if (hue < 0.0f) hue += 360.0f;
    }
  }
  ColourTriple hsv;
  const float hb = hue * 255.0f / 360.0f + 0.5f;
  hsv.b[0] = hb >= 255.0f ? 255 : (hb < 0.0f ? 0 : static_cast<uint8_t>(static_cast<int32_t>(hb)));
  hsv.b[1] = ChannelByte(saturation);
  hsv.b[2] = ChannelByte(max);
  return hsv;
}

ColourTriple GraphicsColour_HSVToRGB(const ColourTriple& hsv) {
  float h = static_cast<float>(hsv.b[0] * 360.0 / 255.0);
  if (h == 360.0f) h = 0.0f;
  const float s = hsv.b[1] / 255.0f, v = hsv.b[2] / 255.0f;
  float red, green, blue;
  if (s == 0.0f) {
    red = green = blue = v;
  } else {
    const float h6 = h / 60.0f;
    const int32_t i = static_cast<int32_t>(h6);
    const float f = h6 - static_cast<float>(i);
    const float p = (1.0f - s) * v, q = (1.0f - f * s) * v, t = (1.0f - (1.0f - f) * s) * v;
    switch (i) {
      case 0: red = v, green = t, blue = p; break;
      case 1: red = q, green = v, blue = p; break;
      case 2: red = p, green = v, blue = t; break;
      case 3: red = p, green = q, blue = v; break;
      case 4: red = t, green = p, blue = v; break;
      default: red = v, green = p, blue = q; break;
    }
  }
  ColourTriple rgb;
  rgb.b[0] = ChannelByte(blue);
  rgb.b[1] = ChannelByte(green);
  rgb.b[2] = ChannelByte(red);
  return rgb;
}

ColourTriple GraphicsColour_ToHSV(uint32_t colour) {
  ColourTriple rgb;
  Colour_SetRGBTriple(&rgb, colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
  return GraphicsColour_RGBToHSV(rgb);
}

uint32_t Colour_HSVToInt(const ColourTriple& hsv) { return Colour_TripleToInt(GraphicsColour_HSVToRGB(hsv)); }

int32_t GraphicsColour_MakeRGBUnmasked(int32_t red, int32_t green, int32_t blue) {
  const auto r = static_cast<uint32_t>(red), g = static_cast<uint32_t>(green), b = static_cast<uint32_t>(blue);
  return static_cast<int32_t>((b * 256u + g) * 256u + r);
}

int32_t GraphicsColour_GetRed(int32_t colour) { return colour % 256; }
int32_t GraphicsColour_GetGreen(int32_t colour) { return (colour / 256) % 256; }
int32_t GraphicsColour_GetBlue(int32_t colour) { return (colour / 65536) % 256; }

uint32_t GraphicsColour_MakeHSV(int32_t h, int32_t s, int32_t v) {
  ColourTriple hsv;
  Colour_SetHSVTriple(&hsv, h, s, v);
  return Colour_HSVToInt(hsv);
}
