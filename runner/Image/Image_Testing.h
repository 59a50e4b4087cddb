// The functions of Image that only tests, fuzzers and benchmarks call: state to inspect or reset,
// counters, hooks, and entry points the game has no use for. Their definitions stay in the area's
// files; real code never includes this header.
#pragma once

#include "runner/Image/Image_Bitmap32.h"
#include "runner/Image/Image_PNG.h"
#include "runner/Image/Image_TBitmap.h"

// Decodes into the one process-wide decoder slot and returns its pixels (width x height words, owned by
// the slot). While the slot is full, every call returns the image already in it, whatever the data;
// Image_FreeDecoded empties it. On failure: null, and width and height are -1.
uint32_t* Image_DecodePNG(const uint8_t* data, size_t size, int32_t* width, int32_t* height);

// Each channel of two 0xBBGGRR colours mixed as a × (1 − t) + b × t, rounded to nearest; no alpha bits.
uint32_t Image_MergeColour32(uint32_t a, uint32_t b, double t);

// Lowers the pixel bound (fuzzing keeps allocations small); 0 restores the default.
void Image_SetMaxPixels(int64_t maxPixels);
// A one-frame loader holding a copy of width x height pixel words; the loader has no frame when the
// size is out of bounds or the pixels are null.
BitmapLoader* Image_CreateBitmapLoader(const uint32_t* pixels, int32_t width, int32_t height);
