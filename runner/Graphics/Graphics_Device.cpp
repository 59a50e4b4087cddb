#include "runner/Graphics/Graphics_Device.h"

namespace {
gfx::IDevice* g_device = nullptr;
}

gfx::IDevice* GR_Device() { return g_device; }
void GR_SetDevice(gfx::IDevice* device) { g_device = device; }
