#include "runner/Graphics/Graphics_Device.h"

namespace {
gfx::IDevice* g_device = nullptr;
int32_t g_displayAA = 0;
}

gfx::IDevice* GR_Device() { return g_device; }
void GR_SetDevice(gfx::IDevice* device) { g_device = device; }

int32_t GR_DisplayAA() { return g_displayAA; }
void GR_SetDisplayAA(int32_t types) { g_displayAA = types; }
