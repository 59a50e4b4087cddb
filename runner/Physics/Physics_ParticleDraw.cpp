#include "runner/Physics/Physics_ParticleDraw.h"

#include <algorithm>
#include <cmath>

#include "runner/Graphics/Graphics_Batch.h"
#include "runner/Graphics/Graphics_State.h"
#include "runner/Graphics/Graphics_Texture.h"
#include "runner/Physics/Physics_Particles.h"
#include "runner/Sprite/Sprite_Main.h"

namespace {

// The particle's bytes (red low .. alpha high) as device ARGB.
uint32_t ParticleDeviceColour(uint32_t rgba) {
  return (rgba & 0xFF00FF00u) | ((rgba & 0xFFu) << 16) | ((rgba >> 16) & 0xFFu);
}

}  // namespace

void PhysicsParticles_Draw(const CPhysicsParticles& p, float scale, uint32_t typeMask, int32_t category,
                           int32_t spriteIndex, int32_t subImage, const SParticleDrawExt* ext) {
  CSprite* sprite = Sprite_Get(spriteIndex);
  if (sprite == nullptr || sprite->frames <= 0) return;
  // A sub-image past the frames wraps, as sprite drawing does, instead of reading past the table.
  const TexturePageEntry* e = sprite->Entry(sprite->WrapFrame(subImage));
  if (e == nullptr || !Texture_Exists(e->texture)) return;
  DeviceTexture* texture = Texture_GetDeviceTexture(e->texture);
  if (texture == nullptr) return;
  int32_t selected = 0;
  for (int32_t i = 0; i < p.Count(); ++i) selected += p.Selected(i, typeMask, category) ? 1 : 0;
  if (selected == 0) return;

  float u = 1.0f, v = 1.0f;
  GraphicsTexture_GetTexelSize(e->texture, &u, &v);
  const float ua = e->sourceX * u, va = e->sourceY * v;
  const float ub = (e->sourceX + e->sourceWidth) * u, vb = (e->sourceY + e->sourceHeight) * v;
  const float tw = e->targetWidth == 0 ? 1.0f : e->targetWidth;
  const float th = e->targetHeight == 0 ? 1.0f : e->targetHeight;
  float l = static_cast<float>(e->targetX - sprite->originX), t = static_cast<float>(e->targetY - sprite->originY);
  float r = l + tw, b = t + th;
  uint32_t one = 0;
  bool rotate = false;
  float c = 1.0f, s = 0.0f;
  if (ext != nullptr) {
    const double a = std::trunc(ext->alpha * 255.0);
    const uint32_t alpha = a >= 255.0 ? 255u : a > 0.0 ? static_cast<uint32_t>(a) : 0u;
    const auto rgb = static_cast<uint32_t>(ext->colour);
    one = (alpha << 24) | ((rgb & 0xFFu) << 16) | (rgb & 0xFF00u) | ((rgb >> 16) & 0xFFu);
    l *= ext->xScale;
    r = l + tw * ext->xScale;
    t *= ext->yScale;
    b = t + th * ext->yScale;
    rotate = std::fabs(ext->angle) >= 0.001f;
    c = std::cos(ext->angle);
    s = std::sin(ext->angle);
  }
  const float z = Graphics_State().drawDepth;
  const float k = 1.0f / scale;
  const uint32_t perBatch = GR_Batch_MaxVertices() / 6;
  int32_t i = 0;
  while (selected > 0) {
    const uint32_t quads = std::min(static_cast<uint32_t>(selected), perBatch);
    auto* out = static_cast<SVertexPosColourUV*>(GR_Batch_Reserve(pr_trianglelist, texture, 24, quads * 6));
    if (out == nullptr) return;
    for (uint32_t q = 0; q < quads; ++i) {
      if (!p.Selected(i, typeMask, category)) continue;
      const float px = p.position[i].x * k, py = p.position[i].y * k;
      const uint32_t colour = ext != nullptr ? one : ParticleDeviceColour(p.colour[i]);
      auto corner = [&](float dx, float dy, float cu, float cv) {
        const float x = rotate ? px + dx * c + dy * s : px + dx;
        const float y = rotate ? py - dx * s + dy * c : py + dy;
        return SVertexPosColourUV{x, y, z, colour, cu, cv};
      };
      const SVertexPosColourUV tl = corner(l, t, ua, va), tr = corner(r, t, ub, va), br = corner(r, b, ub, vb),
                               bl = corner(l, b, ua, vb);
      out[0] = tl;
      out[1] = tr;
      out[2] = br;
      out[3] = br;
      out[4] = bl;
      out[5] = tl;
      out += 6;
      ++q;
    }
    selected -= static_cast<int32_t>(quads);
  }
}
