#include "runner/Sprite/Sprite_Cull.h"

#include <cmath>

#include "runner/Graphics/Graphics_Matrix.h"
#include "runner/Graphics/Graphics_Surface.h"
#include "runner/Sprite/Sprite_Main.h"

bool Sprite_Culled(int32_t index, SpriteDraw kind, float x, float y, float xscale, float yscale) {
  const CSprite* sprite = Sprite_Get(index);
  if (sprite == nullptr || sprite->kind == SPRITE_SKELETON || Graphics_GetSpriteCullingOff()) return false;
  if (kind == SpriteDraw::Scaled ? Graphics_Get3DMode() : GraphicsSurface_GetTarget(0) >= 0) return false;
  const auto r = static_cast<float>(sprite->radius);
  float rx = r, ry = r;
  if (kind == SpriteDraw::Scaled) {
    rx = ry = std::fmax(std::fabs(r * xscale), std::fabs(r * yscale));
  } else if (kind == SpriteDraw::General) {
    rx = std::fabs(r * xscale);
    ry = std::fabs(r * yscale);
  }
  GR_UpdateViewBounds();
  const IntRect c = Graphics_GetCullingRect();
  const bool touches = static_cast<float>(c.top) - y <= ry && y - static_cast<float>(c.bottom) <= ry &&
                       static_cast<float>(c.left) - x <= rx && x - static_cast<float>(c.right) <= rx;
  return !touches;
}
