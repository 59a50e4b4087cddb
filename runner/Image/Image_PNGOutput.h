// Saving 32-bit pixels as PNG files in the save area (screens, surfaces, sprites, backgrounds).
#pragma once

#include <cstdint>
#include <string>

// Writes width x height pixels, 4 bytes each in the order R, G, B, A, as an 8-bit RGBA PNG file at
// `fileName` inside the save area, creating its folders. Absolute names, ".." components and names
// over 2048 bytes are refused. True when every stage succeeded; a failed write leaves no file.
bool Image_WritePNGFile(const char* fileName, const uint8_t* pixels, int32_t width, int32_t height);

// The path a file name of the save area resolves to; false when the name is refused.
bool Image_ResolveSavePath(const char* fileName, std::string* path);
// The folder names resolve into; null (the default) means the runner's save folder, or the working
// folder when it has none.
void Image_SetSaveFolder(const char* folder);
