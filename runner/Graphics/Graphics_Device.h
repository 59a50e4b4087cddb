// The device the graphics module draws through, installed by the platform shell once it has made
// one (null until then, and every graphics operation does nothing while it is null).
#pragma once

#include "platform/graphics/Device.h"

namespace gfx = platform::gfx;

gfx::IDevice* GR_Device();
void GR_SetDevice(gfx::IDevice* device);
