// Fixed-function lighting: one ambient colour and eight lights (directional or point) set on the
// device, and the copy of the lights that shaders read as uniforms. Colours arrive as 0xBBGGRR.
#pragma once

#include <cstdint>

// Light slots; the device cores take an index modulo this, the built-ins refuse one outside them.
constexpr int32_t kLightCount = 8;

// What the light built-ins do: each fills the table shaders read and sets the device. The indexed ones
// change nothing and answer false for an index outside 0-7; their colour gets the alpha byte 0xFF.
void Graphics_LightsSetLighting(bool on);
void Graphics_LightsDefineAmbient(uint32_t colour);
// The direction is normalised (a zero one stays zero: it lights nothing).
bool Graphics_LightsDefineDirection(int32_t index, float dx, float dy, float dz, uint32_t colour);
bool Graphics_LightsDefinePoint(int32_t index, float x, float y, float z, float range, uint32_t colour);
bool Graphics_LightsEnable(int32_t index, bool on);

// What shaders see of the lights (read when a shader is applied).
struct ShaderLightState {
  float colour[kLightCount][4];         // red, green, blue, alpha (1)
  float direction[kLightCount][4];      // directional: (-nx, -ny, -nz, 1); point: zeros
  float positionRange[kLightCount][4];  // point: (x, y, z, range); directional: zeros
  float enabled[kLightCount];           // 1 or 0
  uint32_t ambient;                     // 0xBBGGRR as given
  bool lighting;
};
const ShaderLightState& Graphics_LightsGetShaderState();
