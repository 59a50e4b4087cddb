// Sprite drawing as compiled game code calls it, without going through a built-in's arguments.
#pragma once

#include <cstdint>

class CInstance;

// A negative frame takes the instance's image_index; the sprite must exist.
void Draw_SpriteExt(CInstance* instance, int32_t sprite, int32_t frame, float x, float y, float xscale,
                    float yscale, float angle, uint32_t colour, float alpha);
