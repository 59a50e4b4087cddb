// The device the graphics module draws through, installed by the platform shell once it has made
// one (null until then, and every graphics operation does nothing while it is null).
#pragma once

#include <cstdint>

#include "platform/graphics/Device.h"

namespace gfx = platform::gfx;

gfx::IDevice* Graphics_GetDevice();
void Graphics_SetDevice(gfx::IDevice* device);

// The multisample types the display offers (bits 2, 4, 8 and 16), stored when the device is made; 0
// until then (`display_aa`).
int32_t Graphics_DisplayAA();
