#include "runner/Graphics/Graphics_Quad.h"

#include <algorithm>
#include <cmath>

#include "runner/Graphics/Graphics_Batch.h"
#include "runner/Graphics/Graphics_Colour.h"
#include "runner/Graphics/Graphics_Draw.h"
#include "runner/Graphics/Graphics_Layers.h"
#include "runner/Graphics/Graphics_Matrix.h"
#include "runner/Graphics/Graphics_State.h"
#include "runner/Graphics/Graphics_Texture.h"

namespace {

enum { TL = 0, TR = 1, BR = 2, BL = 3 };

struct Corner {
  float x, y;
};

struct UVRect {
  float ua, va, ub, vb;
};

struct Quad {
  Corner c[4];       // TL, TR, BR, BL
  uint32_t argb[4];  // per corner
};

constexpr uint8_t kOrderDefault[6] = {TL, TR, BR, BR, BL, TL};
constexpr uint8_t kOrderPart[6] = {TL, TR, BL, TR, BR, BL};
constexpr uint8_t kOrderTiled[6] = {BL, TL, TR, TR, BR, BL};
constexpr uint8_t kIdsDefault[4] = {0, 1, 2, 3};
constexpr uint8_t kIdsTiled[4] = {1, 2, 3, 0};  // BL 0, TL 1, TR 2, BR 3

// Places the corner offsets about the anchor, rotated when the angle is not below the threshold.
void Place(Corner* c, int n, float x, float y, float angle, float threshold) {
  const bool rotate = std::fabs(angle) >= threshold;
  const float s = rotate ? std::sin(angle) : 0.0f, k = rotate ? std::cos(angle) : 1.0f;
  for (int i = 0; i < n; ++i) {
    const float px = c[i].x, py = c[i].y;
    c[i] = rotate ? Corner{x + k * px + s * py, y - s * px + k * py} : Corner{x + px, y + py};
  }
}

void Rect(Quad* q, float left, float top, float right, float bottom) {
  q->c[TL] = {left, top};
  q->c[TR] = {right, top};
  q->c[BR] = {right, bottom};
  q->c[BL] = {left, bottom};
}

void QuadFill(Quad* q, uint32_t argb) { q->argb[0] = q->argb[1] = q->argb[2] = q->argb[3] = argb; }

uint32_t WithId(uint32_t argb, uint32_t k) { return (argb & ~0x00010001u) | ((k >> 1) << 16) | (k & 1u); }

void ApplyIds(Quad* q, const uint8_t ids[4]) {
  if (!Graphics_State().cornerIds) return;
  for (int i = 0; i < 4; ++i) q->argb[i] = WithId(q->argb[i], ids[i]);
}

SVertexPosColourUV Vertex(const Quad& q, const UVRect& uv, int corner, float z) {
  const bool right = corner == TR || corner == BR, bottom = corner == BR || corner == BL;
  return SVertexPosColourUV{q.c[corner].x,  q.c[corner].y,         z,
                            q.argb[corner], right ? uv.ub : uv.ua, bottom ? uv.vb : uv.va};
}

void Emit(SVertexPosColourUV* v, const Quad& q, const UVRect& uv, const uint8_t order[6]) {
  const float z = Graphics_State().drawDepth;
  const SVertexPosColourUV corners[4] = {Vertex(q, uv, TL, z), Vertex(q, uv, TR, z), Vertex(q, uv, BR, z),
                                         Vertex(q, uv, BL, z)};
  for (int i = 0; i < 6; ++i) v[i] = corners[order[i]];
}

bool WriteQuad(DeviceTexture* texture, const Quad& q, const UVRect& uv, const uint8_t order[6]) {
  auto* v = static_cast<SVertexPosColourUV*>(GR_Batch_Reserve(pr_trianglelist, texture, 24, 6));
  if (v == nullptr) return false;
  Emit(v, q, uv, order);
  return true;
}

// Alpha byte of the general and tiled members: rounded to nearest, clamped.
uint32_t RoundedAlphaByte(float alpha) {
  const float a = std::nearbyint(alpha * 255.0f);
  if (!(a >= 0.0f)) return 0;
  return a >= 255.0f ? 255u : static_cast<uint32_t>(a);
}

uint32_t WithAlphaByte(uint32_t colour, uint32_t alphaByte) {
  return (Colour_MakeARGB(colour, 1.0f) & 0x00FFFFFFu) | (alphaByte << 24);
}

// The alpha byte is taken as stored: going through alpha / 255 and back could lose one.
uint32_t WhiteWithDrawAlpha() { return (GraphicsDraw_GetDeviceColour() & 0xFF000000u) | 0x00FFFFFFu; }

// The texture record's size in pixels and its texel size.
bool TextureInfo(int32_t id, DeviceTexture** texture, float* width, float* height, float* tw, float* th) {
  if (!Texture_Exists(id)) return false;
  *texture = Texture_GetDeviceTexture(id);
  if (*texture == nullptr) return false;
  GraphicsTexture_GetTexelSize(id, tw, th);
  const float uw = Texture_GetUVWidth(id), uh = Texture_GetUVHeight(id);
  // A record of size 0 has infinite texel sizes; its size comes out 0 here, never NaN.
  const float w = uw / *tw, h = uh / *th;
  *width = w > 0.0f ? w : 0.0f;
  *height = h > 0.0f ? h : 0.0f;
  return true;
}

bool EntryTexture(const TexturePageEntry* entry, DeviceTexture** texture, float* tw, float* th) {
  if (entry == nullptr || !Texture_Exists(entry->texture)) return false;
  *texture = Texture_GetDeviceTexture(entry->texture);
  GraphicsTexture_GetTexelSize(entry->texture, tw, th);
  return *texture != nullptr;
}

UVRect EntryUV(const TexturePageEntry* e, float tw, float th) {
  return UVRect{e->sourceX * tw, e->sourceY * th, (e->sourceX + e->sourceWidth) * tw,
                (e->sourceY + e->sourceHeight) * th};
}

void FixTargetSize(TexturePageEntry* entry) {
  if (entry->targetWidth == 0) entry->targetWidth = 1;
  if (entry->targetHeight == 0) entry->targetHeight = 1;
}

// The part of a cropped frame: moves the anchor past the cropped-away margin and returns the quad
// offsets (unrotated) and the texture rectangle. False when nothing of the part is left.
bool CropPart(const TexturePageEntry* entry, float tw, float th, float left, float top, float width, float height,
              float* x, float* y, float xscale, float yscale, float angle, Quad* q, UVRect* uv) {
  const float s = std::sin(angle), c = std::cos(angle);
  float startX, startY;
  if (entry->targetX > left) {
    const float d = entry->targetX - left;
    width -= d;
    startX = 0.0f;
    *x += std::trunc(d * c * xscale);
    *y -= std::trunc(d * s * yscale);
  } else {
    startX = left - entry->targetX;
  }
  if (entry->targetY > top) {
    const float d = entry->targetY - top;
    height -= d;
    startY = 0.0f;
    *x += std::trunc(d * s * xscale);
    *y += std::trunc(d * c * yscale);
  } else {
    startY = top - entry->targetY;
  }
  width = std::min(width, static_cast<float>(entry->targetWidth));
  height = std::min(height, static_cast<float>(entry->targetHeight));
  if (width <= 0.0f || height <= 0.0f) return false;
  Rect(q, 0.0f, 0.0f, width * xscale, height * yscale);
  const float kx = static_cast<float>(entry->sourceWidth) / entry->targetWidth;
  const float ky = static_cast<float>(entry->sourceHeight) / entry->targetHeight;
  uv->ua = (entry->sourceX + kx * startX) * tw;
  uv->va = (entry->sourceY + ky * startY) * th;
  uv->ub = uv->ua + kx * width * tw;
  uv->vb = uv->va + ky * height * th;
  return true;
}

bool PageQuad(TexturePageEntry* entry, float xOrigin, float yOrigin, float x, float y, float xscale, float yscale,
              float angle, uint32_t argb) {
  DeviceTexture* texture;
  float tw, th;
  if (!EntryTexture(entry, &texture, &tw, &th)) return false;
  FixTargetSize(entry);
  const float left = (entry->targetX - xOrigin) * xscale, top = (entry->targetY - yOrigin) * yscale;
  Quad q;
  Rect(&q, left, top, left + entry->targetWidth * xscale, top + entry->targetHeight * yscale);
  Place(q.c, 4, x, y, angle, 0.001f);
  QuadFill(&q, argb);
  ApplyIds(&q, kIdsDefault);
  return WriteQuad(texture, q, EntryUV(entry, tw, th), kOrderDefault);
}

// The texture pixels (left, top, width, height) at (x, y), scaled and rotated.
bool TexturePart(int32_t id, float left, float top, float width, float height, float x, float y, float xscale,
                 float yscale, float angle, float threshold, const uint32_t argb[4]) {
  DeviceTexture* texture;
  float w, h, tw, th;
  if (!TextureInfo(id, &texture, &w, &h, &tw, &th)) return false;
  Quad q;
  Rect(&q, 0.0f, 0.0f, width * xscale, height * yscale);
  Place(q.c, 4, x, y, angle, threshold);
  for (int i = 0; i < 4; ++i) q.argb[i] = argb[i];
  const UVRect uv{left * tw, top * th, (left + width) * tw, (top + height) * th};
  return WriteQuad(texture, q, uv, kOrderDefault);
}

}  // namespace

void Graphics_SetDrawDepth(float depth) { Graphics_State().drawDepth = depth; }
float Graphics_GetDrawDepth() { return Graphics_State().drawDepth; }
void Graphics_SetCornerIds(bool on) { Graphics_State().cornerIds = on; }
bool Graphics_GetCornerIds() { return Graphics_State().cornerIds; }

bool Texture_DrawQuad(DeviceTexture* texture, float ax, float ay, float bx, float by, float cx, float cy, float dx,
                      float dy, float ua, float va, float ub, float vb, uint32_t argbA, uint32_t argbB, uint32_t argbC,
                      uint32_t argbD) {
  Quad q{{{ax, ay}, {bx, by}, {cx, cy}, {dx, dy}}, {argbA, argbB, argbC, argbD}};
  return WriteQuad(texture, q, UVRect{ua, va, ub, vb}, kOrderDefault);
}

bool Texture_Draw(int32_t id, float x, float y) {
  DeviceTexture* texture;
  float w, h, tw, th;
  if (!TextureInfo(id, &texture, &w, &h, &tw, &th)) return false;
  Quad q;
  Rect(&q, x, y, x + w, y + h);
  QuadFill(&q, WhiteWithDrawAlpha());
  ApplyIds(&q, kIdsDefault);
  return WriteQuad(texture, q, UVRect{0.0f, 0.0f, w * tw, h * th}, kOrderDefault);
}

bool Texture_DrawExt(int32_t id, float xOrigin, float yOrigin, float x, float y, float xscale, float yscale,
                     float angle, uint32_t colour, float alpha) {
  DeviceTexture* texture;
  float w, h, tw, th;
  if (!TextureInfo(id, &texture, &w, &h, &tw, &th)) return false;
  // An empty record becomes an 8 x 8 image for good: the draws of it that follow take that size too.
  if (w == 0.0f || h == 0.0f) {
    TextureRecord* record = Graphics_State().textures.table[id];
    record->width = record->height = 8;
    record->texelWidth = record->texelHeight = 0.125f;
    w = h = 8.0f, tw = th = 0.125f;
  }
  const float left = -xOrigin * xscale, top = -yOrigin * yscale;
  Quad q;
  Rect(&q, left, top, left + w * xscale, top + h * yscale);
  Place(q.c, 4, x, y, angle, 0.001f);
  QuadFill(&q, Colour_MakeARGB(colour, alpha));
  return WriteQuad(texture, q, UVRect{0.0f, 0.0f, w * tw, h * th}, kOrderDefault);
}

bool Texture_DrawPartExt(int32_t id, float left, float top, float width, float height, float x, float y, float xscale,
                         float yscale, float angle, uint32_t colour, float alpha) {
  const uint32_t argb = Colour_MakeARGB(colour, alpha);
  const uint32_t colours[4] = {argb, argb, argb, argb};
  return TexturePart(id, left, top, width, height, x, y, xscale, yscale, angle, 0.001f, colours);
}

bool Texture_DrawGeneral(int32_t id, float left, float top, float width, float height, float x, float y, float xscale,
                         float yscale, float angle, uint32_t colourTL, uint32_t colourTR, uint32_t colourBR,
                         uint32_t colourBL, float alpha) {
  const uint32_t colours[4] = {Colour_MakeARGB(colourTL, alpha), Colour_MakeARGB(colourTR, alpha),
                               Colour_MakeARGB(colourBR, alpha), Colour_MakeARGB(colourBL, alpha)};
  return TexturePart(id, left, top, width, height, x, y, xscale, yscale, angle, 0.01f, colours);
}

namespace {

// First tile start of one direction: the tile grid through round(pos), from the tile that reaches
// into the area; a direction that is not tiled starts at round(pos).
double TileStart(float pos, double size, bool tiled, float areaStart) {
  double start = std::nearbyint(static_cast<double>(pos));
  if (!tiled) return start;
  start = std::fmod(start, size);
  if (start > 0.0) start -= size;
  if (areaStart > start + size) start += std::floor((areaStart - start - size) / size) * size;
  while (areaStart > start + size) start += size;
  return start;
}

}  // namespace

bool Texture_DrawTiled(int32_t id, float xOrigin, float yOrigin, float x, float y, float xscale, float yscale,
                       bool htiled, bool vtiled, float areaLeft, float areaTop, float areaWidth, float areaHeight,
                       uint32_t colour, float alpha) {
  DeviceTexture* texture;
  float w, h, tw, th;
  if (!TextureInfo(id, &texture, &w, &h, &tw, &th)) return false;
  const double tileW = std::trunc(static_cast<double>(w * xscale));
  const double tileH = std::trunc(static_cast<double>(h * yscale));
  if (tileW < 1.0 || tileH < 1.0) return false;
  const float left = -xOrigin * xscale, top = -yOrigin * yscale;
  const float right = left + w * xscale, bottom = top + h * yscale;
  const UVRect uv{0.0f, 0.0f, w * tw, h * th};
  const uint32_t argb = WithAlphaByte(colour, RoundedAlphaByte(alpha));
  const double startX = TileStart(x, tileW, htiled, areaLeft);
  const double startY = TileStart(y, tileH, vtiled, areaTop);
  const double endX = static_cast<double>(areaLeft) + areaWidth;
  const double endY = static_cast<double>(areaTop) + areaHeight;
  if (!std::isfinite(endX) || !std::isfinite(endY)) return false;  // an endless area has no last tile
  const float z = Graphics_State().drawDepth;
  for (double cx = startX; !htiled || cx < endX; cx += tileW) {
    for (double cy = startY; !vtiled || cy < endY; cy += tileH) {
      // Each tile is a fan TL TR BR BL; fans never join a batch, so every tile is its own draw.
      auto* v = static_cast<SVertexPosColourUV*>(GR_Batch_Reserve(pr_trianglefan, texture, 24, 4));
      if (v == nullptr) return false;
      const float fx = static_cast<float>(cx), fy = static_cast<float>(cy);
      v[0] = {fx + left, fy + top, z, argb, uv.ua, uv.va};
      v[1] = {fx + right, fy + top, z, argb, uv.ub, uv.va};
      v[2] = {fx + right, fy + bottom, z, argb, uv.ub, uv.vb};
      v[3] = {fx + left, fy + bottom, z, argb, uv.ua, uv.vb};
      if (!vtiled) break;
    }
    if (!htiled) break;
  }
  return true;
}

bool TexturePage_Draw(TexturePageEntry* entry, float x, float y) {
  return PageQuad(entry, 0.0f, 0.0f, x, y, 1.0f, 1.0f, 0.0f, WhiteWithDrawAlpha());
}

bool TexturePage_Draw(TexturePageEntry* entry, float x, float y, float alpha) {
  return PageQuad(entry, 0.0f, 0.0f, x, y, 1.0f, 1.0f, 0.0f, Colour_MakeARGB(0xFFFFFF, alpha));
}

bool TexturePage_DrawPos(TexturePageEntry* entry, float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                         float y4, uint32_t colour, float alpha) {
  DeviceTexture* texture;
  float tw, th;
  if (!EntryTexture(entry, &texture, &tw, &th)) return false;
  Quad q{{{x1, y1}, {x2, y2}, {x3, y3}, {x4, y4}}, {}};
  QuadFill(&q, Colour_MakeARGB(colour, alpha));
  ApplyIds(&q, kIdsDefault);
  return WriteQuad(texture, q, EntryUV(entry, tw, th), kOrderDefault);
}

bool TexturePage_DrawExt(TexturePageEntry* entry, float xOrigin, float yOrigin, float x, float y, float xscale,
                         float yscale, float angle, uint32_t colour, float alpha) {
  return PageQuad(entry, xOrigin, yOrigin, x, y, xscale, yscale, angle, Colour_MakeARGB(colour, alpha));
}

bool GraphicsTexturePage_DrawExtLayers(TexturePageEntry* entry, float xOrigin, float yOrigin, float x, float y,
                                       float xscale, float yscale, float angle, uint32_t colour, const float* alphas,
                                       int32_t count) {
  DeviceTexture* texture;
  float tw, th;
  if (count < 1 || !EntryTexture(entry, &texture, &tw, &th)) return false;
  FixTargetSize(entry);
  const float left = (entry->targetX - xOrigin) * xscale, top = (entry->targetY - yOrigin) * yscale;
  Quad q;
  Rect(&q, left, top, left + entry->targetWidth * xscale, top + entry->targetHeight * yscale);
  Place(q.c, 4, x, y, angle, 0.001f);
  QuadFill(&q, Colour_MakeARGB(colour, 1.0f));
  ApplyIds(&q, kIdsDefault);
  SVertexPosColourUV v[6];
  Emit(v, q, EntryUV(entry, tw, th), kOrderDefault);
  constexpr int32_t kChunk = 256;
  uint8_t bytes[kChunk];
  for (int32_t first = 0; first < count; first += kChunk) {
    const int32_t n = std::min(kChunk, count - first);
    for (int32_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(Colour_MakeARGB(colour, alphas[first + i]) >> 24);
    if (!GraphicsLayers_Draw(texture, v, 6, bytes, n)) return false;
  }
  return true;
}

bool GraphicsTexturePage_DrawStretched(TexturePageEntry* entry, float x, float y, float width, float height,
                                       uint32_t colour, float alpha) {
  if (entry == nullptr) return false;
  const float bw = entry->boundingWidth > 0 ? entry->boundingWidth : 1.0f;
  const float bh = entry->boundingHeight > 0 ? entry->boundingHeight : 1.0f;
  return PageQuad(entry, 0.0f, 0.0f, x, y, width / bw, height / bh, 0.0f, Colour_MakeARGB(colour, alpha));
}

bool TexturePage_DrawPartExt(TexturePageEntry* entry, float left, float top, float width, float height, float x,
                             float y, float xscale, float yscale, float angle, uint32_t colour, float alpha) {
  DeviceTexture* texture;
  float tw, th;
  if (!EntryTexture(entry, &texture, &tw, &th)) return false;
  FixTargetSize(entry);
  Quad q;
  UVRect uv;
  if (!CropPart(entry, tw, th, left, top, width, height, &x, &y, xscale, yscale, angle, &q, &uv)) return true;
  Place(q.c, 4, x, y, angle, 0.001f);
  QuadFill(&q, Colour_MakeARGB(colour, alpha));
  ApplyIds(&q, kIdsDefault);
  return WriteQuad(texture, q, uv, kOrderPart);
}

bool TexturePage_DrawGeneral(TexturePageEntry* entry, float left, float top, float width, float height, float x,
                             float y, float xscale, float yscale, float angle, uint32_t colourTL, uint32_t colourTR,
                             uint32_t colourBR, uint32_t colourBL, float alpha) {
  DeviceTexture* texture;
  float tw, th;
  if (!EntryTexture(entry, &texture, &tw, &th)) return false;
  FixTargetSize(entry);
  Quad q;
  UVRect uv;
  if (!CropPart(entry, tw, th, left, top, width, height, &x, &y, xscale, yscale, angle, &q, &uv)) return true;
  Place(q.c, 4, x, y, angle, 0.01f);
  const uint32_t a = RoundedAlphaByte(alpha);
  q.argb[TL] = WithAlphaByte(colourTL, a);
  q.argb[TR] = WithAlphaByte(colourTR, a);
  q.argb[BR] = WithAlphaByte(colourBR, a);
  q.argb[BL] = WithAlphaByte(colourBL, a);
  ApplyIds(&q, kIdsDefault);
  return Texture_DrawQuad(texture, q.c[TL].x, q.c[TL].y, q.c[TR].x, q.c[TR].y, q.c[BR].x, q.c[BR].y, q.c[BL].x,
                          q.c[BL].y, uv.ua, uv.va, uv.ub, uv.vb, q.argb[TL], q.argb[TR], q.argb[BR], q.argb[BL]);
}

bool TexturePage_DrawTiled(TexturePageEntry* entry, float xOrigin, float yOrigin, float x, float y, float xscale,
                           float yscale, bool htiled, bool vtiled, float, float, float, float, uint32_t colour,
                           float alpha) {
  return TexturePage_DrawTiled(entry, xOrigin, yOrigin, x, y, xscale, yscale, htiled, vtiled, colour, alpha);
}

bool TexturePage_DrawTiled(TexturePageEntry* entry, float xOrigin, float yOrigin, float x, float y, float xscale,
                           float yscale, bool htiled, bool vtiled, uint32_t colour, float alpha) {
  DeviceTexture* texture;
  float tw, th;
  if (xscale < 0.0001f || yscale < 0.0001f || !EntryTexture(entry, &texture, &tw, &th)) return false;
  if (!htiled && !vtiled)
    return TexturePage_DrawExt(entry, xOrigin, yOrigin, x, y, xscale, yscale, 0.0f, colour, alpha);
  const IntRect area = Graphics_GetViewArea();
  const float pw = entry->boundingWidth * xscale, ph = entry->boundingHeight * yscale;
  float spanW = pw, spanH = ph;
  if (htiled) {
    x = area.left + std::fmod(x - area.left, pw) - pw;
    spanW = (std::floor(((area.right - area.left) + pw - 1.0f) / pw) + 2.0f) * pw;
  }
  if (vtiled) {
    y = area.top + std::fmod(y - area.top, ph) - ph;
    spanH = (std::floor(((area.bottom - area.top) + ph - 1.0f) / ph) + 2.0f) * ph;
  }
  // Sub-pixel periods are drawn; only a count no frame could draw (near-zero scales over a view ask for
  // trillions of tiles) is refused.
  constexpr double kMaxTiles = 1 << 25;
  if (static_cast<double>(spanW / pw) * static_cast<double>(spanH / ph) > kMaxTiles) return false;
  const int32_t columns = static_cast<int32_t>(spanW / pw), rows = static_cast<int32_t>(spanH / ph);
  if (columns < 1 || rows < 1) return true;
  const UVRect uv = EntryUV(entry, tw, th);
  Quad q;
  QuadFill(&q, Colour_MakeARGB(colour, alpha));
  ApplyIds(&q, kIdsTiled);
  const float w = entry->targetWidth * xscale, h = entry->targetHeight * yscale;
  // Whole rows per reservation; a row too long for one reservation goes in pieces of whole tiles.
  const int32_t maxTiles = static_cast<int32_t>(GR_Batch_MaxVertices() / 6);
  const int32_t rowsPerGroup = std::max(1, maxTiles / columns);
  for (int32_t row = 0; row < rows; row += rowsPerGroup) {
    const int32_t groupRows = std::min(rows - row, rowsPerGroup);
    for (int32_t col0 = 0; col0 < columns; col0 += maxTiles) {
      const int32_t groupCols = std::min(columns - col0, maxTiles);
      auto* v = static_cast<SVertexPosColourUV*>(
          GR_Batch_Reserve(pr_trianglelist, texture, 24, static_cast<uint32_t>(groupRows * groupCols * 6)));
      if (v == nullptr) return false;
      for (int32_t i = row; i < row + groupRows; ++i) {
        const float ty = y + entry->targetY * yscale + i * ph;
        for (int32_t j = col0; j < col0 + groupCols; ++j, v += 6) {
          const float tx = x + entry->targetX * xscale + j * pw;
          Rect(&q, tx, ty, tx + w, ty + h);
          Emit(v, q, uv, kOrderTiled);
        }
      }
    }
  }
  return true;
}
