// PNG images held in memory decoded into 32-bit pixel words (0xAARRGGBB) through libpng.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

// Decodes into a new memory-manager block the caller frees; on failure null, width and height -1.
// Any thread may call it: it keeps nothing between calls.
uint32_t* Image_ReadPNG(const uint8_t* data, size_t size, int32_t* width, int32_t* height);
// The same, given up (null, silently) soon after `cancel` turns true: a decode nobody waits for any more
// need not run to its end.
uint32_t* Image_ReadPNG(const uint8_t* data, size_t size, int32_t* width, int32_t* height,
                        const std::atomic<bool>& cancel);
// Empties the decoder slot Image_DecodePNG fills.
void Image_FreeDecoded();
