#include "runner/Graphics/Graphics_Lights.h"

#include "runner/Graphics/Graphics_Batch.h"
#include "runner/Graphics/Graphics_Device.h"
#include "runner/Graphics/Graphics_RenderState.h"

namespace {

ShaderLightState g_shaderLights{};

gfx::ColourValue LightColour(uint32_t colour) {
  return gfx::ColourValue{static_cast<float>(colour & 0xFF) / 255.0f,
                          static_cast<float>((colour >> 8) & 0xFF) / 255.0f,
                          static_cast<float>((colour >> 16) & 0xFF) / 255.0f, 0.0f};
}

// Lights go to the device at once, outside the state cache: what is queued must be drawn first.
gfx::IDevice* FlushedDevice() {
  gfx::IDevice* device = GR_Device();
  if (device != nullptr) GR_Batch_Flush();
  return device;
}

}  // namespace

void GR_SetAmbientLight(uint32_t colour) {
  gfx::IDevice* device = FlushedDevice();
  if (device == nullptr) return;
  gfx::Material material;
  material.diffuse = material.ambient = material.specular = gfx::ColourValue{1.0f, 1.0f, 1.0f, 1.0f};
  material.emissive = gfx::ColourValue{};
  material.power = 1.0f;
  device->SetMaterial(material);
  const uint32_t argb = (colour & 0xFF00FF00u) | ((colour & 0xFF) << 16) | ((colour >> 16) & 0xFF);
  GR_D3D_SetRenderStateDirect(gfx::RS_AMBIENT, argb);
}

void GR_DefineDirectionalLight(int32_t index, float dx, float dy, float dz, uint32_t colour) {
  gfx::IDevice* device = FlushedDevice();
  if (device == nullptr) return;
  gfx::Light light;
  light.type = gfx::LIGHT_DIRECTIONAL;
  light.diffuse = LightColour(colour);
  light.direction = gfx::Vector3f{dx, dy, dz};
  device->SetLight(static_cast<uint32_t>(index) & 7u, light);
}

void GR_DefinePointLight(int32_t index, float x, float y, float z, float range, uint32_t colour) {
  gfx::IDevice* device = FlushedDevice();
  if (device == nullptr) return;
  gfx::Light light;
  light.type = gfx::LIGHT_POINT;
  light.diffuse = LightColour(colour);
  light.position = gfx::Vector3f{x, y, z};
  light.range = range;
  light.attenuation0 = 1.0f;
  light.attenuation1 = range > 0.0f ? 1.0f / range : 0.0f;
  device->SetLight(static_cast<uint32_t>(index) & 7u, light);
}

void GR_EnableLight(int32_t index, bool enable) {
  gfx::IDevice* device = FlushedDevice();
  if (device != nullptr) device->LightEnable(static_cast<uint32_t>(index) & 7u, enable);
}

const ShaderLightState& Lights_GetShaderState() { return g_shaderLights; }
ShaderLightState& Lights_ShaderStateForWrite() { return g_shaderLights; }
void Lights_ResetShaderState() { g_shaderLights = ShaderLightState{}; }
