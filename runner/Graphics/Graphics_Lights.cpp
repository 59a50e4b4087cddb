#include "runner/Graphics/Graphics_Lights.h"

#include <cmath>

#include "runner/Graphics/Graphics_Batch.h"
#include "runner/Graphics/Graphics_Device.h"
#include "runner/Graphics/Graphics_RenderState.h"
#include "runner/Graphics/Graphics_State.h"

namespace {

gfx::ColourValue LightColour(uint32_t colour) {
  return gfx::ColourValue{static_cast<float>(colour & 0xFF) / 255.0f, static_cast<float>((colour >> 8) & 0xFF) / 255.0f,
                          static_cast<float>((colour >> 16) & 0xFF) / 255.0f, 0.0f};
}

// Lights go to the device at once, outside the state cache: what is queued must be drawn first.
gfx::IDevice* FlushedDevice() {
  gfx::IDevice* device = Graphics_GetDevice();
  if (device != nullptr) GR_Batch_Flush();
  return device;
}

bool IsLightIndex(int32_t index) { return index >= 0 && index < kLightCount; }

// The colour with alpha 0xFF, its channels as fractions into the shader table.
uint32_t StoreColour(int32_t index, uint32_t colour) {
  const uint32_t word = colour | 0xFF000000u;
  float* c = Graphics_State().shaderLights.colour[index];
  for (int i = 0; i < 4; ++i) c[i] = static_cast<float>((word >> (8 * i)) & 0xFF) / 255.0f;
  return word;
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

void Graphics_LightsSetLighting(bool on) {
  Graphics_State().shaderLights.lighting = on;
  GR_SetLighting(on);
}

void Graphics_LightsDefineAmbient(uint32_t colour) {
  Graphics_State().shaderLights.ambient = colour;
  GR_SetAmbientLight(colour);
}

bool Graphics_LightsDefineDirection(int32_t index, float dx, float dy, float dz, uint32_t colour) {
  SGraphicsState& gs = Graphics_State();
  if (!IsLightIndex(index)) return false;
  const uint32_t word = StoreColour(index, colour);
  float n[3] = {dx, dy, dz};
  const float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  // A zero direction lights nothing instead of spreading NaNs through the lighting.
  for (float& c : n) c = len > 0.0f ? c / len : 0.0f;
  const float direction[4] = {-n[0], -n[1], -n[2], 1.0f};
  for (int i = 0; i < 4; ++i) {
    gs.shaderLights.direction[index][i] = direction[i];
    gs.shaderLights.positionRange[index][i] = 0.0f;
  }
  GR_DefineDirectionalLight(index, n[0], n[1], n[2], word);
  return true;
}

bool Graphics_LightsDefinePoint(int32_t index, float x, float y, float z, float range, uint32_t colour) {
  SGraphicsState& gs = Graphics_State();
  if (!IsLightIndex(index)) return false;
  const uint32_t word = StoreColour(index, colour);
  const float positionRange[4] = {x, y, z, range};
  for (int i = 0; i < 4; ++i) {
    gs.shaderLights.direction[index][i] = 0.0f;
    gs.shaderLights.positionRange[index][i] = positionRange[i];
  }
  GR_DefinePointLight(index, x, y, z, range, word);
  return true;
}

bool Graphics_LightsEnable(int32_t index, bool on) {
  if (!IsLightIndex(index)) return false;
  Graphics_State().shaderLights.enabled[index] = on ? 1.0f : 0.0f;
  GR_EnableLight(index, on);
  return true;
}

const ShaderLightState& Graphics_LightsGetShaderState() { return Graphics_State().shaderLights; }
void Graphics_LightsResetShaderState() { Graphics_State().shaderLights = ShaderLightState{}; }
