// The functions of Sprite that only tests, fuzzers and benchmarks call: state to inspect or reset,
// counters, hooks, and entry points the game has no use for. Their definitions stay in the area's
// files; real code never includes this header.
#pragma once

#include "runner/Sprite/Sprite_Mask.h"
#include "runner/Sprite/Sprite_Vector.h"

// Stores the masks of a sprite; false (and nothing stored) when a mask is not width x height bytes, a
// size is negative, or the sprite exists with another size.
bool SpriteMask_Set(int32_t sprite, SSpriteMasks masks);

// The gradient's colour (device ARGB) at a position clamped to 0..255.
uint32_t VectorGradient_ColourAt(const SVectorFill& style, int32_t position);
// The 256 x 1 (linear) or 64 x 64 (radial) pixels of a gradient style; empty for other kinds.
std::vector<uint32_t> SpriteVectorGradient_Pixels(const SVectorFill& style, int32_t* width, int32_t* height);
// Its texture id; -1 for kinds without one.
int32_t VectorGradient_MakeTexture(const SVectorFill& style);
