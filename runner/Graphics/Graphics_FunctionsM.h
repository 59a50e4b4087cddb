// Reading drawn pixels back: rectangles of the current target (a surface or the back buffer) or of a
// texture into new arrays of B, G, R, A pixels (memory manager blocks the caller frees).
#pragma once

#include <cstdint>

#include "runner/Image/Image_Bitmap32.h"

struct DeviceTexture;

// Reads from the surface of target slot 0, else the back buffer; width and height come back as read.
uint8_t* Graphics_GetScreenPixels(int32_t limitWidth, int32_t limitHeight, int32_t x, int32_t y, int32_t* width,
                                  int32_t* height);
// Exactly width x height pixels; those outside the texture are 0.
uint8_t* Graphics_GetTexturePixels(DeviceTexture* texture, int32_t x, int32_t y, int32_t width, int32_t height);
uint8_t* GR_ReadTexturePixels(DeviceTexture* texture, int32_t x, int32_t y, int32_t width, int32_t height);
void GR_SwapRedBlue(uint8_t* pixels, int32_t width, int32_t height);
void Graphics_SetOpaque(uint8_t* pixels, int32_t width, int32_t height);

// A rectangle of the current target (a surface in slot 0, else the back buffer) within the view area
// (a corner left of or above it moves onto it, the size is cut at its right and bottom), or of a
// surface clipped to it, as a bitmap of 0xAARRGGBB words; an invalid bitmap when nothing is left.
CBitmap32 Graphics_GrabScreen(int32_t x, int32_t y, int32_t width, int32_t height);
CBitmap32 Graphics_GrabSurface(int32_t surface, int32_t x, int32_t y, int32_t width, int32_t height);
// A rectangle of a texture as a bitmap of outW x outH, transparent black but for the rows read, which are
// placed at (atX, atY); invalid when the texture cannot be read.
CBitmap32 Graphics_GrabTextureRect(int32_t textureId, int32_t x, int32_t y, int32_t w, int32_t h, int32_t outW,
                                   int32_t outH, int32_t atX, int32_t atY);
