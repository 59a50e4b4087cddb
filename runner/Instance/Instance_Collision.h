// The collision questions asked of one instance: does its mask, placed at its position with its
// scale, angle and frame, contain a point, overlap a rectangle, an ellipse, a line or another
// instance? Each compares bounding boxes (inclusive edges) first and only then, when asked for and
// when the sprite is precise, the pixels. A marked instance collides with nothing.
#pragma once

#include <cstdint>

class CInstance;
struct SSpriteMasks;

bool Instance_CollisionPoint(CInstance* self, float px, float py, bool precise);
bool Instance_CollisionRectangle(CInstance* self, float x1, float y1, float x2, float y2, bool precise);
// The ellipse inscribed in the rectangle.
bool Instance_CollisionEllipse(CInstance* self, float x1, float y1, float x2, float y2, bool precise);
bool Instance_CollisionLine(CInstance* self, float x1, float y1, float x2, float y2, bool precise);
// Never true for the instance itself.
bool Instance_Collision(CInstance* self, CInstance* other, bool precise);

// The instance's mask sprite: `mask_index`, or `sprite_index` when that is below 0.
int32_t Instance_MaskSprite(const CInstance* self);
