// Fixed-function lighting: one ambient colour and eight lights (directional or point) set on the
// device, and the copy of the lights that shaders read as uniforms. Colours arrive as 0xBBGGRR.
#pragma once

#include <cstdint>

// Light slots; a script's index is taken modulo this.
constexpr int32_t kLightCount = 8;

// The device cores. Each draws the pending batch first, so vertices queued before a change are
// lit as they were when queued.
void GR_SetAmbientLight(uint32_t colour);
void GR_DefineDirectionalLight(int32_t index, float dx, float dy, float dz, uint32_t colour);
void GR_DefinePointLight(int32_t index, float x, float y, float z, float range, uint32_t colour);
void GR_EnableLight(int32_t index, bool enable);

// What shaders see of the lights (written by the light built-ins, read when a shader is applied).
struct ShaderLightState {
  float colour[kLightCount][4];         // red, green, blue, alpha (1)
  float direction[kLightCount][4];      // directional: (-nx, -ny, -nz, 1); point: zeros
  float positionRange[kLightCount][4];  // point: (x, y, z, range); directional: zeros
  float enabled[kLightCount];           // 1 or 0
  uint32_t ambient;                     // 0xBBGGRR as given
  bool lighting;
};
const ShaderLightState& Lights_GetShaderState();
ShaderLightState& Lights_ShaderStateForWrite();
// All zero again (start-up, tests).
void Lights_ResetShaderState();
