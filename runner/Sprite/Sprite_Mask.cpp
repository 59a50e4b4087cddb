#include "runner/Sprite/Sprite_Mask.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_map>
#include <utility>

#include "runner/Core/Core_Profiler.h"
#include "runner/Sprite/Sprite_State.h"

namespace {

constexpr float kPiF = 3.1415927f;
constexpr float kNoRotation = 0.0001f;

// The frame pixel under a room pixel; `exact` hits compare with 1, the sprite test takes any non-zero.
bool Hit(const SSpriteMasks& s, const uint8_t* mask, int32_t lx, int32_t ly, bool anyNonZero) {
  if (lx < 0 || ly < 0 || lx >= s.width || ly >= s.height) return false;
  if (mask == nullptr) return true;
  const uint8_t b = mask[static_cast<size_t>(ly) * static_cast<size_t>(s.width) + static_cast<size_t>(lx)];
  return anyNonZero ? b != 0 : b == 1;
}

// Frame coordinates of the room point (wx, wy) through the rotated and scaled mapping.
struct Rotated {
  Rotated(const SSpriteMasks& s, const SMaskPlacement& at) : s(s), at(at) {
    const float a = -at.angle * kPiF / 180.0f;
    sn = std::sin(a);
    cs = std::cos(a);
  }
  void Map(float wx, float wy, float* lx, float* ly) const {
    const float dx = wx - static_cast<float>(at.x);
    const float dy = wy - static_cast<float>(at.y);
    *lx = (dx * cs + dy * sn) / at.xscale + static_cast<float>(s.originX);
    *ly = (dy * cs - dx * sn) / at.yscale + static_cast<float>(s.originY);
  }
  bool HitFloor(const uint8_t* mask, float wx, float wy) const {
    float lx, ly;
    Map(wx, wy, &lx, &ly);
    if (!(lx >= -1.0f && ly >= -1.0f && lx < static_cast<float>(s.width) && ly < static_cast<float>(s.height))) {
      return false;  // also keeps NaN and huge values away from the integer conversion
    }
    return Hit(s, mask, static_cast<int32_t>(std::floor(lx)), static_cast<int32_t>(std::floor(ly)), false);
  }
  const SSpriteMasks& s;
  const SMaskPlacement& at;
  float sn;
  float cs;
};

bool Plain(const SMaskPlacement& at) {
  return at.xscale == 1.0f && at.yscale == 1.0f && std::fabs(at.angle) < kNoRotation;
}

// Walks the overlap of the box and the rectangle, columns outer; `inside` filters room pixels.
template <typename F>
bool WalkRectangle(const SSpriteMasks& s, const SMaskPlacement& at, int32_t left, int32_t top, int32_t right,
                   int32_t bottom, F&& inside) {
  const uint8_t* mask = SpriteMask_ForFrame(s, at.frame);
  const int32_t l = std::max(left, at.left), r = std::min(right, at.right);
  const int32_t t = std::max(top, at.top), b = std::min(bottom, at.bottom);
  const bool plain = Plain(at);
  const Rotated rot(s, at);
  for (int64_t wx = l; wx <= r; ++wx) {
    for (int64_t wy = t; wy <= b; ++wy) {
      if (!inside(wx, wy)) continue;
      if (plain) {
        const int64_t lx = s.originX + wx - at.x;
        const int64_t ly = s.originY + wy - at.y;
        if (lx >= 0 && ly >= 0 && lx < s.width && ly < s.height &&
            Hit(s, mask, static_cast<int32_t>(lx), static_cast<int32_t>(ly), false)) {
          return true;
        }
      } else if (rot.HitFloor(mask, static_cast<float>(wx), static_cast<float>(wy))) {
        return true;
      }
    }
  }
  return false;
}

}  // namespace

bool SpriteMask_Set(int32_t sprite, SSpriteMasks masks) {
  if (masks.width < 0 || masks.height < 0 || masks.frames < 0) return false;
  const size_t size = static_cast<size_t>(masks.width) * static_cast<size_t>(masks.height);
  for (const std::vector<uint8_t>& m : masks.masks) {
    if (m.size() != size) return false;
  }
  // A sprite of the table owns its masks; the store holds only those of sprites it does not know.
  if (CSprite* owner = Sprite_Get(sprite)) {
    if (masks.width != owner->width || masks.height != owner->height) return false;
    return owner->SetMasks(std::move(masks.masks));
  }
  Sprite_State().masks[sprite] = std::move(masks);
  return true;
}

const SSpriteMasks* SpriteMask_Get(int32_t sprite) {
  if (const CSprite* owner = Sprite_Get(sprite)) return owner->Masks();
  const std::unordered_map<int32_t, SSpriteMasks>& masks = Sprite_State().masks;
  auto it = masks.find(sprite);
  return it == masks.end() ? nullptr : &it->second;
}

void SpriteMask_FreeAll() { Sprite_State().masks.clear(); }

const uint8_t* SpriteMask_ForFrame(const SSpriteMasks& s, int32_t frame) {
  const int32_t count = static_cast<int32_t>(s.masks.size());
  if (count == 0) return nullptr;
  int32_t f = frame % count;
  if (f < 0) f += count;
  return s.masks[static_cast<size_t>(f)].data();
}

bool SpriteMask_CollisionPoint(const SSpriteMasks& s, const SMaskPlacement& at, float px, float py) {
  if (s.masks.empty()) return true;
  if (s.frames <= 0) return false;
  const uint8_t* mask = SpriteMask_ForFrame(s, at.frame);
  if (std::fabs(at.angle) < kNoRotation) {
    const float lx = std::floor((px - static_cast<float>(at.x)) / at.xscale + static_cast<float>(s.originX));
    const float ly = std::floor((py - static_cast<float>(at.y)) / at.yscale + static_cast<float>(s.originY));
    if (!(lx >= 0.0f && ly >= 0.0f && lx < static_cast<float>(s.width) && ly < static_cast<float>(s.height))) {
      return false;
    }
    return Hit(s, mask, static_cast<int32_t>(lx), static_cast<int32_t>(ly), false);
  }
  return Rotated(s, at).HitFloor(mask, px, py);
}

bool SpriteMask_CollisionRectangle(const SSpriteMasks& s, const SMaskPlacement& at, int32_t left, int32_t top,
                                   int32_t right, int32_t bottom) {
  if (s.masks.empty()) return true;
  if (s.frames <= 0) return false;
  return WalkRectangle(s, at, left, top, right, bottom, [](int64_t, int64_t) { return true; });
}

bool SpriteMask_CollisionEllipse(const SSpriteMasks& s, const SMaskPlacement& at, int32_t left, int32_t top,
                                 int32_t right, int32_t bottom) {
  if (s.masks.empty()) return true;
  if (s.frames <= 0) return false;
  const int64_t l = left, r = right, t = top, b = bottom;
  const float cx = static_cast<float>((l + r) / 2), rx = static_cast<float>((r - l) / 2);
  const float cy = static_cast<float>((t + b) / 2), ry = static_cast<float>((b - t) / 2);
  return WalkRectangle(s, at, left, top, right, bottom, [=](int64_t wx, int64_t wy) {
    // A zero half size leaves that axis to the rectangle, which the walk already keeps to.
    const float ex = rx > 0.0f ? (static_cast<float>(wx) - cx) / rx : 0.0f;
    const float ey = ry > 0.0f ? (static_cast<float>(wy) - cy) / ry : 0.0f;
    return ex * ex + ey * ey <= 1.0f;
  });
}

bool SpriteMask_CollisionLine(const SSpriteMasks& s, const SMaskPlacement& at, int32_t x1, int32_t y1, int32_t x2,
                              int32_t y2) {
  if (s.masks.empty()) return true;
  if (s.frames <= 0) return false;
  if (x1 == x2 || y1 == y2) {
    return SpriteMask_CollisionRectangle(s, at, std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
  }
  const uint8_t* mask = SpriteMask_ForFrame(s, at.frame);
  const Rotated rot(s, at);
  // The product comes before the division so that the far end lands exactly on its own pixel.
  auto along = [](int64_t start, int64_t step, int64_t run, int64_t rise) {
    return static_cast<float>(start) + static_cast<float>(step) * static_cast<float>(rise) / static_cast<float>(run);
  };
  if (std::abs(static_cast<int64_t>(x2) - x1) < std::abs(static_cast<int64_t>(y2) - y1)) {
    if (y2 < y1) {
      std::swap(x1, x2);
      std::swap(y1, y2);
    }
    const int32_t from = std::max(y1, at.top), to = std::min(at.bottom, y2);
    for (int64_t wy = from; wy <= to; ++wy) {
      const float wx = along(x1, wy - y1, static_cast<int64_t>(y2) - y1, static_cast<int64_t>(x2) - x1);
      if (rot.HitFloor(mask, wx, static_cast<float>(wy))) return true;
    }
    return false;
  }
  if (x2 < x1) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const int32_t from = std::max(x1, at.left), to = std::min(at.right, x2);
  for (int64_t wx = from; wx <= to; ++wx) {
    const float wy = along(y1, wx - x1, static_cast<int64_t>(x2) - x1, static_cast<int64_t>(y2) - y1);
    if (rot.HitFloor(mask, static_cast<float>(wx), wy)) return true;
  }
  return false;
}

namespace {

// Truncating frame coordinates; values that are no frame pixel at all miss.
bool HitTrunc(const SSpriteMasks& s, const uint8_t* mask, float lx, float ly) {
  if (!(lx > -1.0f && ly > -1.0f && lx < static_cast<float>(s.width) && ly < static_cast<float>(s.height))) {
    return false;
  }
  return Hit(s, mask, static_cast<int32_t>(lx), static_cast<int32_t>(ly), true);
}

}  // namespace

bool SpriteMask_CollisionSprite(const SSpriteMasks& s, const SMaskPlacement& at, const SSpriteMasks& other,
                                const SMaskPlacement& otherAt) {
  const ProfilerMark mark(PROFILE_PHASE, PROFILE_PreciseCollision);
  if (s.frames <= 0 || other.frames <= 0) return false;
  const uint8_t* m1 = SpriteMask_ForFrame(s, at.frame);
  const uint8_t* m2 = SpriteMask_ForFrame(other, otherAt.frame);
  const float rx1 = 1.0f / at.xscale, ry1 = 1.0f / at.yscale;
  const float rx2 = 1.0f / otherAt.xscale, ry2 = 1.0f / otherAt.yscale;
  const int32_t l = std::max(at.left, otherAt.left), r = std::min(at.right, otherAt.right);
  const int32_t t = std::max(at.top, otherAt.top), b = std::min(at.bottom, otherAt.bottom);
  if (l > r || t > b) return false;
  const bool unrotated = at.angle == 0.0f && otherAt.angle == 0.0f;
  if (unrotated && rx1 == 1.0f && ry1 == 1.0f && rx2 == 1.0f && ry2 == 1.0f) {
    for (int64_t wx = l; wx <= r; ++wx) {
      for (int64_t wy = t; wy <= b; ++wy) {
        const int64_t ax = s.originX + wx - at.x, ay = s.originY + wy - at.y;
        if (ax < 0 || ay < 0 || ax >= s.width || ay >= s.height) continue;
        if (!Hit(s, m1, static_cast<int32_t>(ax), static_cast<int32_t>(ay), true)) continue;
        const int64_t bx = other.originX + wx - otherAt.x, by = other.originY + wy - otherAt.y;
        if (bx < 0 || by < 0 || bx >= other.width || by >= other.height) continue;
        if (Hit(other, m2, static_cast<int32_t>(bx), static_cast<int32_t>(by), true)) return true;
      }
    }
    return false;
  }
  struct Mapping {
    const SSpriteMasks& sp;
    const SMaskPlacement& p;
    float rx, ry, sn, cs;
    void Map(int64_t wx, int64_t wy, float* lx, float* ly) const {
      const float dx = static_cast<float>(wx - p.x), dy = static_cast<float>(wy - p.y);
      *lx = (dx * cs + dy * sn) * rx + static_cast<float>(sp.originX);
      *ly = (dy * cs - dx * sn) * ry + static_cast<float>(sp.originY);
    }
  };
  // Unrotated, the rotation terms are exactly 0 and 1.
  auto make = [&](const SSpriteMasks& sp, const SMaskPlacement& p, float rx, float ry) {
    const float a = unrotated ? 0.0f : -p.angle * kPiF / 180.0f;
    return Mapping{sp, p, rx, ry, unrotated ? 0.0f : std::sin(a), unrotated ? 1.0f : std::cos(a)};
  };
  const Mapping first = make(s, at, rx1, ry1);
  const Mapping second = make(other, otherAt, rx2, ry2);
  for (int64_t wx = l; wx <= r; ++wx) {
    for (int64_t wy = t; wy <= b; ++wy) {
      float ax, ay, bx, by;
      first.Map(wx, wy, &ax, &ay);
      if (!HitTrunc(s, m1, ax, ay)) continue;
      second.Map(wx, wy, &bx, &by);
      if (HitTrunc(other, m2, bx, by)) return true;
    }
  }
  return false;
}
