#include "runner/Graphics/Graphics_Device.h"

#include "runner/Graphics/Graphics_State.h"

gfx::IDevice* Graphics_GetDevice() { return Graphics_State().device; }
void Graphics_SetDevice(gfx::IDevice* device) {
  Graphics_State().device = device;
  int32_t mask = 0;
  if (device != nullptr) {
    for (uint32_t samples : {2u, 4u, 8u, 16u}) {
      if (samples <= device->GetCaps().maxSamples) mask |= static_cast<int32_t>(samples);
    }
  }
  Graphics_State().displayAA = mask;
}

int32_t Graphics_DisplayAA() { return Graphics_State().displayAA; }
