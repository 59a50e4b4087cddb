// Whether a sprite drawn at a position can be skipped: one radius test against the graphics layer's
// culling rectangle instead of transforming the frame.
#pragma once

#include <cstdint>

enum class SpriteDraw {
  Plain,    // unscaled: not culled while a surface is the target or culling is off
  Scaled,   // scaled and rotated: not culled in 3-D mode or while culling is off
  General,  // a part, scaled per axis: not culled while a surface is the target or culling is off
};

// True when the sprite's frame cannot touch the culling rectangle. Skeleton sprites and sprites the
// table does not hold are never culled.
bool Sprite_Culled(int32_t sprite, SpriteDraw kind, float x, float y, float xscale = 1.0f, float yscale = 1.0f);
