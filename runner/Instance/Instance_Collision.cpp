#include "runner/Instance/Instance_Collision.h"

#include <algorithm>
#include <cmath>

#include "runner/Base/Base_Numeric.h"
#include "runner/Core/Core_Profiler.h"
#include "runner/Instance/Instance.h"
#include "runner/Instance/Instance_Skeleton.h"
#include "runner/Sprite/Sprite_Mask.h"

// An instance showing a skeleton sprite collides by its posed skeleton (its skeleton state, made by the
// area above): its box is the bounds' box, and the precise tests ask the bounding polygons.

namespace {

// The mask sprite's collision data: its stored masks, or a solid frame of the sprite's size.
struct SMask {
  bool usable = false;  // the sprite exists and has frames
  bool precise = false;
  SSpriteMasks solid;
  const SSpriteMasks* masks = nullptr;
};

void GetMask(const CInstance* self, SMask* out) {
  SInstanceSpriteInfo info;
  const int32_t sprite = Instance_MaskSprite(self);
  if (!Instance_GetSpriteInfo(sprite, &info) || info.frames <= 0) return;
  out->usable = true;
  out->precise = info.precise;
  out->masks = SpriteMask_Get(sprite);
  if (out->masks == nullptr) {
    out->solid.width = info.width;
    out->solid.height = info.height;
    out->solid.originX = info.originX;
    out->solid.originY = info.originY;
    out->solid.frames = info.frames;
    out->masks = &out->solid;
  }
}

SMaskPlacement Placement(const CInstance* self) {
  SMaskPlacement at;
  at.frame = static_cast<int32_t>(std::floor(self->image_index));
  at.left = self->bbox_left;
  at.top = self->bbox_top;
  at.right = self->bbox_right;
  at.bottom = self->bbox_bottom;
  at.x = Base_RoundToInt32(self->x);
  at.y = Base_RoundToInt32(self->y);
  at.xscale = self->image_xscale;
  at.yscale = self->image_yscale;
  at.angle = self->image_angle;
  return at;
}

// The rectangle (ordered) misses the box: right + 1 <= min x, left > max x, likewise vertically.
bool MissesBox(const CInstance* self, float x1, float y1, float x2, float y2) {
  const double minX = std::min(x1, x2), maxX = std::max(x1, x2);
  const double minY = std::min(y1, y2), maxY = std::max(y1, y2);
  return static_cast<double>(self->bbox_right) + 1.0 <= minX || self->bbox_left > maxX ||
         static_cast<double>(self->bbox_bottom) + 1.0 <= minY || self->bbox_top > maxY;
}

bool BoxesOverlap(const CInstance* a, const CInstance* b) {
  const int64_t ar = a->bbox_right, ab = a->bbox_bottom, br = b->bbox_right, bb = b->bbox_bottom;
  return a->bbox_left < br + 1 && b->bbox_left < ar + 1 && a->bbox_top < bb + 1 && b->bbox_top < ab + 1;
}

int32_t Round(float v) { return Base_RoundToInt32(v); }

// The box preparation: a posed skeleton's box replaces the instance's (true then), else the box is
// recomputed when dirty.
bool PrepareBox(CInstance* self) {
  int32_t l, t, r, b;
  IInstanceSkeleton* state = Instance_Skeleton(self);
  if (state != nullptr && state->InstanceBox(self, &l, &t, &r, &b)) {
    self->bbox_left = l, self->bbox_top = t, self->bbox_right = r, self->bbox_bottom = b;
    self->bbox_dirty = 0;
    self->mask_precise = 1;
    return true;
  }
  self->UpdateBoundingBox();
  return false;
}

}  // namespace

static bool CollisionSkeleton(CInstance* self, CInstance* other, bool precise);

int32_t Instance_MaskSprite(const CInstance* self) {
  return self->mask_index < 0 ? self->sprite_index : self->mask_index;
}

bool Ellipse_ContainsPoint(int32_t l, int32_t t, int32_t r, int32_t b, int32_t px, int32_t py) {
  const int64_t hx = (static_cast<int64_t>(r) - l) / 2, hy = (static_cast<int64_t>(b) - t) / 2;
  const int64_t cx = (static_cast<int64_t>(r) + l) / 2, cy = (static_cast<int64_t>(b) + t) / 2;
  auto term = [](int64_t p, int64_t c, int64_t h, int64_t lo, int64_t hi) {
    if (h == 0) return p >= std::min(lo, hi) && p <= std::max(lo, hi) ? 0.0 : 2.0;
    const double q = static_cast<double>(p - c) / static_cast<double>(h);
    return q * q;
  };
  return term(px, cx, hx, l, r) + term(py, cy, hy, t, b) <= 1.0;
}

bool Instance_CollisionPoint(CInstance* self, float px, float py, bool precise) {
  const bool skeleton = PrepareBox(self);
  if (!(self->bbox_left <= px && px < static_cast<double>(self->bbox_right) + 1.0 && self->bbox_top <= py &&
        py < static_cast<double>(self->bbox_bottom) + 1.0)) {
    return false;
  }
  if (self->marked_for_removal != 0) return false;
  SMask mask;
  GetMask(self, &mask);
  if (!mask.usable) return false;
  if (!precise || !mask.precise) return true;
  if (skeleton) return self->skeleton->HitsPoint(self, px, py);
  return SpriteMask_CollisionPoint(*mask.masks, Placement(self), std::floor(px), std::floor(py));
}

bool Instance_CollisionRectangle(CInstance* self, float x1, float y1, float x2, float y2, bool precise) {
  const bool skeleton = PrepareBox(self);
  if (MissesBox(self, x1, y1, x2, y2) || self->marked_for_removal != 0) return false;
  if (!precise || self->mask_precise == 0) return true;
  SMask mask;
  GetMask(self, &mask);
  if (!mask.usable) return false;
  if (skeleton) {
    return self->skeleton->HitsRectangle(self, Round(std::min(x1, x2)), Round(std::min(y1, y2)),
                                         Round(std::max(x1, x2)), Round(std::max(y1, y2)));
  }
  return SpriteMask_CollisionRectangle(*mask.masks, Placement(self), Round(std::min(x1, x2)), Round(std::min(y1, y2)),
                                       Round(std::max(x1, x2)), Round(std::max(y1, y2)));
}

bool Instance_CollisionEllipse(CInstance* self, float x1, float y1, float x2, float y2, bool precise) {
  const bool skeleton = PrepareBox(self);
  if (MissesBox(self, x1, y1, x2, y2) || self->marked_for_removal != 0) return false;
  const int32_t l = Round(std::min(x1, x2)), r = Round(std::max(x1, x2));
  const int32_t t = Round(std::min(y1, y2)), b = Round(std::max(y1, y2));
  if (l == r || t == b) return Instance_CollisionRectangle(self, x1, y1, x2, y2, precise);
  const double cx = (static_cast<double>(l) + r) / 2.0, cy = (static_cast<double>(t) + b) / 2.0;
  const bool outsideX = cx < self->bbox_left || cx > self->bbox_right;
  const bool outsideY = cy < self->bbox_top || cy > self->bbox_bottom;
  if (outsideX && outsideY) {
    const int32_t bl = self->bbox_left, bt = self->bbox_top, br = self->bbox_right, bb = self->bbox_bottom;
    if (!Ellipse_ContainsPoint(l, t, r, b, bl, bt) && !Ellipse_ContainsPoint(l, t, r, b, bl, bb) &&
        !Ellipse_ContainsPoint(l, t, r, b, br, bt) && !Ellipse_ContainsPoint(l, t, r, b, br, bb)) {
      return false;
    }
  }
  if (!precise || self->mask_precise == 0) return true;
  SMask mask;
  GetMask(self, &mask);
  if (!mask.usable) return false;
  if (skeleton) return self->skeleton->HitsEllipse(self, l, t, r, b);
  return SpriteMask_CollisionEllipse(*mask.masks, Placement(self), l, t, r, b);
}

bool Instance_CollisionLine(CInstance* self, float x1, float y1, float x2, float y2, bool precise) {
  const bool skeleton = PrepareBox(self);
  if (MissesBox(self, x1, y1, x2, y2) || self->marked_for_removal != 0) return false;
  double ax = x1, ay = y1, bx = x2, by = y2;
  if (ax > bx) {
    std::swap(ax, bx);
    std::swap(ay, by);
  }
  const double left = self->bbox_left, right1 = static_cast<double>(self->bbox_right) + 1.0;
  // The box rejection above keeps ax <= right + 1 and bx >= left, so the clipping never divides by 0
  // unless the line is vertical, where there is nothing to clip.
  if (ax < left) {
    ay += (left - ax) * (by - ay) / (bx - ax);
    ax = left;
  }
  if (bx > right1) {
    by = ay + (right1 - ax) * (by - ay) / (bx - ax);
    bx = right1;
  }
  const double top = self->bbox_top, bottom1 = static_cast<double>(self->bbox_bottom) + 1.0;
  if ((ay < top && by < top) || (ay >= bottom1 && by >= bottom1)) return false;
  if (!precise || self->mask_precise == 0) return true;
  SMask mask;
  GetMask(self, &mask);
  if (!mask.usable) return false;
  if (skeleton) {
    return self->skeleton->HitsLine(self, static_cast<float>(ax), static_cast<float>(ay), static_cast<float>(bx),
                                    static_cast<float>(by));
  }
  return SpriteMask_CollisionLine(*mask.masks, Placement(self), Base_RoundToInt32(ax), Base_RoundToInt32(ay),
                                  Base_RoundToInt32(bx), Base_RoundToInt32(by));
}

bool Instance_Collision(CInstance* self, CInstance* other, bool precise) {
  const ProfilerMark mark(PROFILE_PHASE, PROFILE_Collision_Instance);
  if (other == nullptr || other == self || self->marked_for_removal != 0 || other->marked_for_removal != 0) {
    return false;
  }
  if (PrepareBox(self)) return CollisionSkeleton(self, other, precise);
  if (PrepareBox(other)) return CollisionSkeleton(other, self, precise);
  if (!BoxesOverlap(self, other)) return false;
  SMask a, b;
  GetMask(self, &a);
  if (!a.usable) return false;
  GetMask(other, &b);
  if (!b.usable) return false;
  if (!precise || (!a.precise && !b.precise)) return true;
  return SpriteMask_CollisionSprite(*a.masks, Placement(self), *b.masks, Placement(other));
}

// `self` has skeleton state (its box already the skeleton's); the other's box is prepared here.
static bool CollisionSkeleton(CInstance* self, CInstance* other, bool precise) {
  PrepareBox(other);
  if (!BoxesOverlap(self, other)) return false;
  SMask a, b;
  GetMask(self, &a);
  GetMask(other, &b);
  if (!b.usable) return false;
  if (!precise || (!a.precise && !b.precise)) return true;
  return self->skeleton->HitsInstance(self, other);
}
