// Images named by scripts: the file found through the read resolver, read whole, and decoded by its
// first bytes (JPEG, GIF, else PNG) into a 32-bit bitmap.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runner/Image/Image_Bitmap32.h"

// Decodes image bytes chosen by their magic; an invalid bitmap when they are not an image of an
// allowed size. Any thread may decode (it reads only the pixel bound).
CBitmap32 Image_DecodeBitmap(const uint8_t* data, size_t size);
// The named file decoded; an invalid bitmap when no file is found, it cannot be read, or it is no
// image of an allowed size. `read`, when given, tells whether the file's bytes were read.
CBitmap32 Image_LoadBitmapFile(const char* name, bool* read = nullptr);
