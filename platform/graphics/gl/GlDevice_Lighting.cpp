// Fixed-function lighting and fog of the GL device.
#include "platform/graphics/gl/GlDevice_Internal.h"

namespace platform::gfx {

HResult GlDevice::SetLight(uint32_t index, const Light& light) {
  if (index >= kMaxLights) return kErrInvalidCall;
  m_state.lights[index] = light;
  return kOk;
}

HResult GlDevice::LightEnable(uint32_t index, bool enable) {
  if (index >= kMaxLights) return kErrInvalidCall;
  m_state.lightsEnabled = enable ? m_state.lightsEnabled | (1u << index) : m_state.lightsEnabled & ~(1u << index);
  return kOk;
}

HResult GlDevice::SetMaterial(const Material& material) {
  m_state.material = material;
  return kOk;
}

void GlDevice::ApplyLighting(const Program&) {}

}  // namespace platform::gfx
