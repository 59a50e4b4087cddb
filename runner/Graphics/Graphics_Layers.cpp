#include "runner/Graphics/Graphics_Layers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <future>
#include <vector>

#include "platform/graphics/shader/ShaderCompiler.h"
#include "runner/Graphics/Graphics_Matrix.h"
#include "runner/Graphics/Graphics_RenderState.h"
#include "runner/Graphics/Graphics_State.h"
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
  int4 s = Bytes(texel * col);
  int count = int(target.z);
  for (int i = 0; i < count; ++i) {
    s.a = int(floor(saturate(texel.a * alphas[i].x) * 255.0 + 0.5));
    d = min(Product(s, s.aaaa) + Product(d, 255 - s.aaaa), 255);
  }
  return float4(d) / 255.0;
}
)";

// A picture of one colour takes each destination byte to the same byte whatever the pixel: the
// steps are worked out once per draw into a 256-entry table per channel and looked up here.
constexpr const char* kTableProgram = R"(
sampler2D below : register(s1);
sampler2D steps : register(s2);
float4 target : register(c0);
float4 main(float4 col : COLOR0, float2 uv : TEXCOORD0, float4 at : SV_Position) : COLOR0 {
  float4 u = (floor(tex2D(below, at.xy / target.xy) * 255.0 + 0.5) + 0.5) / 256.0;
  return float4(tex2D(steps, float2(u.r, 0.5)).r, tex2D(steps, float2(u.g, 0.5)).g,
                tex2D(steps, float2(u.b, 0.5)).b, tex2D(steps, float2(u.a, 0.5)).a);
}
)";

// Layers per pass: an alpha to a register, below the device's register count.
constexpr int32_t kPerPass = 240;

// The byte one blend step leaves in a channel, as the program works it out.
int BlendByte(int s, int a, int d) {
  const auto product = [](int x, int y) {
    const int t = x * y;
    return (t + (t >> 8) + 0x80) >> 8;
  };
  return std::min(255, product(s, a) + product(d, 255 - a));
}

// Whether the device's blender rounds as the program does: 256 alphas over two destinations that
// tell its rounding from the nearest, drawn into a small target of their own and read back. A
// device that rounds otherwise keeps the pass per layer.
bool BlenderMatches(gfx::IDevice* device) {
  constexpr uint32_t kW = 64, kH = 4;
  gfx::SurfaceHandle probe;
  if (device->CreateRenderTarget(kW, kH, gfx::FMT_A8R8G8B8, 0, true, &probe) != gfx::kOk) return false;
  const gfx::SurfaceHandle target = device->GetRenderTarget(0);
  const gfx::Viewport viewport = device->GetViewport();
  const uint32_t zEnable = device->GetRenderState(gfx::RS_ZENABLE), cull = device->GetRenderState(gfx::RS_CULLMODE);
  device->SetRenderTarget(0, probe);
  device->SetRenderState(gfx::RS_ZENABLE, 0);
  device->SetRenderState(gfx::RS_CULLMODE, gfx::CULL_NONE);
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const float pixels[16] = {2.0f / kW, 0, 0, 0, 0, -2.0f / kH, 0, 0, 0, 0, 1, 0, -1 - 1.0f / kW, 1 + 1.0f / kH, 0, 1};
  device->SetTransform(gfx::TS_WORLD, identity);
  device->SetTransform(gfx::TS_VIEW, identity);
  device->SetTransform(gfx::TS_PROJECTION, pixels);
  device->SetTexture(0, {});
  device->SetFVF(gfx::kFvfPosColourUV);
  bool same = true;
  std::vector<SVertexPosColourUV> quads(256 * 6);
  std::vector<uint8_t> read(kW * kH * 4);
  for (int d : {9, 130}) {
    device->Clear(gfx::CLEAR_TARGET, 0xFF000000u | static_cast<uint32_t>(d) * 0x010101u, 1.0f, 0);
    for (int a = 0; a < 256; ++a) {
      const uint32_t g = (a * 7 + d * 13) & 255, b = (a * 31 + 77) & 255;
      const uint32_t c = static_cast<uint32_t>(a) << 24 | 0xFF0000u | g << 8 | b;
      const float x = static_cast<float>(a % kW), y = static_cast<float>(a / kW);
      const SVertexPosColourUV tl{x, y, 0, c, 0, 0}, tr{x + 1, y, 0, c, 0, 0}, br{x + 1, y + 1, 0, c, 0, 0},
          bl{x, y + 1, 0, c, 0, 0};
      const SVertexPosColourUV q[6] = {tl, tr, br, br, bl, tl};
      std::copy(q, q + 6, quads.begin() + a * 6);
    }
    same = same &&
           device->DrawPrimitiveUP(gfx::PT_TRIANGLELIST, 512, quads.data(), sizeof(SVertexPosColourUV)) == gfx::kOk &&
           device->ReadPixels(probe, gfx::Rect{0, 0, kW, kH}, read.data()) == gfx::kOk;
    for (int a = 0; same && a < 256; ++a) {
      const uint32_t c = quads[a * 6].colour;
      for (int channel = 0; channel < 3; ++channel) {  // B, G, R in memory
        const int s = static_cast<int>((c >> (8 * channel)) & 0xFF);
        same = same && read[a * 4 + channel] == BlendByte(s, a, d);
      }
    }
  }
  device->SetRenderTarget(0, target);
  device->SetViewport(viewport);
  device->SetRenderState(gfx::RS_ZENABLE, zEnable);
  device->SetRenderState(gfx::RS_CULLMODE, cull);
  Matrix m;
  const uint32_t kinds[3] = {gfx::TS_VIEW, gfx::TS_PROJECTION, gfx::TS_WORLD};
  for (int i = 0; i < 3; ++i) {
    GR_D3D_GetMatrix(i, &m);
    device->SetTransform(kinds[i], m.m);
  }
  device->Release(probe);
  return same;
}

struct LayersDevice {
  const gfx::IDevice* owner = nullptr;  // the device the handles belong to
  gfx::ShaderHandle vertex, pixel, table;
  gfx::VertexDeclHandle declaration;
  gfx::TextureHandle steps;  // 256 x 1: entry d holds, per channel, where the layers take byte d
  gfx::TextureHandle below;
  gfx::SurfaceHandle belowSurface;
  uint32_t width = 0, height = 0;
  bool failed = false;
};

LayersDevice& Layers() {
  static LayersDevice d;
  return d;
}

// The three programs as the device takes them. Translating them needs no device, so it can run on a
// worker while the game loads; the result is kept for every device the run makes.
struct Translated {
  gfx::ShaderCompileResult vs, ps, ts;
};

std::shared_future<Translated>& Translation() {
  static std::shared_future<Translated> translation;
  return translation;
}

const Translated& TranslatedPrograms() {
  std::shared_future<Translated>& t = Translation();
  if (!t.valid()) GraphicsLayers_StartTranslation();
  return t.get();
}

bool MakePrograms(gfx::IDevice* device, LayersDevice* d) {
  if (d->owner != device) *d = LayersDevice{};  // the handles went with the device they came from
  d->owner = device;
  if (d->pixel.id != 0) return true;
  if (d->failed) return false;
  const Translated& programs = TranslatedPrograms();
  const gfx::ShaderCompileResult &vs = programs.vs, &ps = programs.ps, &ts = programs.ts;
  const gfx::VertexElement elements[] = {{0, 0, gfx::DECLTYPE_FLOAT3, 0, gfx::DECLUSAGE_POSITION, 0},
                                         {0, 12, gfx::DECLTYPE_D3DCOLOR, 0, gfx::DECLUSAGE_COLOR, 0},
                                         {0, 16, gfx::DECLTYPE_FLOAT2, 0, gfx::DECLUSAGE_TEXCOORD, 0},
                                         {0xFF, 0, gfx::DECLTYPE_UNUSED, 0, 0, 0}};
  d->failed = !BlenderMatches(device) || !vs.ok || !ps.ok ||
              device->CreateVertexShader(vs.program.data(), vs.program.size(), &d->vertex) != gfx::kOk || !ts.ok ||
              device->CreatePixelShader(ps.program.data(), ps.program.size(), &d->pixel) != gfx::kOk ||
              device->CreatePixelShader(ts.program.data(), ts.program.size(), &d->table) != gfx::kOk ||
              device->CreateTexture(256, 1, 1, 0, gfx::FMT_A8R8G8B8, gfx::POOL_MANAGED, &d->steps) != gfx::kOk ||
              device->CreateVertexDeclaration(elements, 4, &d->declaration) != gfx::kOk;
  if (d->failed) {
    GraphicsLayers_Free();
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
    if (device->CreateTexture(w, h, 1, gfx::USAGE_RENDERTARGET, gfx::FMT_A8R8G8B8, gfx::POOL_DEFAULT, &d->below) !=
        gfx::kOk) {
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

// The program reproduces the plain blend of the texel modulated by the colour only: anything else the
// device would do to the layers (a bound program, the texel alone, another blend, the alpha test, fog,
// masks, stencil, lighting) takes the pass per layer.
bool PlainBlend(const gfx::IDevice* device) {
  return !GraphicsBatch_ProgramActive() && GraphicsBatch_GetTextureStage() == 0 && GraphicsD3D_GetTextureBlending() &&
         DepthAllOrNone(device) && device->GetRenderState(gfx::RS_ALPHABLENDENABLE) != 0 &&
         device->GetRenderState(gfx::RS_SRCBLEND) == gfx::BLEND_SRCALPHA &&
         device->GetRenderState(gfx::RS_DESTBLEND) == gfx::BLEND_INVSRCALPHA &&
         device->GetRenderState(gfx::RS_ALPHATESTENABLE) == 0 && device->GetRenderState(gfx::RS_FOGENABLE) == 0 &&
         device->GetRenderState(gfx::RS_COLORWRITEENABLE) == 0xF &&
         device->GetRenderState(gfx::RS_STENCILENABLE) == 0 && device->GetRenderState(gfx::RS_LIGHTING) == 0;
}

// The one colour (0xAARRGGBB) of the texels the vertices' UV rectangle can sample: those it covers
// when point sampling, and a texel more around it when filtering (across the edges when
// repeating); false when they differ.
bool OneColour(const DeviceTexture* texture, const SVertexPosColourUV* v, uint32_t count, uint32_t* colour) {
  // A render target's pixels live on the device only.
  if (texture == nullptr || texture->pixels == nullptr || texture->depth.id != 0) return false;
  for (uint32_t i = 1; i < count; ++i) {
    if (v[i].colour != v[0].colour) return false;
  }
  const int32_t w = static_cast<int32_t>(Graphics_DeviceTextureWidth(texture)),
                h = static_cast<int32_t>(Graphics_DeviceTextureHeight(texture));
  float u0 = v[0].u, u1 = v[0].u, v0 = v[0].v, v1 = v[0].v;
  for (uint32_t i = 1; i < count; ++i) {
    u0 = std::min(u0, v[i].u), u1 = std::max(u1, v[i].u), v0 = std::min(v0, v[i].v), v1 = std::max(v1, v[i].v);
  }
  const float more = GR_GetTextureInterpolation() ? 1.0f : 0.0f;
  const float x0 = std::floor(u0 * w) - more, x1 = std::ceil(u1 * w) - 1 + more;
  const float y0 = std::floor(v0 * h) - more, y1 = std::ceil(v1 * h) - 1 + more;
  if (!(x1 - x0 <= 2.0f * w + 2 && y1 - y0 <= 2.0f * h + 2)) return false;
  const auto* texels = reinterpret_cast<const uint32_t*>(texture->pixels);
  const uint32_t first = texels[0];
  for (int32_t y = static_cast<int32_t>(y0); y <= static_cast<int32_t>(y1); ++y) {
    const uint32_t* row = texels + static_cast<size_t>(((y % h) + h) % h) * w;
    for (int32_t x = static_cast<int32_t>(x0); x <= static_cast<int32_t>(x1); ++x) {
      if (row[((x % w) + w) % w] != first) return false;
    }
  }
  *colour = first;
  return true;
}

// Bytes of texel times colour, rounded to nearest as the framebuffer takes a fragment.
int ByteProduct(uint32_t x, uint32_t y) { return static_cast<int>((x * y * 2 + 255) / 510); }

bool FillSteps(gfx::IDevice* device, gfx::TextureHandle steps, uint32_t texel, uint32_t vertexColour,
               const uint8_t* alphaBytes, int32_t count) {
  gfx::LockedRect locked;
  if (device->LockRect(steps, 0, nullptr, 0, &locked) != gfx::kOk) return false;
  auto* out = static_cast<uint32_t*>(locked.bits);
  int source[3];
  for (int c = 0; c < 3; ++c) source[c] = ByteProduct((texel >> (8 * c)) & 0xFF, (vertexColour >> (8 * c)) & 0xFF);
  for (int d = 0; d < 256; ++d) {
    int channel[4] = {d, d, d, d};  // B, G, R, A
    for (int32_t i = 0; i < count; ++i) {
      const int a = ByteProduct(texel >> 24, alphaBytes[i]);
      for (int c = 0; c < 3; ++c) channel[c] = BlendByte(source[c], a, channel[c]);
      channel[3] = BlendByte(a, a, channel[3]);
    }
    out[d] = static_cast<uint32_t>(channel[3]) << 24 | static_cast<uint32_t>(channel[2]) << 16 |
             static_cast<uint32_t>(channel[1]) << 8 | static_cast<uint32_t>(channel[0]);
  }
  return device->UnlockRect(steps, 0) == gfx::kOk;
}

void SendWorldViewProjection(gfx::IDevice* device, const Matrix& m) {
  float registers[16];
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) registers[4 * r + c] = m.m[4 * c + r];
  }
  device->SetVertexShaderConstantF(0, registers, 4);
}

}  // namespace

bool GraphicsLayers_DrawEach(DeviceTexture* texture, const SVertexPosColourUV* vertices, uint32_t vertexCount,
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

namespace {

// The layers in one pass per kPerPass of them, under `wvp`; false when the device state or the
// device keeps the program from being used.
bool DrawInOnePass(gfx::IDevice* device, DeviceTexture* texture, const SVertexPosColourUV* vertices,
                   uint32_t vertexCount, const uint8_t* alphaBytes, int32_t count, const Matrix& wvp) {
  LayersDevice& d = Layers();
  if (count < 2 || !PlainBlend(device) || !MakePrograms(device, &d)) return false;
  device->SetRenderState(gfx::RS_ALPHABLENDENABLE, 0);
  device->SetVertexShader(d.vertex);
  device->SetPixelShader(d.pixel);
  device->SetVertexDeclaration(d.declaration);
  SendWorldViewProjection(device, wvp);
  GR_D3D_SetTexture(0, texture);
  uint32_t texel = 0;
  bool ok = true, tabled = false;
  if (OneColour(texture, vertices, vertexCount, &texel) &&
      FillSteps(device, d.steps, texel, vertices[0].colour, alphaBytes, count)) {
    device->SetPixelShader(d.table);
    device->SetTexture(2, d.steps);
    ok = CopyTarget(device, &d);
    device->SetTexture(1, d.below);
    const float constants[4] = {static_cast<float>(d.width), static_cast<float>(d.height), 0, 0};
    device->SetPixelShaderConstantF(0, constants, 1);
    ok = ok && device->DrawPrimitiveUP(gfx::PT_TRIANGLELIST, vertexCount / 3, vertices, sizeof(SVertexPosColourUV)) ==
                   gfx::kOk;
    tabled = true;
  }
  // The copy holds bytes, so a pass per chunk of layers rounds exactly as the passes per layer do.
  for (int32_t first = tabled ? count : 0; ok && first < count; first += kPerPass) {
    const int32_t n = std::min(kPerPass, count - first);
    if (!CopyTarget(device, &d)) {
      ok = false;
      break;
    }
    device->SetTexture(1, d.below);
    float constants[4 * (1 + kPerPass)] = {};
    constants[0] = static_cast<float>(d.width);
    constants[1] = static_cast<float>(d.height);
    constants[2] = static_cast<float>(n);
    for (int32_t i = 0; i < n; ++i) constants[4 * (1 + i)] = alphaBytes[first + i] / 255.0f;
    device->SetPixelShaderConstantF(0, constants, 1 + static_cast<uint32_t>(n));
    ok = device->DrawPrimitiveUP(gfx::PT_TRIANGLELIST, vertexCount / 3, vertices, sizeof(SVertexPosColourUV)) ==
         gfx::kOk;
  }
  device->SetTexture(1, {});
  device->SetTexture(2, {});
  device->SetVertexDeclaration({});
  device->SetVertexShader({});
  device->SetPixelShader({});
  device->SetRenderState(gfx::RS_ALPHABLENDENABLE, 1);
  return ok;
}

// ---- Layers handed over by the batch ----------------------------------------------------------
// A translucent quad over the whole target is kept back instead of drawn while only the transforms
// change; the same quad drawn again under the same transforms adds a layer. Anything else that
// would reach the device draws the kept layers first.

constexpr size_t kMostHeld = 4096;

struct HeldLayers {
  DeviceTexture* texture = nullptr;
  SVertexPosColourUV quad[6];
  Matrix matrices[3];           // view, projection, world as the device had them
  std::vector<uint8_t> alphas;  // empty while nothing is held
};

HeldLayers& HeldStack() {
  static HeldLayers h;
  return h;
}

void CurrentMatrices(Matrix out[3]) {
  for (int32_t i = 0; i < 3; ++i) GR_D3D_GetMatrix(i, &out[i]);
}

bool SameMatrices(const Matrix a[3], const Matrix b[3]) { return std::memcmp(a, b, 3 * sizeof(Matrix)) == 0; }

// The same quad but for the colours' alpha bytes.
bool SameQuadButAlpha(const SVertexPosColourUV* a, const SVertexPosColourUV* b) {
  for (int i = 0; i < 6; ++i) {
    SVertexPosColourUV x = a[i], y = b[i];
    x.colour &= 0x00FFFFFFu;
    y.colour &= 0x00FFFFFFu;
    if (std::memcmp(&x, &y, sizeof x) != 0) return false;
  }
  return true;
}

// Whether the quad, one alpha at its corners, reaches every edge of the view, to within a pixel (the
// half-pixel offset), under `wvp`: layers are worth a copy of the target only when they cover it.
bool CoversView(const SVertexPosColourUV* v, const Matrix& wvp, const gfx::Viewport& view) {
  if (view.width == 0 || view.height == 0) return false;
  const float px = 2.0f / static_cast<float>(view.width), py = 2.0f / static_cast<float>(view.height);
  float x0 = 2, x1 = -2, y0 = 2, y1 = -2;
  for (int i = 0; i < 6; ++i) {
    if ((v[i].colour >> 24) != (v[0].colour >> 24)) return false;
    const float* m = wvp.m;
    const float w = v[i].x * m[3] + v[i].y * m[7] + v[i].z * m[11] + m[15];
    if (!(w > 0.0f)) return false;
    const float x = (v[i].x * m[0] + v[i].y * m[4] + v[i].z * m[8] + m[12]) / w;
    const float y = (v[i].x * m[1] + v[i].y * m[5] + v[i].z * m[9] + m[13]) / w;
    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
  }
  return x0 <= px - 1.0f && x1 >= 1.0f - px && y0 <= py - 1.0f && y1 >= 1.0f - py;
}

Matrix WorldViewProjection(const Matrix m[3]) {
  Matrix worldView, wvp;
  Matrix_Multiply(&worldView, m[MATRIX_WORLD], m[MATRIX_VIEW]);
  Matrix_Multiply(&wvp, worldView, m[MATRIX_PROJECTION]);
  return wvp;
}

void SendMatrices(gfx::IDevice* device, const Matrix m[3]) {
  device->SetTransform(gfx::TS_VIEW, m[MATRIX_VIEW].m);
  device->SetTransform(gfx::TS_PROJECTION, m[MATRIX_PROJECTION].m);
  device->SetTransform(gfx::TS_WORLD, m[MATRIX_WORLD].m);
}

}  // namespace

bool GraphicsLayers_Draw(DeviceTexture* texture, const SVertexPosColourUV* vertices, uint32_t vertexCount,
                         const uint8_t* alphaBytes, int32_t count) {
  GR_Batch_Flush();
  gfx::IDevice* device = Graphics_GetDevice();
  Matrix wvp;
  GR_D3D_GetMatrix(MATRIX_WORLD_VIEW_PROJECTION, &wvp);
  return (device != nullptr && DrawInOnePass(device, texture, vertices, vertexCount, alphaBytes, count, wvp)) ||
         GraphicsLayers_DrawEach(texture, vertices, vertexCount, alphaBytes, count);
}

bool GraphicsLayers_Prepare() {
  gfx::IDevice* device = Graphics_GetDevice();
  if (device == nullptr || !MakePrograms(device, &Layers())) return false;
  // A software device builds each program's code at its first draw, for the sizes of the textures it
  // reads too: both are drawn once here, two layers over a target and depth of their own the size of
  // the screen's, under the state the layers are drawn in.
  const gfx::SurfaceHandle target = device->GetRenderTarget(0);
  uint32_t width = 0, height = 0;
  if (device->GetSurfaceSize(target, &width, &height) != gfx::kOk || width == 0 || height == 0) return true;
  gfx::SurfaceHandle scratch, scratchDepth;
  if (device->CreateRenderTarget(width, height, gfx::FMT_A8R8G8B8, 0, false, &scratch) != gfx::kOk) return true;
  if (device->CreateDepthStencilSurface(width, height, gfx::FMT_D24S8, 0, &scratchDepth) != gfx::kOk) {
    device->Release(scratch);
    return true;
  }
  const gfx::SurfaceHandle depthSurface = device->GetDepthStencilSurface();
  device->SetDepthStencilSurface(scratchDepth);
  const gfx::Viewport viewport = device->GetViewport();
  const gfx::RenderState kept[] = {
      gfx::RS_ZENABLE,         gfx::RS_CULLMODE,  gfx::RS_ALPHABLENDENABLE, gfx::RS_SRCBLEND,      gfx::RS_DESTBLEND,
      gfx::RS_ALPHATESTENABLE, gfx::RS_FOGENABLE, gfx::RS_COLORWRITEENABLE, gfx::RS_STENCILENABLE, gfx::RS_LIGHTING};
  uint32_t values[std::size(kept)];
  for (size_t i = 0; i < std::size(kept); ++i) values[i] = device->GetRenderState(kept[i]);
  device->SetRenderTarget(0, scratch);
  const uint32_t plain[] = {0, gfx::CULL_NONE, 1, gfx::BLEND_SRCALPHA, gfx::BLEND_INVSRCALPHA, 0, 0, 0xF, 0, 0};
  for (size_t i = 0; i < std::size(kept); ++i) device->SetRenderState(kept[i], plain[i]);
  Matrix identity;
  GraphicsMatrix_Identity(&identity);
  const SVertexPosColourUV tl{-1, 1, 0, 0xFFFFFFFFu, 0, 0}, tr{1, 1, 0, 0xFFFFFFFFu, 1, 0},
      br{1, -1, 0, 0xFFFFFFFFu, 1, 1}, bl{-1, -1, 0, 0xFFFFFFFFu, 0, 1};
  const SVertexPosColourUV quad[6] = {tl, tr, br, br, bl, tl};
  const uint8_t alphas[2] = {64, 128};
  // With the depth test off and on (a 3-D room fades with it on): each is code of its own.
  for (uint32_t depth : {0u, 1u}) {
    device->SetRenderState(gfx::RS_ZENABLE, depth);
    if (!PlainBlend(device)) break;
    DrawInOnePass(device, Graphics_State().frame.white, quad, 6, alphas, 2, identity);  // the table's
    DrawInOnePass(device, nullptr, quad, 6, alphas, 2, identity);                       // the layers'
  }
  GR_D3D_SetTexture(0, nullptr);
  for (size_t i = 0; i < std::size(kept); ++i) device->SetRenderState(kept[i], values[i]);
  device->SetRenderTarget(0, target);
  device->SetDepthStencilSurface(depthSurface);
  device->SetViewport(viewport);
  device->Release(scratch);
  device->Release(scratchDepth);
  return true;
}

bool GraphicsLayers_Hold(DeviceTexture* texture, const SVertexPosColourUV* quad) {
  HeldLayers& h = HeldStack();
  Matrix now[3];
  CurrentMatrices(now);
  if (!h.alphas.empty()) {
    if (texture == h.texture && h.alphas.size() < kMostHeld && SameMatrices(now, h.matrices) &&
        SameQuadButAlpha(quad, h.quad)) {
      h.alphas.push_back(static_cast<uint8_t>(quad[0].colour >> 24));
      return true;
    }
    GraphicsLayers_Release();
  }
  gfx::IDevice* device = Graphics_GetDevice();
  if (device == nullptr || texture == nullptr || texture == kNoTexture || !PlainBlend(device) ||
      !CoversView(quad, WorldViewProjection(now), device->GetViewport())) {
    return false;
  }
  h.texture = texture;
  std::copy(quad, quad + 6, h.quad);
  std::copy(now, now + 3, h.matrices);
  h.alphas.push_back(static_cast<uint8_t>(quad[0].colour >> 24));
  return true;
}

bool GraphicsLayers_Holding(const DeviceTexture* texture) {
  const HeldLayers& h = HeldStack();
  return !h.alphas.empty() && (texture == nullptr || texture == h.texture);
}

void GraphicsLayers_Release() {
  HeldLayers& h = HeldStack();
  if (h.alphas.empty()) return;
  std::vector<uint8_t> alphas;
  alphas.swap(h.alphas);  // emptied first: nothing the drawing calls may draw them again
  gfx::IDevice* device = Graphics_GetDevice();
  if (device == nullptr) return;
  const int32_t count = static_cast<int32_t>(alphas.size());
  if (DrawInOnePass(device, h.texture, h.quad, 6, alphas.data(), count, WorldViewProjection(h.matrices))) return;
  // One draw per layer, as the batch would have made them, under the transforms they were made under.
  Matrix now[3];
  CurrentMatrices(now);
  const bool moved = !SameMatrices(now, h.matrices);
  if (moved) SendMatrices(device, h.matrices);
  device->SetFVF(gfx::kFvfPosColourUV);
  GR_D3D_SetTexture(0, h.texture);
  SVertexPosColourUV v[6];
  for (uint8_t a : alphas) {
    for (int i = 0; i < 6; ++i) {
      v[i] = h.quad[i];
      v[i].colour = (h.quad[i].colour & 0x00FFFFFFu) | static_cast<uint32_t>(a) << 24;
    }
    device->DrawPrimitiveUP(gfx::PT_TRIANGLELIST, 2, v, sizeof(SVertexPosColourUV));
  }
  if (moved) SendMatrices(device, now);
}

void GraphicsLayers_StartTranslation() {
  std::shared_future<Translated>& t = Translation();
  if (t.valid()) return;
  t = std::async(std::launch::async, [] {
        std::string pixel = kPixelProgram;
        pixel.replace(pixel.find("kSlots"), 6, std::to_string(kPerPass));
        return Translated{gfx::ShaderCompiler_Compile(kVertexProgram, false),
                          gfx::ShaderCompiler_Compile(pixel.c_str(), true),
                          gfx::ShaderCompiler_Compile(kTableProgram, true)};
      }).share();
}

void GraphicsLayers_FreeTargets() {
  HeldStack().alphas.clear();
  LayersDevice& d = Layers();
  gfx::IDevice* device = Graphics_GetDevice();
  if (device != nullptr && device == d.owner && d.below.id != 0) device->Release(d.below);
  d.below = {};
  d.belowSurface = {};
  d.width = d.height = 0;
}

void GraphicsLayers_Free() {
  GraphicsLayers_FreeTargets();  // their device is going
  LayersDevice& d = Layers();
  gfx::IDevice* device = Graphics_GetDevice();
  if (device != nullptr && device == d.owner) {
    if (d.vertex.id != 0) device->Release(d.vertex);
    if (d.pixel.id != 0) device->Release(d.pixel);
    if (d.table.id != 0) device->Release(d.table);
    if (d.steps.id != 0) device->Release(d.steps);
    if (d.declaration.id != 0) device->Release(d.declaration);
  }
  d = LayersDevice{};
}
