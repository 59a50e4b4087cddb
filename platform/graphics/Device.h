// The graphics device the runner draws through. It is shaped like the Direct3D 9 device the drawing
// code was written against and keeps its numbering of states, formats and values, so render-state
// tables and vertex formats carry over one to one. Only what the drawing code calls is defined.
// Objects (textures, surfaces, vertex buffers) are handles owned by the device; 0 is "none".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform::gfx {

using HResult = uint32_t;
constexpr HResult kOk = 0;
constexpr HResult kErrDeviceLost = 0x88760868u;
constexpr HResult kErrDeviceNotReset = 0x88760869u;
constexpr HResult kErrInvalidCall = 0x8876086Cu;
constexpr HResult kErrOutOfVideoMemory = 0x8876017Cu;
constexpr HResult kErrOutOfMemory = 0x8007000Eu;

// Render states (only those the runner sends, by their device numbers).
enum RenderState : uint32_t {
  RS_ZENABLE = 7,
  RS_FILLMODE = 8,
  RS_SHADEMODE = 9,
  RS_ZWRITEENABLE = 14,
  RS_ALPHATESTENABLE = 15,
  RS_SRCBLEND = 19,
  RS_DESTBLEND = 20,
  RS_CULLMODE = 22,
  RS_ZFUNC = 23,
  RS_ALPHAREF = 24,
  RS_ALPHAFUNC = 25,
  RS_ALPHABLENDENABLE = 27,
  RS_FOGENABLE = 28,
  RS_FOGCOLOR = 34,
  RS_FOGTABLEMODE = 35,
  RS_FOGSTART = 36,
  RS_FOGEND = 37,
  RS_FOGDENSITY = 38,
  RS_RANGEFOGENABLE = 48,
  RS_STENCILENABLE = 52,
  RS_STENCILFAIL = 53,
  RS_STENCILZFAIL = 54,
  RS_STENCILPASS = 55,
  RS_STENCILFUNC = 56,
  RS_STENCILREF = 57,
  RS_STENCILMASK = 58,
  RS_STENCILWRITEMASK = 59,
  RS_LIGHTING = 137,
  RS_AMBIENT = 139,
  RS_FOGVERTEXMODE = 140,
  RS_COLORVERTEX = 141,
  RS_LOCALVIEWER = 142,
  RS_NORMALIZENORMALS = 143,
  RS_DIFFUSEMATERIALSOURCE = 145,
  RS_SPECULARMATERIALSOURCE = 146,
  RS_AMBIENTMATERIALSOURCE = 147,
  RS_EMISSIVEMATERIALSOURCE = 148,
  RS_COLORWRITEENABLE = 168,
};
// Render states are numbered below this; anything else is ignored by the device.
constexpr uint32_t kRenderStateCount = 256;

enum FillMode : uint32_t { FILL_POINT = 1, FILL_WIREFRAME = 2, FILL_SOLID = 3 };
enum ShadeMode : uint32_t { SHADE_FLAT = 1, SHADE_GOURAUD = 2 };
enum Blend : uint32_t {
  BLEND_ZERO = 1,
  BLEND_ONE = 2,
  BLEND_SRCCOLOR = 3,
  BLEND_INVSRCCOLOR = 4,
  BLEND_SRCALPHA = 5,
  BLEND_INVSRCALPHA = 6,
  BLEND_DESTALPHA = 7,
  BLEND_INVDESTALPHA = 8,
  BLEND_DESTCOLOR = 9,
  BLEND_INVDESTCOLOR = 10,
  BLEND_SRCALPHASAT = 11,
  BLEND_BOTHSRCALPHA = 12,
  BLEND_BOTHINVSRCALPHA = 13,
  BLEND_BLENDFACTOR = 14,
  BLEND_INVBLENDFACTOR = 15,
  BLEND_SRCCOLOR2 = 16,
  BLEND_INVSRCCOLOR2 = 17,
};
enum Cull : uint32_t { CULL_NONE = 1, CULL_CW = 2, CULL_CCW = 3 };
enum Cmp : uint32_t {
  CMP_NEVER = 1,
  CMP_LESS = 2,
  CMP_EQUAL = 3,
  CMP_LESSEQUAL = 4,
  CMP_GREATER = 5,
  CMP_NOTEQUAL = 6,
  CMP_GREATEREQUAL = 7,
  CMP_ALWAYS = 8,
};
enum StencilOp : uint32_t {
  STENCILOP_KEEP = 1,
  STENCILOP_ZERO = 2,
  STENCILOP_REPLACE = 3,
  STENCILOP_INCRSAT = 4,
  STENCILOP_DECRSAT = 5,
  STENCILOP_INVERT = 6,
  STENCILOP_INCR = 7,
  STENCILOP_DECR = 8,
};
enum FogMode : uint32_t { FOG_NONE = 0, FOG_EXP = 1, FOG_EXP2 = 2, FOG_LINEAR = 3 };

// Sampler states and their values.
enum SamplerState : uint32_t {
  SAMP_ADDRESSU = 1,
  SAMP_ADDRESSV = 2,
  SAMP_ADDRESSW = 3,
  SAMP_MAGFILTER = 5,
  SAMP_MINFILTER = 6,
  SAMP_MIPFILTER = 7,
};
enum TextureAddress : uint32_t { TADDRESS_WRAP = 1, TADDRESS_MIRROR = 2, TADDRESS_CLAMP = 3 };
enum TextureFilter : uint32_t { TEXF_NONE = 0, TEXF_POINT = 1, TEXF_LINEAR = 2 };
constexpr uint32_t kMaxSamplerStages = 16;

// Texture stage states (stage 0 is the only one the fixed-function emulation combines).
enum TextureStageState : uint32_t {
  TSS_COLOROP = 1,
  TSS_COLORARG1 = 2,
  TSS_COLORARG2 = 3,
  TSS_ALPHAOP = 4,
  TSS_ALPHAARG1 = 5,
  TSS_ALPHAARG2 = 6,
};
enum TextureOp : uint32_t { TOP_DISABLE = 1, TOP_SELECTARG1 = 2, TOP_SELECTARG2 = 3, TOP_MODULATE = 4 };
enum TextureArg : uint32_t { TA_DIFFUSE = 0, TA_CURRENT = 1, TA_TEXTURE = 2 };

enum TransformKind : uint32_t { TS_VIEW = 2, TS_PROJECTION = 3, TS_WORLD = 256 };

enum PrimitiveType : uint32_t {
  PT_POINTLIST = 1,
  PT_LINELIST = 2,
  PT_LINESTRIP = 3,
  PT_TRIANGLELIST = 4,
  PT_TRIANGLESTRIP = 5,
  PT_TRIANGLEFAN = 6,
};

// Flexible vertex format bits; the runner's layouts are 66, 322 and 338.
enum Fvf : uint32_t { FVF_XYZ = 0x2, FVF_NORMAL = 0x10, FVF_DIFFUSE = 0x40, FVF_TEX1 = 0x100 };
constexpr uint32_t kFvfPosColour = FVF_XYZ | FVF_DIFFUSE;                                  // 66
constexpr uint32_t kFvfPosColourUV = FVF_XYZ | FVF_DIFFUSE | FVF_TEX1;                     // 322
constexpr uint32_t kFvfPosNormalColourUV = FVF_XYZ | FVF_NORMAL | FVF_DIFFUSE | FVF_TEX1;  // 338
// Bytes of one vertex of a format built from the bits above (0 for anything else).
uint32_t Fvf_VertexSize(uint32_t fvf);

enum Format : int32_t {
  FMT_UNKNOWN = 0,
  FMT_A8R8G8B8 = 21,
  FMT_X8R8G8B8 = 22,
  FMT_A4R4G4B4 = 26,
  FMT_D32 = 71,
  FMT_D24S8 = 75,
  FMT_D16 = 80,
  FMT_R16F = 111,
  FMT_R32F = 114,
};

enum ClearFlags : uint32_t { CLEAR_TARGET = 1, CLEAR_ZBUFFER = 2, CLEAR_STENCIL = 4 };
enum LockFlags : uint32_t { LOCK_READONLY = 0x10, LOCK_NOOVERWRITE = 0x1000, LOCK_DISCARD = 0x2000 };
enum Usage : uint32_t { USAGE_RENDERTARGET = 1, USAGE_DEPTHSTENCIL = 2, USAGE_WRITEONLY = 8, USAGE_DYNAMIC = 0x200 };
enum Pool : uint32_t { POOL_DEFAULT = 0, POOL_MANAGED = 1, POOL_SYSTEMMEM = 2 };

// Fixed-function lighting: up to eight lights and one material.
enum LightType : uint32_t { LIGHT_POINT = 1, LIGHT_SPOT = 2, LIGHT_DIRECTIONAL = 3 };
enum MaterialColourSource : uint32_t { MCS_MATERIAL = 0, MCS_COLOR1 = 1, MCS_COLOR2 = 2 };
constexpr uint32_t kMaxLights = 8;
struct ColourValue {
  float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
};
struct Vector3f {
  float x = 0.0f, y = 0.0f, z = 0.0f;
};
struct Light {
  uint32_t type = LIGHT_DIRECTIONAL;
  ColourValue diffuse, specular, ambient;
  Vector3f position, direction;
  float range = 0.0f, falloff = 0.0f;
  float attenuation0 = 0.0f, attenuation1 = 0.0f, attenuation2 = 0.0f;
  float theta = 0.0f, phi = 0.0f;
};
struct Material {
  ColourValue diffuse, ambient, specular, emissive;
  float power = 0.0f;
};

// Vertex declarations: elements by the device's numbering of types and usages.
enum DeclType : uint8_t {
  DECLTYPE_FLOAT1 = 0,
  DECLTYPE_FLOAT2 = 1,
  DECLTYPE_FLOAT3 = 2,
  DECLTYPE_FLOAT4 = 3,
  DECLTYPE_D3DCOLOR = 4,
  DECLTYPE_UBYTE4 = 5,
  DECLTYPE_UNUSED = 17,
};
enum DeclUsage : uint8_t {
  DECLUSAGE_POSITION = 0,
  DECLUSAGE_BLENDWEIGHT = 1,
  DECLUSAGE_BLENDINDICES = 2,
  DECLUSAGE_NORMAL = 3,
  DECLUSAGE_PSIZE = 4,
  DECLUSAGE_TEXCOORD = 5,
  DECLUSAGE_TANGENT = 6,
  DECLUSAGE_BINORMAL = 7,
  DECLUSAGE_TESSFACTOR = 8,
  DECLUSAGE_POSITIONT = 9,
  DECLUSAGE_COLOR = 10,
  DECLUSAGE_FOG = 11,
  DECLUSAGE_DEPTH = 12,
  DECLUSAGE_SAMPLE = 13,
};
struct VertexElement {
  uint16_t stream = 0, offset = 0;
  uint8_t type = DECLTYPE_UNUSED, method = 0, usage = 0, usageIndex = 0;
};
// Constant registers a shader stage has: four-float, four-int and bool.
constexpr uint32_t kShaderFloatRegisters = 256;
constexpr uint32_t kShaderIntRegisters = 16;
constexpr uint32_t kShaderBoolRegisters = 16;

struct TextureHandle {
  uint32_t id = 0;
};
struct SurfaceHandle {
  uint32_t id = 0;
};
struct VertexBufferHandle {
  uint32_t id = 0;
};
struct ShaderHandle {
  uint32_t id = 0;
};
struct VertexDeclHandle {
  uint32_t id = 0;
};
inline bool operator==(TextureHandle a, TextureHandle b) { return a.id == b.id; }
inline bool operator==(SurfaceHandle a, SurfaceHandle b) { return a.id == b.id; }
inline bool operator==(VertexBufferHandle a, VertexBufferHandle b) { return a.id == b.id; }
inline bool operator==(ShaderHandle a, ShaderHandle b) { return a.id == b.id; }
inline bool operator==(VertexDeclHandle a, VertexDeclHandle b) { return a.id == b.id; }

struct Viewport {
  uint32_t x = 0, y = 0, width = 0, height = 0;
  float minZ = 0.0f, maxZ = 1.0f;
};

struct Rect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

struct LockedRect {
  int32_t pitch = 0;  // bytes from one row to the next
  void* bits = nullptr;
};

struct PresentParams {
  uint32_t width = 0, height = 0;  // back buffer; 0 takes the window's drawable size
  bool windowed = true;
  bool vsync = false;
  uint32_t multiSample = 0;  // 0 none, else the sample count
  std::string programCache;  // folder keeping linked programs between runs; empty keeps none
};

struct Caps {
  uint32_t numSimultaneousRTs = 1;
  bool tableFog = false;
  bool vertexFog = false;
  uint32_t vertexShaderVersion = 0;  // 0xMMmm of the shader model, 0 for none
  uint32_t pixelShaderVersion = 0;
  uint32_t maxTextureSize = 4096;
  uint32_t maxSamples = 0;
  bool extended = false;  // never: every texture is lockable and managed-like
  Format depthFormat = FMT_D24S8;
};

struct DisplayMode {
  uint32_t width = 0, height = 0, refreshRate = 60;
  Format format = FMT_X8R8G8B8;
};

class IDevice {
 public:
  virtual ~IDevice() = default;

  // Frame.
  virtual HResult TestCooperativeLevel() = 0;
  virtual HResult Reset(const PresentParams& params) = 0;
  virtual HResult BeginScene() = 0;
  virtual HResult EndScene() = 0;
  // Shows the back buffer; its contents stay as they were.
  virtual HResult Present() = 0;

  // Clears the current viewport of the bound targets, whatever the write masks.
  virtual HResult Clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil) = 0;
  virtual HResult SetViewport(const Viewport& viewport) = 0;
  virtual Viewport GetViewport() const = 0;

  // Matrices are 16 floats row by row; points are row vectors (p' = p x M).
  virtual HResult SetTransform(uint32_t kind, const float* matrix) = 0;
  virtual HResult SetRenderState(uint32_t state, uint32_t value) = 0;
  virtual uint32_t GetRenderState(uint32_t state) const = 0;
  virtual HResult SetSamplerState(uint32_t stage, uint32_t type, uint32_t value) = 0;
  virtual HResult SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value) = 0;
  virtual HResult SetTexture(uint32_t stage, TextureHandle texture) = 0;

  // Textures: one level; lockable unless a render target.
  virtual HResult CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, Format format,
                                uint32_t pool, TextureHandle* out) = 0;
  virtual SurfaceHandle GetSurfaceLevel(TextureHandle texture, uint32_t level) = 0;
  virtual HResult LockRect(TextureHandle texture, uint32_t level, const Rect* rect, uint32_t flags,
                           LockedRect* out) = 0;
  virtual HResult UnlockRect(TextureHandle texture, uint32_t level) = 0;
  // Copies a whole system-memory texture into another of the same size and format.
  virtual HResult UpdateTexture(TextureHandle source, TextureHandle destination) = 0;
  virtual void Release(TextureHandle texture) = 0;

  // Surfaces and targets.
  virtual HResult CreateRenderTarget(uint32_t width, uint32_t height, Format format, uint32_t multiSample,
                                     bool lockable, SurfaceHandle* out) = 0;
  virtual HResult CreateDepthStencilSurface(uint32_t width, uint32_t height, Format format, uint32_t multiSample,
                                            SurfaceHandle* out) = 0;
  // Binding slot 0 also sets the viewport to the whole target.
  virtual HResult SetRenderTarget(uint32_t slot, SurfaceHandle surface) = 0;
  virtual SurfaceHandle GetRenderTarget(uint32_t slot) const = 0;
  virtual HResult SetDepthStencilSurface(SurfaceHandle surface) = 0;
  virtual SurfaceHandle GetDepthStencilSurface() const = 0;
  virtual SurfaceHandle GetBackBuffer() const = 0;
  virtual HResult GetSurfaceSize(SurfaceHandle surface, uint32_t* width, uint32_t* height) const = 0;
  // Copies a rectangle between colour surfaces, scaling with `linear` filtering when sizes differ.
  // Null rectangles mean the whole surface.
  virtual HResult StretchRect(SurfaceHandle source, const Rect* sourceRect, SurfaceHandle destination,
                              const Rect* destinationRect, bool linear) = 0;
  // Reads a rectangle of a colour surface as rows of B, G, R, A bytes, top row first.
  virtual HResult ReadPixels(SurfaceHandle surface, const Rect& rect, uint8_t* bgra) = 0;
  virtual void Release(SurfaceHandle surface) = 0;

  // Geometry.
  virtual HResult CreateVertexBuffer(uint32_t bytes, uint32_t usage, uint32_t fvf, uint32_t pool,
                                     VertexBufferHandle* out) = 0;
  virtual HResult Lock(VertexBufferHandle buffer, uint32_t offset, uint32_t size, uint32_t flags, void** out) = 0;
  virtual HResult Unlock(VertexBufferHandle buffer) = 0;
  virtual void Release(VertexBufferHandle buffer) = 0;
  virtual HResult SetFVF(uint32_t fvf) = 0;
  virtual HResult SetStreamSource(uint32_t stream, VertexBufferHandle buffer, uint32_t offset, uint32_t stride) = 0;
  virtual HResult DrawPrimitive(uint32_t type, uint32_t startVertex, uint32_t primitiveCount) = 0;
  virtual HResult DrawPrimitiveUP(uint32_t type, uint32_t primitiveCount, const void* vertices, uint32_t stride) = 0;

  // Lighting: applied at once, not batched.
  virtual HResult SetLight(uint32_t index, const Light& light) = 0;
  virtual HResult LightEnable(uint32_t index, bool enable) = 0;
  virtual HResult SetMaterial(const Material& material) = 0;

  // Vertex declarations replace the FVF while one is set (0 goes back to the FVF).
  virtual HResult CreateVertexDeclaration(const VertexElement* elements, uint32_t count, VertexDeclHandle* out) = 0;
  virtual HResult SetVertexDeclaration(VertexDeclHandle declaration) = 0;
  virtual void Release(VertexDeclHandle declaration) = 0;

  // Programmable shaders take the program text the shader compiler made for this device; while
  // either stage has one, it replaces the fixed-function emulation. Counts are in registers.
  virtual HResult CreateVertexShader(const char* code, size_t size, ShaderHandle* out) = 0;
  virtual HResult CreatePixelShader(const char* code, size_t size, ShaderHandle* out) = 0;
  virtual HResult SetVertexShader(ShaderHandle shader) = 0;
  virtual HResult SetPixelShader(ShaderHandle shader) = 0;
  virtual void Release(ShaderHandle shader) = 0;
  virtual HResult SetVertexShaderConstantF(uint32_t start, const float* data, uint32_t count) = 0;
  virtual HResult SetVertexShaderConstantI(uint32_t start, const int32_t* data, uint32_t count) = 0;
  virtual HResult SetVertexShaderConstantB(uint32_t start, const int32_t* data, uint32_t count) = 0;
  virtual HResult SetPixelShaderConstantF(uint32_t start, const float* data, uint32_t count) = 0;
  virtual HResult SetPixelShaderConstantI(uint32_t start, const int32_t* data, uint32_t count) = 0;
  virtual HResult SetPixelShaderConstantB(uint32_t start, const int32_t* data, uint32_t count) = 0;

  // Queries.
  virtual Caps GetCaps() const = 0;
  virtual DisplayMode GetDisplayMode() const = 0;
  virtual const char* AdapterDescription() const = 0;
};

// Whether `r` lies within a surface of `width` x `height` (and is not empty unless `allowEmpty`).
bool Rect_Within(const Rect& r, uint32_t width, uint32_t height, bool allowEmpty);

// Vertices a primitive count of a type takes (0 for an unknown type).
uint32_t Primitive_VertexCount(uint32_t type, uint32_t primitiveCount);

}  // namespace platform::gfx
