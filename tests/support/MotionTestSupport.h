// Shared by the collision, path and planning tests: a fake room with plain instances and a few sprites
// served through the sprite provider, with their masks stored and removed around each test.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "runner/Instance/Instance.h"
#include "runner/Instance/Instance_Testing.h"
#include "runner/Sprite/Sprite_Mask.h"
#include "runner/Sprite/Sprite_Testing.h"
#include "tests/support/FakeWorld.h"

namespace motiontest {

// Sprite 0: 32 x 32 block, origin (0, 0). Sprite 1: 8 x 8, precise, only its left half (columns 0..3)
// solid. Sprite 2: 1 x 1 block. Anything else does not exist.
inline bool Sprites(int32_t sprite, SInstanceSpriteInfo* info) {
  switch (sprite) {
    case 0: *info = SInstanceSpriteInfo{1, 32, 32, 0, 0, 31, 31, 0, 0, false}; return true;
    case 1: *info = SInstanceSpriteInfo{1, 8, 8, 0, 0, 7, 7, 0, 0, true}; return true;
    case 2: *info = SInstanceSpriteInfo{1, 1, 1, 0, 0, 0, 0, 0, 0, false}; return true;
    default: return false;
  }
}

class MotionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_previous = Instance_SetSpriteInfoProvider(Sprites);
    SSpriteMasks half;
    half.width = half.height = 8;
    half.frames = 1;
    std::vector<uint8_t> mask(64, 0);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 4; ++x) mask[y * 8 + x] = 1;
    half.masks.push_back(mask);
    ASSERT_TRUE(SpriteMask_Set(1, half));
  }
  void TearDown() override {
    SpriteMask_FreeAll();
    Instance_SetSpriteInfoProvider(m_previous);
  }

  // An instance of `objectIndex` at (x, y) showing `sprite`, at the end of the room's list.
  CInstance* Add(float x, float y, int32_t sprite = 0, int32_t objectIndex = 0, bool solid = false) {
    CInstance* q = world.AddInstance(objectIndex);
    q->sprite_index = sprite;
    q->mask_index = -1;
    q->x = q->xprevious = x;
    q->y = q->yprevious = y;
    q->solid = solid ? 1 : 0;
    q->bbox_dirty = 1;
    return q;
  }

  test::FakeWorld world;
  InstanceSpriteInfoFn m_previous = nullptr;
};

}  // namespace motiontest
