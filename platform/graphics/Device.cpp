#include "platform/graphics/Device.h"

#include <cstring>

#include "platform/graphics/DeviceState.h"

namespace platform::gfx {

uint32_t Fvf_VertexSize(uint32_t fvf) {
  if ((fvf & ~(FVF_XYZ | FVF_NORMAL | FVF_DIFFUSE | FVF_TEX1)) != 0) return 0;
  uint32_t size = 0;
  if (fvf & FVF_XYZ) size += 12;
  if (fvf & FVF_NORMAL) size += 12;
  if (fvf & FVF_DIFFUSE) size += 4;
  if (fvf & FVF_TEX1) size += 8;
  return size;
}

uint32_t Primitive_VertexCount(uint32_t type, uint32_t primitiveCount) {
  switch (type) {
    case PT_POINTLIST: return primitiveCount;
    case PT_LINELIST: return primitiveCount * 2;
    case PT_LINESTRIP: return primitiveCount + 1;
    case PT_TRIANGLELIST: return primitiveCount * 3;
    case PT_TRIANGLESTRIP:
    case PT_TRIANGLEFAN: return primitiveCount + 2;
    default: return 0;
  }
}

bool Rect_Within(const Rect& r, uint32_t width, uint32_t height, bool allowEmpty) {
  if (r.left < 0 || r.top < 0 || r.right > static_cast<int64_t>(width) || r.bottom > static_cast<int64_t>(height)) {
    return false;
  }
  return allowEmpty ? r.left <= r.right && r.top <= r.bottom : r.left < r.right && r.top < r.bottom;
}

namespace {

constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

uint32_t FloatBits(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  return bits;
}

}  // namespace

void DeviceState::Reset(SurfaceHandle target, SurfaceHandle depth, uint32_t width, uint32_t height) {
  renderStates.fill(0);
  auto& rs = renderStates;
  rs[RS_ZENABLE] = depth.id != 0 ? 1 : 0;
  rs[RS_FILLMODE] = FILL_SOLID;
  rs[RS_SHADEMODE] = SHADE_GOURAUD;
  rs[RS_ZWRITEENABLE] = 1;
  rs[RS_SRCBLEND] = BLEND_ONE;
  rs[RS_DESTBLEND] = BLEND_ZERO;
  rs[RS_CULLMODE] = CULL_CCW;
  rs[RS_ZFUNC] = CMP_LESSEQUAL;
  rs[RS_ALPHAFUNC] = CMP_ALWAYS;
  rs[RS_FOGEND] = FloatBits(1.0f);
  rs[RS_FOGDENSITY] = FloatBits(1.0f);
  rs[RS_STENCILFAIL] = rs[RS_STENCILZFAIL] = rs[RS_STENCILPASS] = STENCILOP_KEEP;
  rs[RS_STENCILFUNC] = CMP_ALWAYS;
  rs[RS_STENCILMASK] = rs[RS_STENCILWRITEMASK] = 0xFFFFFFFFu;
  rs[RS_LIGHTING] = 1;
  rs[RS_COLORVERTEX] = 1;
  rs[RS_DIFFUSEMATERIALSOURCE] = MCS_COLOR1;
  rs[RS_SPECULARMATERIALSOURCE] = MCS_COLOR2;
  rs[RS_COLORWRITEENABLE] = 0xF;
  for (auto& stage : samplerStates) {
    stage.fill(0);
    stage[SAMP_ADDRESSU] = stage[SAMP_ADDRESSV] = stage[SAMP_ADDRESSW] = TADDRESS_WRAP;
    stage[SAMP_MAGFILTER] = stage[SAMP_MINFILTER] = TEXF_POINT;
    stage[SAMP_MIPFILTER] = TEXF_NONE;
  }
  for (size_t i = 0; i < stageStates.size(); ++i) {
    auto& stage = stageStates[i];
    stage.fill(0);
    stage[TSS_COLOROP] = i == 0 ? TOP_MODULATE : TOP_DISABLE;
    stage[TSS_ALPHAOP] = i == 0 ? TOP_SELECTARG1 : TOP_DISABLE;
    stage[TSS_COLORARG1] = stage[TSS_ALPHAARG1] = TA_TEXTURE;
    stage[TSS_COLORARG2] = stage[TSS_ALPHAARG2] = TA_CURRENT;
  }
  textures.fill(TextureHandle{});
  std::memcpy(view, kIdentity, sizeof view);
  std::memcpy(projection, kIdentity, sizeof projection);
  std::memcpy(world, kIdentity, sizeof world);
  viewport = Viewport{0, 0, width, height, 0.0f, 1.0f};
  targets.fill(SurfaceHandle{});
  targets[0] = target;
  depthStencil = depth;
  fvf = 0;
  stream = VertexBufferHandle{};
  streamOffset = streamStride = 0;
  declaration = VertexDeclHandle{};
  lights.fill(Light{});
  lightsEnabled = 0;
  material = Material{};
  vertexShader = pixelShader = ShaderHandle{};
  for (auto& bank : constantsF) bank.fill(0.0f);
  for (auto& bank : constantsI) bank.fill(0);
  for (auto& bank : constantsB) bank.fill(0);
}

}  // namespace platform::gfx
