// JPEG and GIF images held in memory decoded into 32-bit pixel words (0xAARRGGBB) through libjpeg and
// giflib. Each returns width x height words that the caller frees with the memory manager, or null
// (width and height -1) when the data is not a complete, readable image of an allowed size.
#pragma once

#include <cstddef>
#include <cstdint>

uint32_t* Image_DecodeJPEG(const uint8_t* data, size_t size, int32_t* width, int32_t* height);
// The first image of the file on a transparent canvas of the logical screen's size.
uint32_t* Image_DecodeGIF(const uint8_t* data, size_t size, int32_t* width, int32_t* height);
