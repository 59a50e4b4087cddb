// The vertex batch: drawing code reserves room for vertices of one primitive kind, texture and layout
// and writes them straight into the locked buffer; requests that agree, with no state change between
// them, are drawn by one DrawPrimitive. The buffers come from a pool filled front to back each frame
// and left to rest for four frames after.
#pragma once

#include <cstdint>

#include "runner/Graphics/Graphics_Device.h"

struct DeviceTexture;

// The layouts the batch writes (little-endian, packed) and their format codes.
struct SVertexPosColour {
  float x, y, z;
  uint32_t colour;
};
struct SVertexPosColourUV {
  float x, y, z;
  uint32_t colour;
  float u, v;
};
struct SVertexPosNormalColourUV {
  float x, y, z, nx, ny, nz;
  uint32_t colour;
  float u, v;
};
static_assert(sizeof(SVertexPosColour) == 16 && sizeof(SVertexPosColourUV) == 24 &&
              sizeof(SVertexPosNormalColourUV) == 36);

constexpr int32_t pr_pointlist = 1, pr_linelist = 2, pr_linestrip = 3, pr_trianglelist = 4, pr_trianglestrip = 5,
                  pr_trianglefan = 6;
// Format codes with this bit name a script vertex format instead of a flexible code.
constexpr uint32_t kCustomVertexFormatBit = 0x1000000u;

enum : uint32_t { VBB_LOCKED = 1, VBB_DYNAMIC = 2, VBB_WRITTEN = 4 };

struct VertexBatchBuffer {
  VertexBatchBuffer* previous;
  VertexBatchBuffer* next;
  uint32_t flags;
  gfx::VertexBufferHandle buffer;
  uint32_t format;
  uint32_t vertexSize;
  uint32_t first;  // first vertex of the range written since the last lock
  uint32_t used;   // next free vertex
  uint32_t capacity;
  uint8_t* write;  // maps vertex `first`
  uint64_t lastFrame;
};

// Bytes of one vertex of a format code (0 for an unknown code).
uint32_t GR_VertexSize(uint32_t format);
// Answers the size of script vertex formats; null until the vertex-format module installs one.
using CustomFormatSizeFn = uint32_t (*)(uint32_t format);
void Graphics_SetCustomFormatSize(CustomFormatSizeFn fn);

// Room for n vertices; 16, 24 and 36 stand for the codes 66, 322 and 338.
void* GR_Batch_Reserve(int32_t kind, DeviceTexture* texture, uint32_t sizeOrFormat, uint32_t n);
// Room for up to `groups` groups of n vertices at once, *granted of them (at least one): as many as the
// current batch has room for, or one group as GR_Batch_Reserve gives it. What is left unwritten goes back
// with GR_Batch_Unreserve before anything else draws or changes state, so the batch ends as the calls one
// group at a time would have left it.
void* GraphicsBatch_ReserveGroups(int32_t kind, DeviceTexture* texture, uint32_t sizeOrFormat, uint32_t n,
                                  uint32_t groups, uint32_t* granted);
void GR_Batch_Unreserve(uint32_t n);
void GR_Batch_Flush();
// A flush before a change of transforms only: a translucent quad over the whole view may be kept as
// a layer (see Graphics_Layers), the next such quad under the same transforms joining it.
void GraphicsBatch_FlushKeepingLayers();
constexpr uint32_t GR_Batch_MaxVertices() { return 65536; }
void GR_Batch_DrawRange(int32_t kind, uint32_t count);
// Sampler index the batch binds its texture to (0, or the current shader's base texture).
void GraphicsBatch_SetTextureStage(int32_t stage);
int32_t GraphicsBatch_GetTextureStage();
// Whether a shader program is bound (the programs module says so as it binds one).
void GraphicsBatch_SetProgramActive(bool on);
bool GraphicsBatch_ProgramActive();
// Forgets a texture about to be released.
void GraphicsBatch_ForgetTexture(const DeviceTexture* texture);

VertexBatchBuffer* GR_VertexPool_Find(uint32_t n, uint32_t format);
VertexBatchBuffer* GR_VertexPool_Create(uint32_t format, uint32_t n);
void GR_VertexPool_EndFrame();
void GR_VertexPool_FreeAll();
// Single-use buffers (a driver work-around): each flushed batch leaves its buffer full for the frame.
void GraphicsVertexPool_SetSingleUse(bool on);

bool GR_VertexBuffer_Create(VertexBatchBuffer* record, uint32_t format, uint32_t count, uint32_t flags);
void GR_VertexBuffer_Lock(VertexBatchBuffer* record);
void GR_VertexBuffer_Update(VertexBatchBuffer* record, const void* data, uint32_t bytes);
void GR_VertexBuffer_Unlock(VertexBatchBuffer* record);
void GR_VertexBuffer_Release(VertexBatchBuffer* record);
void GR_VertexBuffer_Draw(int32_t kind, uint32_t count, DeviceTexture* texture, VertexBatchBuffer* record);

// Draw calls issued since start-up (the frame-time overlay reads it).
uint64_t GraphicsBatch_DrawCalls();
