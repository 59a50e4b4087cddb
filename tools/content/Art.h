// Pictures, glyphs and sounds made at build time from the manifest's recipes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/content/Content.h"
#include "tools/gamedata/Writer.h"

namespace content {

// RGBA, 4 bytes a pixel, rows top down.
struct Image {
  Image() = default;
  Image(int32_t w, int32_t h) : width(w), height(h), pixels(static_cast<size_t>(w) * h * 4, 0) {}
  void Set(int32_t x, int32_t y, uint32_t rgba) {
    uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
    p[0] = static_cast<uint8_t>(rgba >> 24), p[1] = static_cast<uint8_t>(rgba >> 16);
    p[2] = static_cast<uint8_t>(rgba >> 8), p[3] = static_cast<uint8_t>(rgba);
  }
  uint8_t Alpha(int32_t x, int32_t y) const { return pixels[(static_cast<size_t>(y) * width + x) * 4 + 3]; }
  int32_t width = 0, height = 0;
  std::vector<uint8_t> pixels;
};

// `fontFile` letters the pictures that carry words (the achievement badges).
Image DrawSprite(const SpriteItem& s, const std::string& fontFile);
Image DrawBackground(const BackgroundItem& b);
// One byte a pixel: 1 where the sprite collides. A precise mask follows the picture's opaque texels;
// otherwise the mask fills the bounding box.
std::vector<uint8_t> SpriteMask(const SpriteItem& s, const Image& img);

struct FontPicture {
  Image image;
  std::vector<gamedata::GlyphDef> glyphs;  // positions within `image`
};
// Rasterises characters first..last of the font file at the item's size in pixels. Without
// antialiasing every texel is fully on or off, and a glyph's cell holds only its ink, placed after the
// pen by its offset, with the face's own bearings around it rather than the hinter's.
FontPicture DrawFont(const FontItem& f, const std::string& fontFile);

}  // namespace content
