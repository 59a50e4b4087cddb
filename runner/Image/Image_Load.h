// Images named by scripts: the file found through the read resolver, read whole, and decoded by its
// first bytes (FF D8 FF JPEG, "GIF8" GIF, 89 "PNG" PNG) into a 32-bit bitmap.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runner/Image/Image_Bitmap32.h"

// What becomes of data whose first bytes name no decoder, or whose JPEG or GIF decode failed: sprites
// still hand it to the PNG decoder (whose console lines then tell why it is no image); backgrounds and
// downloaded images give up.
enum class ImageFallback { Png, None };

// Decodes image bytes chosen by their magic, JPEG then GIF then PNG, each tried only after the one
// before it did not apply or failed; an invalid bitmap when none gives an image of an allowed size.
// Any thread may decode (it reads only the pixel bound).
CBitmap32 Image_DecodeBitmap(const uint8_t* data, size_t size, ImageFallback fallback);
// The named file decoded; an invalid bitmap when no file is found, it cannot be read, or it is no
// image of an allowed size. `read`, when given, tells whether the file's bytes were read.
CBitmap32 Image_LoadBitmapFile(const char* name, ImageFallback fallback, bool* read = nullptr);
