#include "runner/Graphics/Graphics_Layers.h"

#include <algorithm>

#include "platform/graphics/shader/ShaderCompiler.h"
#include "runner/Graphics/Graphics_Matrix.h"
#include "runner/Graphics/Graphics_RenderState.h"
#include "runner/Graphics/Graphics_Texture.h"

namespace {

constexpr const char* kVertexProgram = R"(
float4x4 transform : register(c0);
struct VIn { float4 pos : POSITION; float4 col : COLOR0; float2 uv : TEXCOORD0; };
struct VOut { float4 pos : POSITION; float4 col : COLOR0; float2 uv : TEXCOORD0; };
VOut main(VIn i) { VOut o; o.pos = mul(i.pos, transform); o.col = i.col; o.uv = i.uv; return o; }
)";

// The source is the fixed-function stage's texel times colour, taken to bytes as the framebuffer
// takes a fragment; each step is the blender's byte arithmetic: both products rounded as
// (t + t / 256 + 128) / 256, then added and clamped (llvmpipe's, read back from its pixels).
constexpr const char* kPixelProgram = R"(
sampler2D cv_BaseTexture : register(s0);
sampler2D below : register(s1);  // sampled at texel centres, so its filter does not matter
float4 target : register(c0);
float4 alphas[kSlots] : register(c1);
int4 Bytes(float4 v) { return int4(floor(saturate(v) * 255.0 + 0.5)); }
int4 Product(int4 x, int4 y) { int4 t = x * y; return (t + (t >> 8) + 128) >> 8; }
float4 main(float4 col : COLOR0, float2 uv : TEXCOORD0, float4 at : SV_Position) : COLOR0 {
  float4 texel = tex2D(cv_BaseTexture, uv);
  int4 d = Bytes(tex2D(below, at.xy / target.xy));
  int count = int(target.z);
  for (int i = 0; i < count; ++i) {
    float a = alphas[i / 4][i % 4] / 255.0;
    int4 s = Bytes(texel * float4(col.rgb, a));
    d = min(Product(s, s.aaaa) + Product(d, 255 - s.aaaa), 255);
  }
  return float4(d) / 255.0;
}
)";

// Alpha bytes per pass: four to a register, below the device's register count.
constexpr int32_t kSlots = 240;
constexpr int32_t kPerPass = kSlots * 4;

struct LayersDevice {
  const gfx::IDevice* owner = nullptr;  // the device the handles belong to
  gfx::ShaderHandle vertex, pixel;
  gfx::VertexDeclHandle declaration;
  gfx::TextureHandle below;
  gfx::SurfaceHandle belowSurface;
  uint32_t width = 0, height = 0;
  bool failed = false;
};

LayersDevice& Layers() {
  static LayersDevice d;
  return d;
}

bool MakePrograms(gfx::IDevice* device, LayersDevice* d) {
  if (d->owner != device) *d = LayersDevice{};  // the handles went with the device they came from
  d->owner = device;
  if (d->pixel.id != 0) return true;
  if (d->failed) return false;
  std::string pixel = kPixelProgram;
  const std::string slots = std::to_string(kSlots);
  pixel.replace(pixel.find("kSlots"), 6, slots);
  const gfx::ShaderCompileResult vs = gfx::ShaderCompiler_Compile(kVertexProgram, false);
  const gfx::ShaderCompileResult ps = gfx::ShaderCompiler_Compile(pixel.c_str(), true);
  const gfx::VertexElement elements[] = {{0, 0, gfx::DECLTYPE_FLOAT3, 0, gfx::DECLUSAGE_POSITION, 0},
                                         {0, 12, gfx::DECLTYPE_D3DCOLOR, 0, gfx::DECLUSAGE_COLOR, 0},
                                         {0, 16, gfx::DECLTYPE_FLOAT2, 0, gfx::DECLUSAGE_TEXCOORD, 0},
                                         {0xFF, 0, gfx::DECLTYPE_UNUSED, 0, 0, 0}};
  d->failed = !vs.ok || !ps.ok ||
              device->CreateVertexShader(vs.program.data(), vs.program.size(), &d->vertex) != gfx::kOk ||
              device->CreatePixelShader(ps.program.data(), ps.program.size(), &d->pixel) != gfx::kOk ||
              device->CreateVertexDeclaration(elements, 4, &d->declaration) != gfx::kOk;
  if (d->failed) {
    GR_Layers_Free();
    Layers().owner = device;
    Layers().failed = true;
  }
  return !d->failed;
}

// A copy of the whole target, the size of the target.
bool CopyTarget(gfx::IDevice* device, LayersDevice* d) {
  const gfx::SurfaceHandle target = device->GetRenderTarget(0);
  uint32_t w = 0, h = 0;
  if (device->GetSurfaceSize(target, &w, &h) != gfx::kOk || w == 0 || h == 0) return false;
  if (d->below.id == 0 || d->width != w || d->height != h) {
    if (d->below.id != 0) device->Release(d->below);
    d->below = {};
    if (device->CreateTexture(w, h, 1, gfx::USAGE_RENDERTARGET, gfx::FMT_A8R8G8B8, gfx::POOL_DEFAULT,
                              &d->below) != gfx::kOk) {
      return false;
    }
    d->belowSurface = device->GetSurfaceLevel(d->below, 0);
    d->width = w;
    d->height = h;
  }
  return device->StretchRect(target, nullptr, d->belowSurface, nullptr, false) == gfx::kOk;
}

// Layers at one depth pass or fail the depth test together under these comparisons; under the
// others only the first would pass.
bool DepthAllOrNone(const gfx::IDevice* device) {
  if (device->GetRenderState(gfx::RS_ZENABLE) == 0) return true;
  switch (device->GetRenderState(gfx::RS_ZFUNC)) {
    case gfx::CMP_NEVER:
    case gfx::CMP_EQUAL:
    case gfx::CMP_LESSEQUAL:
    case gfx::CMP_GREATEREQUAL:
    case gfx::CMP_ALWAYS: return true;
    default: return false;
  }
}

// The program reproduces the plain blend only: anything else the device would do to the layers
// (another blend, the alpha test, fog, masks, stencil, lighting) takes the pass per layer.
bool PlainBlend(const gfx::IDevice* device) {
  return DepthAllOrNone(device) && device->GetRenderState(gfx::RS_ALPHABLENDENABLE) != 0 &&
         device->GetRenderState(gfx::RS_SRCBLEND) == gfx::BLEND_SRCALPHA &&
         device->GetRenderState(gfx::RS_DESTBLEND) == gfx::BLEND_INVSRCALPHA &&
         device->GetRenderState(gfx::RS_ALPHATESTENABLE) == 0 && device->GetRenderState(gfx::RS_FOGENABLE) == 0 &&
         device->GetRenderState(gfx::RS_COLORWRITEENABLE) == 0xF &&
         device->GetRenderState(gfx::RS_STENCILENABLE) == 0 && device->GetRenderState(gfx::RS_LIGHTING) == 0;
}

void SetTransform(gfx::IDevice* device) {
  Matrix m;
  GR_D3D_GetMatrix(MATRIX_WORLD_VIEW_PROJECTION, &m);
  float registers[16];
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) registers[4 * r + c] = m.m[4 * c + r];
  }
  device->SetVertexShaderConstantF(0, registers, 4);
}

}  // namespace

bool GR_Layers_DrawEach(DeviceTexture* texture, const SVertexPosColourUV* vertices, uint32_t vertexCount,
                        const uint8_t* alphaBytes, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    auto* v = static_cast<SVertexPosColourUV*>(GR_Batch_Reserve(pr_trianglelist, texture, 24, vertexCount));
    if (v == nullptr) return false;
    for (uint32_t k = 0; k < vertexCount; ++k) {
      v[k] = vertices[k];
      v[k].colour = (vertices[k].colour & 0x00FFFFFFu) | static_cast<uint32_t>(alphaBytes[i]) << 24;
    }
  }
  return true;
}

bool GR_Layers_Draw(DeviceTexture* texture, const SVertexPosColourUV* vertices, uint32_t vertexCount,
                    const uint8_t* alphaBytes, int32_t count) {
  GR_Batch_Flush();
  gfx::IDevice* device = GR_Device();
  LayersDevice& d = Layers();
  if (count < 2 || device == nullptr || !PlainBlend(device) || GR_Batch_GetTextureStage() != 0 ||
      !MakePrograms(device, &d)) {
    return GR_Layers_DrawEach(texture, vertices, vertexCount, alphaBytes, count);
  }
  device->SetRenderState(gfx::RS_ALPHABLENDENABLE, 0);
  device->SetVertexShader(d.vertex);
  device->SetPixelShader(d.pixel);
  device->SetVertexDeclaration(d.declaration);
  SetTransform(device);
  GR_D3D_SetTexture(0, texture);
  bool ok = true;
  // The copy holds bytes, so a pass per chunk of layers rounds exactly as the passes per layer do.
  for (int32_t first = 0; ok && first < count; first += kPerPass) {
    const int32_t n = std::min(kPerPass, count - first);
    if (!CopyTarget(device, &d)) {
      ok = false;
      break;
    }
    device->SetTexture(1, d.below);
    float constants[4 + kPerPass] = {};
    constants[0] = static_cast<float>(d.width);
    constants[1] = static_cast<float>(d.height);
    constants[2] = static_cast<float>(n);
    for (int32_t i = 0; i < n; ++i) constants[4 + i] = alphaBytes[first + i];
    device->SetPixelShaderConstantF(0, constants, 1 + static_cast<uint32_t>((n + 3) / 4));
    ok = device->DrawPrimitiveUP(gfx::PT_TRIANGLELIST, vertexCount / 3, vertices, sizeof(SVertexPosColourUV)) ==
         gfx::kOk;
  }
  device->SetTexture(1, {});
  device->SetVertexDeclaration({});
  device->SetVertexShader({});
  device->SetPixelShader({});
  device->SetRenderState(gfx::RS_ALPHABLENDENABLE, 1);
  return ok || GR_Layers_DrawEach(texture, vertices, vertexCount, alphaBytes, count);
}

void GR_Layers_Free() {
  LayersDevice& d = Layers();
  gfx::IDevice* device = GR_Device();
  if (device != nullptr && device == d.owner) {
    if (d.below.id != 0) device->Release(d.below);
    if (d.vertex.id != 0) device->Release(d.vertex);
    if (d.pixel.id != 0) device->Release(d.pixel);
    if (d.declaration.id != 0) device->Release(d.declaration);
  }
  d = LayersDevice{};
}
