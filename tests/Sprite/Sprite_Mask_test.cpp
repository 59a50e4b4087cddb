#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "runner/Sprite/Sprite_Mask.h"

namespace {

// A sprite of one frame whose mask has a single solid pixel, placed with its origin at room (0, 0).
SSpriteMasks OnePixel(int32_t w, int32_t h, int32_t px, int32_t py) {
  SSpriteMasks s;
  s.width = w;
  s.height = h;
  s.frames = 1;
  s.masks.assign(1, std::vector<uint8_t>(static_cast<size_t>(w) * static_cast<size_t>(h), 0));
  s.masks[0][static_cast<size_t>(py) * static_cast<size_t>(w) + static_cast<size_t>(px)] = 1;
  return s;
}

SMaskPlacement Whole(const SSpriteMasks& s) {
  SMaskPlacement at;
  at.right = s.width - 1;
  at.bottom = s.height - 1;
  return at;
}

// A steep or flat line whose slope is no exact float still reaches its own end pixel, from either end.
TEST(SpriteMaskLine, ReachesItsEndPixel) {
  const struct {
    int32_t w, h, px, py, x1, y1, x2, y2;
  } cases[] = {
      {3, 42, 2, 41, 0, 0, 2, 41},  // steep: walks rows
      {42, 3, 41, 2, 0, 0, 41, 2},  // flat: walks columns
  };
  for (const auto& c : cases) {
    const SSpriteMasks s = OnePixel(c.w, c.h, c.px, c.py);
    const SMaskPlacement at = Whole(s);
    EXPECT_TRUE(SpriteMask_CollisionLine(s, at, c.x1, c.y1, c.x2, c.y2)) << c.x2 << "," << c.y2;
    EXPECT_TRUE(SpriteMask_CollisionLine(s, at, c.x2, c.y2, c.x1, c.y1)) << c.x2 << "," << c.y2;
  }
}

}  // namespace
