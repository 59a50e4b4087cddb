#include "runner/Graphics/Graphics_Device.h"

#include "runner/Graphics/Graphics_State.h"

gfx::IDevice* GR_Device() { return Graphics_State().device; }
void GR_SetDevice(gfx::IDevice* device) { Graphics_State().device = device; }

int32_t GR_DisplayAA() { return Graphics_State().displayAA; }
