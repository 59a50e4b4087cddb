// The render-state cache and the draw state around it. Drawing code requests states by the runner's
// own numbers (0-32) and sampler states per stage; the cache remembers what differs from what the
// device was last sent, the batch will not grow while anything differs, and each batch flush sends
// exactly the changed states after drawing.
#pragma once

#include <cstdint>

class RenderStateCache {
 public:
  static constexpr int kRenderStates = 33;
  static constexpr int kSamplerStates = 32;  // 8 stages x 4

  static void Reset();
  static void SetRenderState(int32_t state, uint32_t value);
  static void SetSamplerState(int32_t stage, int32_t k, uint32_t value);
  static uint32_t GetRenderState(int32_t state);
  static uint32_t GetSamplerState(int32_t stage, int32_t k);
  static void Flush();
  static void ResendAll();
  static void SaveRequested();
  static void RestoreRequested();
  // States 1-32 as requested, for the debugger.
  static const uint32_t* RequestedStates();

  static uint64_t RenderMask();
  static uint64_t SamplerMask();
  static uint32_t SentRenderState(int32_t state);
};

// What the last sent values of states 1, 8, 13 and 21 were (the frame-time overlay saves them).
struct SentFlags {
  uint32_t zEnable, cullMode, fogEnable, lighting;
};

void GR_D3D_ApplyRenderState(int32_t state, uint32_t value);
void GR_D3D_ApplySamplerState(int32_t stage, int32_t k, uint32_t value);
void GR_D3D_SetRenderStateDirect(uint32_t deviceState, uint32_t bits);
int32_t GR_GetFogKind();

void GR_SetBlendMode(int32_t mode);
void GR_SetBlendModeExt(int32_t source, int32_t destination);
void GR_SetColourWriteEnable(bool red, bool green, bool blue, bool alpha);
void GR_SetAlphaTest(bool on);
bool GR_GetAlphaTest();
void GR_SetAlphaTestRef(int32_t value);
int32_t GR_GetAlphaTestRef();
void GR_SetCulling(bool on);
void GR_SetShading(bool smooth);
void GR_SetLighting(bool on);
void GR_SetZWriteEnable(bool on);
void GR_SetHidden(bool on);
void GR_SetFog(bool on, int32_t colour, int32_t start, int32_t end);
void GR_ApplyFogRange();
void GR_SetTextureInterpolation(bool on);
void GR_SetTextureInterpolationStage(int32_t stage, bool on);
bool GR_GetTextureInterpolation();
void GR_SetTextureRepeat(bool on);
void GR_SetTextureRepeatStage(int32_t stage, bool on);
bool GR_GetTextureRepeat();
void GR_SetTextureBlending(bool on);
void GR_RestoreRenderState();
// The default of linear filtering from the game's display flags (set at device creation).
void Graphics_SetLinearFilterDefault(bool on);

// Fog as last set (device ARGB colour with alpha 255).
struct FogState {
  bool on;
  uint32_t colour;
  float start, end;
};
