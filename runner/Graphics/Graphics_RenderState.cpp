#include "runner/Graphics/Graphics_RenderState.h"

#include <cstring>

#include "runner/Graphics/Graphics_Batch.h"
#include "runner/Graphics/Graphics_Device.h"
#include "runner/Graphics/Graphics_Matrix.h"
#include "runner/Graphics/Graphics_State.h"
#include "runner/Graphics/Graphics_Texture.h"

namespace {

constexpr int kRS = RenderStateCache::kRenderStates;
constexpr int kSS = RenderStateCache::kSamplerStates;

uint32_t FloatBits(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  return bits;
}

// Defaults after Reset, by runner state number.
uint32_t DefaultRenderState(int i) {
  switch (i) {
    case 2: return 3;
    case 3: return 2;
    case 4: return 1;
    case 6: return 5;
    case 7: return 6;
    case 9: return 4;
    case 11: return 5;
    case 12: return 1;
    case 16: return 1;
    case 17: return FloatBits(0.0f);
    case 18: return FloatBits(1.0f);
    case 23: return 3;
    case 24: return 15;
    case 26:
    case 27:
    case 28: return 1;
    case 29: return 8;
    case 31:
    case 32: return 0xFFFFFFFFu;
    default: return 0;
  }
}

void Request(uint32_t* requested, const uint32_t* sent, uint64_t* mask, int i, uint32_t value) {
  if (value == requested[i]) return;
  if (value != sent[i])
    *mask |= 1ull << i;
  else
    *mask &= ~(1ull << i);
  requested[i] = value;
}

// The cache's sampler request, and the filter and repeat switches built on it, against a state the caller
// fetched once (a shape switches repeat on all eight stages twice).
void RequestSampler(SRenderStateState& rs, int32_t stage, int32_t k, uint32_t value) {
  if (stage < 0 || stage > 7 || k < 0 || k > 3) return;
  Request(rs.cache.requestedSampler, rs.cache.sentSampler, &rs.cache.samplerMask, stage * 4 + k, value);
}

void SendSampler(RenderStateCacheData& c, int i, uint32_t value) {
  GR_D3D_ApplySamplerState(i / 4, i % 4, value);
  c.sentSampler[i] = value;
}

void SetInterpolation(SRenderStateState& rs, int32_t stage, bool on) {
  if (stage < 0 || stage > 7) return;
  rs.linear[stage] = on;
  RequestSampler(rs, stage, 0, on ? 0 : 1);
  RequestSampler(rs, stage, 1, on ? 0 : 1);
}

void SetRepeat(SRenderStateState& rs, int32_t stage, bool on) {
  if (stage < 0 || stage > 7) return;
  rs.repeat[stage] = on;
  RequestSampler(rs, stage, 2, on ? 0 : 1);
  RequestSampler(rs, stage, 3, on ? 0 : 1);
}

uint32_t FogMode(uint32_t v) { return v <= 2 ? v : gfx::FOG_LINEAR; }
uint32_t CmpOrAlways(uint32_t v) { return v >= 1 && v <= 7 ? v : gfx::CMP_ALWAYS; }
uint32_t StencilOpOrKeep(uint32_t v) { return v >= 2 && v <= 8 ? v : gfx::STENCILOP_KEEP; }

}  // namespace

void RenderStateCache::Reset() {
  SRenderStateState& rs = Graphics_State().renderState;
  RenderStateCacheData& c = rs.cache;
  for (int i = 1; i < kRS; ++i) c.requestedRender[i] = c.sentRender[i] = DefaultRenderState(i);
  for (int i = 0; i < kSS; ++i) c.requestedSampler[i] = c.sentSampler[i] = 0;
  c.renderMask = ~0ull;
  GR_SetPerspective(true);
  rs.fog = FogState{false, 0, 0.0f, 1.0f};
  rs.hidden = true;
  for (int i = 0; i < 8; ++i) rs.linear[i] = true, rs.repeat[i] = false;
}

void RenderStateCache::SetRenderState(int32_t state, uint32_t value) {
  SRenderStateState& rs = Graphics_State().renderState;
  if (state < 0 || state >= kRS) return;
  Request(rs.cache.requestedRender, rs.cache.sentRender, &rs.cache.renderMask, state, value);
}

void RenderStateCache::SetSamplerState(int32_t stage, int32_t k, uint32_t value) {
  RequestSampler(Graphics_State().renderState, stage, k, value);
}

uint32_t RenderStateCache::GetRenderState(int32_t state) {
  return state >= 0 && state < kRS ? Graphics_State().renderState.cache.requestedRender[state] : 0;
}

uint32_t RenderStateCache::GetSamplerState(int32_t stage, int32_t k) {
  const RenderStateCacheData& c = Graphics_State().renderState.cache;
  return stage >= 0 && stage <= 7 && k >= 0 && k <= 3 ? c.requestedSampler[stage * 4 + k] : 0;
}

void RenderStateCache::Flush() {
  RenderStateCacheData& c = Graphics_State().renderState.cache;
  if (c.renderMask != 0) {
    for (int i = 0; i < kRS; ++i) {
      if (c.renderMask & (1ull << i)) {
        GR_D3D_ApplyRenderState(i, c.requestedRender[i]);
        c.sentRender[i] = c.requestedRender[i];
      }
    }
    c.renderMask = 0;
  }
  if (c.samplerMask != 0) {
    for (int i = 0; i < kSS; ++i) {
      if (c.samplerMask & (1ull << i)) SendSampler(c, i, c.requestedSampler[i]);
    }
    c.samplerMask = 0;
  }
}

void RenderStateCache::ResendAll() {
  SRenderStateState& rs = Graphics_State().renderState;
  rs.cache.renderMask = ~0ull;
  // Every sampler entry, not only the first stages: a reset device starts from its own defaults.
  rs.cache.samplerMask = (1ull << kSS) - 1;
  Flush();
}

void RenderStateCache::SaveRequested() {
  SRenderStateState& rs = Graphics_State().renderState;
  std::memcpy(rs.cache.savedRender, rs.cache.requestedRender, sizeof rs.cache.savedRender);
  std::memcpy(rs.cache.savedSampler, rs.cache.requestedSampler, sizeof rs.cache.savedSampler);
}

void RenderStateCache::RestoreRequested() {
  RenderStateCacheData& c = Graphics_State().renderState.cache;
  for (int i = 0; i < kRS; ++i) {
    c.requestedRender[i] = c.savedRender[i];
    if (c.requestedRender[i] != c.sentRender[i])
      c.renderMask |= 1ull << i;
    else
      c.renderMask &= ~(1ull << i);
  }
  for (int i = 0; i < kSS; ++i) {
    c.requestedSampler[i] = c.savedSampler[i];
    if (c.requestedSampler[i] != c.sentSampler[i])
      c.samplerMask |= 1ull << i;
    else
      c.samplerMask &= ~(1ull << i);
  }
}

const uint32_t* RenderStateCache::RequestedStates() { return &Graphics_State().renderState.cache.requestedRender[1]; }

uint64_t RenderStateCache::RenderMask() { return Graphics_State().renderState.cache.renderMask; }
uint64_t RenderStateCache::SamplerMask() { return Graphics_State().renderState.cache.samplerMask; }
uint32_t RenderStateCache::SentRenderState(int32_t state) {
  return state >= 0 && state < kRS ? Graphics_State().renderState.cache.sentRender[state] : 0;
}

void GR_D3D_ApplyRenderState(int32_t state, uint32_t v) {
  SRenderStateState& rs = Graphics_State().renderState;
  gfx::IDevice* d = Graphics_GetDevice();
  if (d == nullptr) return;
  switch (state) {
    case 1:
      d->SetRenderState(gfx::RS_ZENABLE, v);
      rs.sent.zEnable = v;
      break;
    case 2:
      d->SetRenderState(gfx::RS_FILLMODE, v == 1 ? gfx::FILL_POINT : v == 2 ? gfx::FILL_WIREFRAME : gfx::FILL_SOLID);
      break;
    case 3: d->SetRenderState(gfx::RS_SHADEMODE, v == 1 ? gfx::SHADE_FLAT : gfx::SHADE_GOURAUD); break;
    case 4: d->SetRenderState(gfx::RS_ZWRITEENABLE, v); break;
    case 5: d->SetRenderState(gfx::RS_ALPHATESTENABLE, v); break;
    case 6: d->SetRenderState(gfx::RS_SRCBLEND, v >= 2 && v <= 17 ? v : gfx::BLEND_ZERO); break;
    case 7: d->SetRenderState(gfx::RS_DESTBLEND, v >= 2 && v <= 17 ? v : gfx::BLEND_ZERO); break;
    case 8:
      d->SetRenderState(gfx::RS_CULLMODE, v == 1 ? gfx::CULL_CW : v == 2 ? gfx::CULL_CCW : gfx::CULL_NONE);
      rs.sent.cullMode = v;
      break;
    case 9: d->SetRenderState(gfx::RS_ZFUNC, CmpOrAlways(v)); break;
    case 10: d->SetRenderState(gfx::RS_ALPHAREF, v); break;
    case 11: d->SetRenderState(gfx::RS_ALPHAFUNC, CmpOrAlways(v)); break;
    case 12: d->SetRenderState(gfx::RS_ALPHABLENDENABLE, v); break;
    case 13:
      d->SetRenderState(gfx::RS_FOGENABLE, v);
      rs.sent.fogEnable = v;
      break;
    case 15: d->SetRenderState(gfx::RS_FOGCOLOR, v); break;
    case 16: d->SetRenderState(gfx::RS_FOGTABLEMODE, FogMode(v)); break;
    case 17: d->SetRenderState(gfx::RS_FOGSTART, v); break;
    case 18: d->SetRenderState(gfx::RS_FOGEND, v); break;
    case 20: d->SetRenderState(gfx::RS_RANGEFOGENABLE, v); break;
    case 21:
      d->SetRenderState(gfx::RS_LIGHTING, v);
      rs.sent.lighting = v;
      break;
    case 23: d->SetRenderState(gfx::RS_FOGVERTEXMODE, FogMode(v)); break;
    case 24: d->SetRenderState(gfx::RS_COLORWRITEENABLE, v & 15); break;
    case 25: d->SetRenderState(gfx::RS_STENCILENABLE, v); break;
    case 26: d->SetRenderState(gfx::RS_STENCILFAIL, StencilOpOrKeep(v)); break;
    case 27: d->SetRenderState(gfx::RS_STENCILZFAIL, StencilOpOrKeep(v)); break;
    case 28: d->SetRenderState(gfx::RS_STENCILPASS, StencilOpOrKeep(v)); break;
    case 29: d->SetRenderState(gfx::RS_STENCILFUNC, CmpOrAlways(v)); break;
    case 30: d->SetRenderState(gfx::RS_STENCILREF, v); break;
    case 31: d->SetRenderState(gfx::RS_STENCILMASK, v); break;
    case 32: d->SetRenderState(gfx::RS_STENCILWRITEMASK, v); break;
    default: break;
  }
}

void GR_D3D_ApplySamplerState(int32_t stage, int32_t k, uint32_t v) {
  gfx::IDevice* d = Graphics_GetDevice();
  if (d == nullptr || stage < 0 || stage > 7) return;
  const uint32_t s = static_cast<uint32_t>(stage);
  switch (k) {
    case 0: d->SetSamplerState(s, gfx::SAMP_MAGFILTER, v == 0 ? gfx::TEXF_LINEAR : gfx::TEXF_POINT); break;
    case 1: d->SetSamplerState(s, gfx::SAMP_MINFILTER, v == 0 ? gfx::TEXF_LINEAR : gfx::TEXF_POINT); break;
    case 2: d->SetSamplerState(s, gfx::SAMP_ADDRESSU, v == 0 ? gfx::TADDRESS_WRAP : gfx::TADDRESS_CLAMP); break;
    case 3: d->SetSamplerState(s, gfx::SAMP_ADDRESSV, v == 0 ? gfx::TADDRESS_WRAP : gfx::TADDRESS_CLAMP); break;
    default: break;
  }
}

void GR_D3D_SetRenderStateDirect(uint32_t deviceState, uint32_t bits) {
  if (Graphics_GetDevice() != nullptr && deviceState <= 210) Graphics_GetDevice()->SetRenderState(deviceState, bits);
}

int32_t GR_GetFogKind() {
  if (Graphics_GetDevice() == nullptr) return 0;
  const gfx::Caps caps = Graphics_GetDevice()->GetCaps();
  return caps.tableFog ? 1 : caps.vertexFog ? 2 : 0;
}

void GR_SetBlendMode(int32_t mode) {
  switch (mode) {
    case 1: GR_SetBlendModeExt(gfx::BLEND_SRCALPHA, gfx::BLEND_ONE); break;
    case 2: GR_SetBlendModeExt(gfx::BLEND_SRCALPHA, gfx::BLEND_INVSRCCOLOR); break;
    case 3: GR_SetBlendModeExt(gfx::BLEND_ZERO, gfx::BLEND_INVSRCCOLOR); break;
    default: GR_SetBlendModeExt(gfx::BLEND_SRCALPHA, gfx::BLEND_INVSRCALPHA); break;
  }
}

void GR_SetBlendModeExt(int32_t source, int32_t destination) {
  RenderStateCache::SetRenderState(6, static_cast<uint32_t>(source));
  RenderStateCache::SetRenderState(7, static_cast<uint32_t>(destination));
}

void GR_SetColourWriteEnable(bool red, bool green, bool blue, bool alpha) {
  RenderStateCache::SetRenderState(24, (red ? 1u : 0u) | (green ? 2u : 0u) | (blue ? 4u : 0u) | (alpha ? 8u : 0u));
}

void GR_SetAlphaTest(bool on) {
  if (Graphics_GetDevice() != nullptr) RenderStateCache::SetRenderState(5, on ? 1 : 0);
}
bool GR_GetAlphaTest() { return RenderStateCache::GetRenderState(5) != 0; }
void GR_SetAlphaTestRef(int32_t value) { RenderStateCache::SetRenderState(10, static_cast<uint32_t>(value)); }
int32_t GR_GetAlphaTestRef() { return static_cast<int32_t>(RenderStateCache::GetRenderState(10)); }
void GR_SetCulling(bool on) { RenderStateCache::SetRenderState(8, on ? 2 : 0); }
void GR_SetShading(bool smooth) { RenderStateCache::SetRenderState(3, smooth ? 2 : 1); }
void GR_SetLighting(bool on) { RenderStateCache::SetRenderState(21, on ? 1 : 0); }
void GR_SetZWriteEnable(bool on) { RenderStateCache::SetRenderState(4, on ? 1 : 0); }

void GR_SetHidden(bool on) {
  Graphics_State().renderState.hidden = on;
  if (Graphics_Get3DMode() && on) {
    RenderStateCache::SetRenderState(1, 1);
  } else if (RenderStateCache::GetRenderState(1) != 0) {
    RenderStateCache::SetRenderState(1, 0);
  }
}

void GR_SetFog(bool on, int32_t colour, int32_t start, int32_t end) {
  SRenderStateState& rs = Graphics_State().renderState;
  const uint32_t bgr = static_cast<uint32_t>(colour);
  rs.fog.on = on;
  rs.fog.colour = 0xFF000000u | ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
  rs.fog.start = static_cast<float>(static_cast<int16_t>(start));
  rs.fog.end = static_cast<float>(static_cast<int16_t>(end));
  const int32_t kind = GR_GetFogKind();
  if (!on) {
    RenderStateCache::SetRenderState(13, 0);
    return;
  }
  if (kind == 0) {
    rs.fog.on = false;
    RenderStateCache::SetRenderState(13, 0);
    return;
  }
  RenderStateCache::SetRenderState(13, 1);
  if (kind == 1) {
    RenderStateCache::SetRenderState(16, 3);
  } else {
    RenderStateCache::SetRenderState(23, 3);
    RenderStateCache::SetRenderState(20, 1);
  }
  RenderStateCache::SetRenderState(15, rs.fog.colour);
  GR_ApplyFogRange();
}

void GR_ApplyFogRange() {
  SRenderStateState& rs = Graphics_State().renderState;
  const ProjectionInfo p = Graphics_GetProjectionInfo();
  if (p.orthographic) {
    const float range = p.farPlane - p.nearPlane;
    GR_D3D_SetRenderStateDirect(gfx::RS_FOGSTART, FloatBits((rs.fog.start - p.nearPlane) / range));
    GR_D3D_SetRenderStateDirect(gfx::RS_FOGEND, FloatBits((rs.fog.end - p.nearPlane) / range));
  } else {
    RenderStateCache::SetRenderState(17, FloatBits(rs.fog.start));
    RenderStateCache::SetRenderState(18, FloatBits(rs.fog.end));
  }
}

FogState Graphics_GetFog() { return Graphics_State().renderState.fog; }

void GR_SetTextureInterpolationStage(int32_t stage, bool on) {
  SetInterpolation(Graphics_State().renderState, stage, on);
}

void GR_SetTextureInterpolation(bool on) {
  SRenderStateState& rs = Graphics_State().renderState;
  for (int32_t stage = 0; stage < 8; ++stage) SetInterpolation(rs, stage, on);
}

bool GR_GetTextureInterpolation() { return Graphics_State().renderState.linear[0]; }

void GR_SetTextureRepeatStage(int32_t stage, bool on) { SetRepeat(Graphics_State().renderState, stage, on); }

void GR_SetTextureRepeat(bool on) {
  SRenderStateState& rs = Graphics_State().renderState;
  for (int32_t stage = 0; stage < 8; ++stage) SetRepeat(rs, stage, on);
}

bool GR_GetTextureRepeat() { return Graphics_State().renderState.repeat[0]; }

void GR_SetTextureBlending(bool on) {
  GR_Batch_Flush();
  GR_D3D_SetTextureBlending(on);
}

void Graphics_SetLinearFilterDefault(bool on) { Graphics_State().renderState.linearDefault = on; }

void GR_RestoreRenderState() {
  SRenderStateState& rs = Graphics_State().renderState;
  if (Graphics_GetDevice() == nullptr) return;
  GraphicsBatch_SetTextureStage(0);
  RenderStateCache::SetRenderState(12, 1);
  GR_SetHidden(rs.hidden);
  const FogState fog = rs.fog;
  const uint32_t c = fog.colour;
  GR_SetFog(fog.on, static_cast<int32_t>(((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF)),
            static_cast<int32_t>(fog.start), static_cast<int32_t>(fog.end));
  GR_D3D_SetTexture(0, nullptr);
  GR_SetTextureInterpolation(rs.linearDefault);
  GR_Batch_Flush();
  GR_D3D_SetTextureBlending(true);
  GR_SetTextureRepeat(rs.repeat[0]);
  RenderStateCache::ResendAll();
}
