// PNG images held in memory decoded into 32-bit pixel words (0xAARRGGBB) through libpng.
#pragma once

#include <cstddef>
#include <cstdint>

// Decodes into a new memory-manager block the caller frees; on failure null, width and height -1.
// Any thread may call it: it keeps nothing between calls.
uint32_t* Image_ReadPNG(const uint8_t* data, size_t size, int32_t* width, int32_t* height);
// Decodes into the one process-wide decoder slot and returns its pixels (width x height words, owned by
// the slot). While the slot is full, every call returns the image already in it, whatever the data;
// Image_FreeDecoded empties it. On failure: null, and width and height are -1.
uint32_t* Image_DecodePNG(const uint8_t* data, size_t size, int32_t* width, int32_t* height);
void Image_FreeDecoded();
