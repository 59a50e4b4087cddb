// Layers: one textured triangle list drawn over the target several times with the plain
// source-alpha blend, each time at its own alpha. Stacked full-screen pictures cost one full-screen
// pass each on a software rasteriser; here a fragment program reads a copy of the target and runs
// the same blend steps, with the framebuffer's rounding to 8 bits after each, so the pixels are the
// ones the passes would have left.
#pragma once

#include <cstdint>

#include "runner/Graphics/Graphics_Batch.h"

struct DeviceTexture;

// Draws `vertices` (a triangle list, their colours' alpha bytes ignored) once per entry of
// `alphaBytes`, in order. Falls back to one batch draw per layer when the device state is not the
// plain blend the program reproduces.
bool GraphicsLayers_Draw(DeviceTexture* texture, const SVertexPosColourUV* vertices, uint32_t vertexCount,
                         const uint8_t* alphaBytes, int32_t count);
// Same, always one batch draw per layer (the reference the one-pass draw must match).
bool GraphicsLayers_DrawEach(DeviceTexture* texture, const SVertexPosColourUV* vertices, uint32_t vertexCount,
                             const uint8_t* alphaBytes, int32_t count);
// The batch's pending quad (six vertices) offered as a layer: true when it is kept to be drawn with
// the layers kept before it, under the transforms of now, instead of drawn by the batch.
bool GraphicsLayers_Hold(DeviceTexture* texture, const SVertexPosColourUV* quad);
// Whether layers are kept (of `texture`, or of any texture for null).
bool GraphicsLayers_Holding(const DeviceTexture* texture);
// Draws the kept layers now.
void GraphicsLayers_Release();
// Translates the programs on a worker thread, so that their first use finds them ready; called as the
// game loads, before the device is needed.
void GraphicsLayers_StartTranslation();
// Makes the programs on the current device and draws each once where nothing shows, so that the first
// layers a room draws build nothing; false without a device or when the programs cannot be used.
bool GraphicsLayers_Prepare();
// Lets go of the copy of the target and of kept layers, before the device is reset; the programs
// outlive a reset, as the device keeps its shaders.
void GraphicsLayers_FreeTargets();
// Lets go of the copy of the target and the programs (shut-down), and of kept layers.
void GraphicsLayers_Free();
