#include "runner/Graphics/Graphics_Device.h"

#include "runner/Graphics/Graphics_State.h"

gfx::IDevice* Graphics_GetDevice() { return Graphics_State().device; }
void Graphics_SetDevice(gfx::IDevice* device) { Graphics_State().device = device; }

int32_t Graphics_DisplayAA() { return Graphics_State().displayAA; }
