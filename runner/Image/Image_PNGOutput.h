// Saving 32-bit pixels as PNG files in the save area (screens, surfaces, sprites, backgrounds).
#pragma once

#include <cstdint>
#include <string>

// Writes width x height pixels, 4 bytes each in the order R, G, B, A, as an 8-bit RGBA PNG file at
// `fileName` in the save area, creating its folders. The name passes the save resolver
// (File_ResolveSave), which refuses names that leave the save area and paths of 2048 bytes or more.
// The image is encoded in memory and written whole through a temporary file: true when every stage
// succeeded; on failure an older file of that name is left as it was.
bool Image_WritePNGFile(const char* fileName, const uint8_t* pixels, int32_t width, int32_t height);
