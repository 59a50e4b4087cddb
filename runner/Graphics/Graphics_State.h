// Everything the render core keeps between calls, one member per module. Only the graphics area's own
// files include this; the layers above reach the state through the modules' functions. Touched on the main
// thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "runner/Graphics/Graphics_3D.h"
#include "runner/Graphics/Graphics_Batch.h"
#include "runner/Graphics/Graphics_Device.h"
#include "runner/Graphics/Graphics_Draw.h"
#include "runner/Graphics/Graphics_Frame.h"
#include "runner/Graphics/Graphics_Hooks.h"
#include "runner/Graphics/Graphics_Lights.h"
#include "runner/Graphics/Graphics_Matrix.h"
#include "runner/Graphics/Graphics_Model.h"
#include "runner/Graphics/Graphics_RenderState.h"
#include "runner/Graphics/Graphics_Surface.h"
#include "runner/Graphics/Graphics_Texture.h"
#include "runner/Graphics/Graphics_VertexBuffer.h"
#include "runner/Graphics/Graphics_VertexFormat.h"

// ---- Graphics_3D: the primitive a d3d_primitive_begin collects ----
struct SPrimitive3DState {
  SVertexPosNormalColourUV vertices[kPrimitive3DMax];
  int32_t count = 0;
  int32_t kind = 0;
  int32_t texture = -1;
  const TexturePageEntry* entry = nullptr;
  float textureWidth = 1.0f, textureHeight = 1.0f;
};

// ---- Graphics_Batch: the vertex batch and its pool of vertex buffers ----
// Stored as the current texture after a flush: never equal to a real one.
inline DeviceTexture* const kNoTexture = reinterpret_cast<DeviceTexture*>(static_cast<uintptr_t>(1));

struct SBatchState {
  VertexBatchBuffer* current = nullptr;
  int32_t kind = -1;
  DeviceTexture* texture = kNoTexture;
  uint32_t vertexSize = 0;
  uint8_t* base = nullptr;
  VertexBatchBuffer* poolFirst = nullptr;
  VertexBatchBuffer* poolLast = nullptr;
  uint64_t poolFrame = 10;
  uint32_t poolMinimum = 16384;
  uint32_t created = 0;
  uint64_t createdBytes = 0;
  uint64_t drawCalls = 0;
  int32_t textureStage = 0;
  bool programActive = false;
  bool singleUse = false;
  CustomFormatSizeFn customSize = nullptr;
  // Where reservations go while there is no device, so callers never write through null.
  uint8_t* scratch = nullptr;
  size_t scratchBytes = 0;
};

// ---- Graphics_Draw: the drawing colour, the circle table and the user primitive ----
constexpr int32_t kMaxPrecision = 64;

struct UserPrimitive {
  int32_t kind = 0;
  int32_t texture = -1;
  int64_t entry = -1;  // the page entry's handle, looked up per vertex: the game data may go meanwhile
  float pageWidth = 1.0f, pageHeight = 1.0f;  // the entry's device texture size
  int32_t count = 0;
  SVertexPosColourUV vertices[kDrawPrimitiveMax];
};

struct SDrawState {
  uint32_t colour = 0xFF000000u;  // device order, alpha byte on top
  uint32_t alphaByte = 255;
  int32_t precision = 24;
  float cosines[kMaxPrecision + 1] = {};
  float sines[kMaxPrecision + 1] = {};
  bool tableBuilt = false;
  bool swfAntiAlias = false;
  float swfLevel = 1.0f;
  UserPrimitive primitive;  // between draw_primitive_begin and _end
};

// ---- Graphics_Frame: the port, the window, the frame's nesting and the shell's hooks ----
struct SFrameState {
  GraphicsShell shell;
  int32_t portWidth = 0, portHeight = 0;
  int32_t windowWidth = 0, windowHeight = 0;
  int32_t clientWidth = 0x7FFFFFFF, clientHeight = 0x7FFFFFFF;
  gfx::Viewport viewport;
  int32_t sceneDepth = 0;
  int32_t whiteTexture = -1;
  DeviceTexture* white = nullptr;
  bool manualClear = false;
  int64_t lastPresent = 0;
  int32_t number = 0;  // frames begun on a device; glyph caches stamp cells with it
};

// ---- Graphics_Matrix: the transforms, the matrix stack, the view and the frustum ----
constexpr int kStackSlots = 51;

struct FrustumPlane {
  float a, b, c, d;
};
constexpr FrustumPlane kStartPlane{-99999, -99999, -99999, 0};

struct STransformState {
  Matrix matrices[5];
  // World x view and world x view x projection are worked out when read: a figure sets the world
  // matrix several times per part and draws once.
  bool productsStale = false;
  // The world matrix is the identity set_identity stored, untouched since.
  bool worldIdentity = false;
  Matrix stack[kStackSlots];
  int32_t depth = -1;
  bool mode3D = false;
  bool perspective = true;
  bool orthographic = true;
  float nearPlane = 1.0f, farPlane = 32000.0f;
  bool cullingOff = false;
  bool halfPixel = true;
  float lastView[5] = {};
  IntRect viewArea{};
  IntRect cullRect{};
  bool worldChanged = true;
  // Left, right, top, bottom, near, far.
  FrustumPlane frustum[6] = {kStartPlane, kStartPlane, kStartPlane, kStartPlane, kStartPlane, kStartPlane};
  STransformState() {
    for (Matrix& m : matrices) GraphicsMatrix_Identity(&m);
  }
};

// ---- Graphics_Model: the 3-D models ----
struct ModelTable {
  Model3D** slots = nullptr;
  int32_t count = 0, capacity = 0;
};

struct SModelState {
  ModelTable table;
  // The batch primitives go to instead of the vertex batch (null unless a model's commands are running).
  RecordedBatch* recording = nullptr;
  uint64_t recordings = 0;  // how many times models ran their commands
};

// ---- Graphics_RenderState: the render-state cache and the switches built on it ----
struct RenderStateCacheData {
  uint64_t renderMask = 0;
  uint32_t sentRender[RenderStateCache::kRenderStates] = {};
  uint32_t requestedRender[RenderStateCache::kRenderStates] = {};
  uint64_t samplerMask = 0;
  uint32_t sentSampler[RenderStateCache::kSamplerStates] = {};
  uint32_t requestedSampler[RenderStateCache::kSamplerStates] = {};
  uint32_t savedRender[RenderStateCache::kRenderStates] = {};
  uint32_t savedSampler[RenderStateCache::kSamplerStates] = {};
};

struct SRenderStateState {
  RenderStateCacheData cache;
  bool linear[8] = {true, true, true, true, true, true, true, true};
  bool repeat[8] = {};
  bool hidden = true;
  FogState fog{false, 0, 0.0f, 1.0f};
  bool linearDefault = false;
  SentFlags sent{};
};

// ---- Graphics_Surface: surfaces, the target stack and the application surface ----
struct TargetRecord {
  gfx::Viewport viewport;
  float view[5];
  bool cullingOff;
  int32_t slots[4];
};

struct SSurfaceState {
  std::unordered_map<int32_t, SurfaceRecord> table;
  int32_t counter = 0;
  int32_t slots[4] = {-1, -1, -1, -1};
  std::vector<TargetRecord> stack;
  ApplicationSurface app;
};

// ---- Graphics_Texture: device textures, the texture table and the render-target stack ----
struct TextureRecord {
  DeviceTexture* texture;
  int16_t width, height;
  float texelWidth, texelHeight;
  uint8_t valid;
  // An encoded page in the game data, decoded into `texture` when it is first asked for (null after).
  const uint8_t* deferred;
  size_t deferredLength;
};

struct RenderTargetEntry {
  gfx::SurfaceHandle surfaces[4];
  DeviceTexture* textures[4];
  gfx::SurfaceHandle depth;
};

struct STextureState {
  DeviceTexture* list = nullptr;
  TextureRecord** table = nullptr;
  int32_t count = 0;
  RenderTargetEntry stack[8] = {};
  int32_t depth = 0;
  DeviceTexture* bound[4] = {};
  DeviceTexture* lastSet = nullptr;
  uint64_t switches = 0;
  bool blending = true;  // stage 0 modulates the texel by the vertex colour (else takes the texel)
  // Registered page entries; a plain vector, so that a game data load leaves no managed blocks.
  std::vector<TexturePageEntry*> entries;
};

// ---- Graphics_TexturePages: the game data's texture pages and page entries ----
struct STexturePageState {
  std::vector<TexturePageEntry*> entries;  // in place in the game data, in TPAG order
  std::vector<int32_t> pages;              // texture id of each TXTR page (-1 none)
  std::vector<bool> bound;                 // per entry: its texture field was set from a page
  std::unordered_map<uint32_t, TexturePageEntry*> byOffset;
};

// ---- VertexBuffer: the script vertex buffers ----
struct SVertexBufferState {
  std::vector<VertexBuffer*> buffers;  // a buffer id is its slot; empty slots are null
};

// ---- VertexFormat: the script vertex formats ----
// The format under construction and the bit its next element gets (0 once full).
struct SVertexFormatBuilder {
  VertexFormat* format = nullptr;
  uint32_t nextBit = 1;
};

struct SVertexFormatState {
  std::vector<VertexFormat*> formats;
  SVertexFormatBuilder builder;
};

struct SGraphicsState {
  // Graphics_Device: the device everything draws on (not owned) and the anti-aliasing it offers.
  gfx::IDevice* device = nullptr;
  int32_t displayAA = 0;
  // Graphics_Embedded: the image table GR_CreateEmbeddedTexture reads; null for the built-in one.
  const uint8_t* embeddedImages = nullptr;
  // Graphics_Lights: the copy of the lights that shaders read.
  ShaderLightState shaderLights{};
  // Graphics_Quad: the depth quads are drawn at, and whether corners carry their ids in the colour.
  float drawDepth = 0.0f;
  bool cornerIds = false;

  SPrimitive3DState primitive3D;
  SBatchState batch;
  SDrawState draw;
  Graphics_Hooks hooks;
  SFrameState frame;
  STransformState transforms;
  SModelState models;
  SRenderStateState renderState;
  SSurfaceState surfaces;
  STextureState textures;
  STexturePageState pages;
  SVertexBufferState vertexBuffers;
  SVertexFormatState vertexFormats;
};

namespace detail {
extern SGraphicsState graphicsState;
}  // namespace detail
inline SGraphicsState& Graphics_State() { return detail::graphicsState; }
// Frees what the modules own (models, vertex buffers and formats, textures, surfaces, the vertex pool,
// the page tables) as the shut-down does, then puts every member back to its start-up value: the
// device and the hooks the start-up installs are forgotten too.
void Graphics_ResetState();
