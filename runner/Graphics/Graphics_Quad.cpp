#include "runner/Graphics/Graphics_Quad.h"

#include <cmath>

#include "runner/Graphics/Graphics_Batch.h"
#include "runner/Graphics/Graphics_Matrix.h"
#include "runner/Graphics/Graphics_Texture.h"
#include "runner/Room/Room_Main.h"

namespace {

float g_drawDepth = 0.0f;

struct Corner {
  float x, y;
};

struct UVRect {
  float ua, va, ub, vb;
};

// Places the corner offsets about the anchor, rotated when the angle is not below the threshold.
void Place(Corner* c, int n, float x, float y, float angle, float threshold) {
  const bool rotate = std::fabs(angle) >= threshold;
  const float s = rotate ? std::sin(angle) : 0.0f, k = rotate ? std::cos(angle) : 1.0f;
  for (int i = 0; i < n; ++i) {
    const float px = c[i].x, py = c[i].y;
    c[i] = rotate ? Corner{x + k * px + s * py, y - s * px + k * py} : Corner{x + px, y + py};
  }
}

// TL, TR, BR, BR, BL, TL.
bool WriteQuad(DeviceTexture* texture, const Corner corners[4], const UVRect& uv, uint32_t argb) {
  auto* v = static_cast<SVertexPosColourUV*>(GR_Batch_Reserve(pr_trianglelist, texture, 24, 6));
  if (v == nullptr) return false;
  const float z = g_drawDepth;
  const SVertexPosColourUV tl{corners[0].x, corners[0].y, z, argb, uv.ua, uv.va};
  const SVertexPosColourUV tr{corners[1].x, corners[1].y, z, argb, uv.ub, uv.va};
  const SVertexPosColourUV br{corners[2].x, corners[2].y, z, argb, uv.ub, uv.vb};
  const SVertexPosColourUV bl{corners[3].x, corners[3].y, z, argb, uv.ua, uv.vb};
  v[0] = tl, v[1] = tr, v[2] = br, v[3] = br, v[4] = bl, v[5] = tl;
  return true;
}

bool EntryTexture(const TexturePageEntry* entry, DeviceTexture** texture, float* tw, float* th) {
  if (entry == nullptr || !Texture_Exists(entry->texture)) return false;
  *texture = Texture_GetDeviceTexture(entry->texture);
  Texture_GetTexelSize(entry->texture, tw, th);
  return *texture != nullptr;
}

UVRect EntryUV(const TexturePageEntry* e, float tw, float th) {
  return UVRect{e->sourceX * tw, e->sourceY * th, (e->sourceX + e->sourceWidth) * tw,
                (e->sourceY + e->sourceHeight) * th};
}

}  // namespace

void GR_SetDrawDepth(float depth) { g_drawDepth = depth; }
float GR_GetDrawDepth() { return g_drawDepth; }

bool Texture_DrawExt(int32_t id, float xOrigin, float yOrigin, float x, float y, float xscale, float yscale,
                     float angle, uint32_t colour, float alpha) {
  if (!Texture_Exists(id)) return false;
  DeviceTexture* texture = Texture_GetDeviceTexture(id);
  if (texture == nullptr) return false;
  const float uw = Texture_GetUVWidth(id), uh = Texture_GetUVHeight(id);
  float tw, th;
  Texture_GetTexelSize(id, &tw, &th);
  const float width = uw / tw, height = uh / th;
  const float left = -xOrigin * xscale, top = -yOrigin * yscale;
  Corner c[4] = {{left, top},
                 {left + width * xscale, top},
                 {left + width * xscale, top + height * yscale},
                 {left, top + height * yscale}};
  Place(c, 4, x, y, angle, 0.001f);
  return WriteQuad(texture, c, UVRect{0.0f, 0.0f, uw, uh}, Colour_MakeARGB(colour, alpha));
}

bool TexturePage_Draw(TexturePageEntry* entry, float x, float y, float alpha) {
  return TexturePage_DrawExt(entry, 0.0f, 0.0f, x, y, 1.0f, 1.0f, 0.0f, 0xFFFFFF, alpha);
}

bool TexturePage_DrawExt(TexturePageEntry* entry, float xOrigin, float yOrigin, float x, float y,
                         float xscale, float yscale, float angle, uint32_t colour, float alpha) {
  DeviceTexture* texture;
  float tw, th;
  if (!EntryTexture(entry, &texture, &tw, &th)) return false;
  if (entry->targetWidth == 0) entry->targetWidth = 1;
  if (entry->targetHeight == 0) entry->targetHeight = 1;
  const float left = (entry->targetX - xOrigin) * xscale, top = (entry->targetY - yOrigin) * yscale;
  const float right = left + entry->targetWidth * xscale, bottom = top + entry->targetHeight * yscale;
  Corner c[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
  Place(c, 4, x, y, angle, 0.001f);
  return WriteQuad(texture, c, EntryUV(entry, tw, th), Colour_MakeARGB(colour, alpha));
}

bool TexturePage_DrawPartExt(TexturePageEntry* entry, float left, float top, float width, float height,
                             float x, float y, float xscale, float yscale, float angle, uint32_t colour,
                             float alpha) {
  DeviceTexture* texture;
  float tw, th;
  if (!EntryTexture(entry, &texture, &tw, &th) || entry->targetWidth <= 0 || entry->targetHeight <= 0) {
    return false;
  }
  const float s = std::sin(angle), c = std::cos(angle);
  float startX, startY;
  if (entry->targetX > left) {
    const float d = entry->targetX - left;
    width -= d;
    startX = 0.0f;
    x += std::trunc(d * c * xscale);
    y -= std::trunc(d * s * yscale);
  } else {
    startX = left - entry->targetX;
  }
  if (entry->targetY > top) {
    const float d = entry->targetY - top;
    height -= d;
    startY = 0.0f;
    x += std::trunc(d * s * xscale);
    y += std::trunc(d * c * yscale);
  } else {
    startY = top - entry->targetY;
  }
  if (width > entry->targetWidth) width = entry->targetWidth;
  if (height > entry->targetHeight) height = entry->targetHeight;
  if (width <= 0.0f || height <= 0.0f) return true;
  Corner q[4] = {{0, 0}, {width * xscale, 0}, {width * xscale, height * yscale}, {0, height * yscale}};
  Place(q, 4, x, y, angle, 0.001f);
  const float kx = static_cast<float>(entry->sourceWidth) / entry->targetWidth;
  const float ky = static_cast<float>(entry->sourceHeight) / entry->targetHeight;
  UVRect uv;
  uv.ua = (entry->sourceX + kx * startX) * tw;
  uv.va = (entry->sourceY + ky * startY) * th;
  uv.ub = uv.ua + kx * width * tw;
  uv.vb = uv.va + ky * height * th;
  return WriteQuad(texture, q, uv, Colour_MakeARGB(colour, alpha));
}

bool TexturePage_DrawTiled(TexturePageEntry* entry, float xOrigin, float yOrigin, float x, float y,
                           float xscale, float yscale, bool htiled, bool vtiled, uint32_t colour,
                           float alpha) {
  DeviceTexture* texture;
  float tw, th;
  if (xscale < 0.0001f || yscale < 0.0001f || !EntryTexture(entry, &texture, &tw, &th)) return false;
  if (!htiled && !vtiled)
    return TexturePage_DrawExt(entry, xOrigin, yOrigin, x, y, xscale, yscale, 0.0f, colour, alpha);
  const IntRect area = GR_GetViewArea();
  const float pw = entry->boundingWidth * xscale, ph = entry->boundingHeight * yscale;
  if (pw < 1.0f || ph < 1.0f) return false;
  float spanW = pw, spanH = ph;
  if (htiled) {
    x = area.left + std::fmod(x - area.left, pw) - pw;
    spanW = (std::floor(((area.right - area.left) + pw - 1.0f) / pw) + 2.0f) * pw;
  }
  if (vtiled) {
    y = area.top + std::fmod(y - area.top, ph) - ph;
    spanH = (std::floor(((area.bottom - area.top) + ph - 1.0f) / ph) + 2.0f) * ph;
  }
  const int32_t columns = static_cast<int32_t>(spanW / pw), rows = static_cast<int32_t>(spanH / ph);
  if (columns < 1 || rows < 1) return true;
  const UVRect uv = EntryUV(entry, tw, th);
  const uint32_t argb = Colour_MakeARGB(colour, alpha);
  const float w = entry->targetWidth * xscale, h = entry->targetHeight * yscale, z = g_drawDepth;
  const int32_t perGroup = static_cast<int32_t>(GR_Batch_MaxVertices()) / (columns * 6);
  if (perGroup < 1) return false;
  for (int32_t row = 0; row < rows; row += perGroup) {
    const int32_t groupRows = rows - row < perGroup ? rows - row : perGroup;
    auto* v = static_cast<SVertexPosColourUV*>(
        GR_Batch_Reserve(pr_trianglelist, texture, 24, static_cast<uint32_t>(groupRows * columns * 6)));
    if (v == nullptr) return false;
    for (int32_t i = row; i < row + groupRows; ++i) {
      const float ty = y + entry->targetY * yscale + i * ph;
      float tx = x + entry->targetX * xscale;
      for (int32_t j = 0; j < columns; ++j, tx += pw) {
        const SVertexPosColourUV bl{tx, ty + h, z, argb, uv.ua, uv.vb};
        const SVertexPosColourUV tl{tx, ty, z, argb, uv.ua, uv.va};
        const SVertexPosColourUV tr{tx + w, ty, z, argb, uv.ub, uv.va};
        const SVertexPosColourUV br{tx + w, ty + h, z, argb, uv.ub, uv.vb};
        v[0] = bl, v[1] = tl, v[2] = tr, v[3] = tr, v[4] = br, v[5] = bl;
        v += 6;
      }
    }
  }
  return true;
}
