// Per-pixel collision masks of sprites and the precise tests that read them. The instance layer calls
// these only after the bounding boxes already touch and a sprite is precise. A sprite of the table owns
// its masks; by sprite index they are a view of it (masks of an index the table does not hold are kept
// apart, for callers that describe sprites through the instance layer's provider). A sprite without
// masks is solid over its whole frame.
#pragma once

#include <cstdint>
#include <vector>

// One sprite's collision data: frame size, origin, frame count and the masks (one byte per pixel, 1
// solid, rows top to bottom, width x height each). No masks: every frame pixel is solid.
struct SSpriteMasks {
  int32_t width = 0;
  int32_t height = 0;
  int32_t originX = 0;
  int32_t originY = 0;
  int32_t frames = 0;
  std::vector<std::vector<uint8_t>> masks;
};

// Where and how an instance shows its sprite: frame, bounding box (inclusive room pixels), position
// rounded to integers, scales and angle in degrees.
struct SMaskPlacement {
  int32_t frame = 0;
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  int32_t x = 0;
  int32_t y = 0;
  float xscale = 1.0f;
  float yscale = 1.0f;
  float angle = 0.0f;
};

// Null when the sprite has none stored.
const SSpriteMasks* SpriteMask_Get(int32_t sprite);
void SpriteMask_FreeAll();

// The mask for a frame (its index modulo the mask count, negatives wrapped); null without masks.
const uint8_t* SpriteMask_ForFrame(const SSpriteMasks& s, int32_t frame);

bool SpriteMask_CollisionPoint(const SSpriteMasks& s, const SMaskPlacement& at, float px, float py);
// The rectangle and ellipse are {left, top, right, bottom}, inclusive.
bool SpriteMask_CollisionRectangle(const SSpriteMasks& s, const SMaskPlacement& at, int32_t left, int32_t top,
                                   int32_t right, int32_t bottom);
bool SpriteMask_CollisionEllipse(const SSpriteMasks& s, const SMaskPlacement& at, int32_t left, int32_t top,
                                 int32_t right, int32_t bottom);
bool SpriteMask_CollisionLine(const SSpriteMasks& s, const SMaskPlacement& at, int32_t x1, int32_t y1, int32_t x2,
                              int32_t y2);
bool SpriteMask_CollisionSprite(const SSpriteMasks& s, const SMaskPlacement& at, const SSpriteMasks& other,
                                const SMaskPlacement& otherAt);
