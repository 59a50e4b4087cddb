#include "runner/Graphics/Graphics_Batch.h"

#include <cstring>

#include "runner/Core/Core_Host.h"
#include "runner/Core/Core_Profiler.h"
#include "runner/Graphics/Graphics_Layers.h"
#include "runner/Graphics/Graphics_RenderState.h"
#include "runner/Graphics/Graphics_State.h"
#include "runner/Graphics/Graphics_Texture.h"
#include "runner/Memory/Memory_Manager.h"

namespace {

uint32_t FormatCode(uint32_t sizeOrFormat) {
  switch (sizeOrFormat) {
    case 16: return gfx::kFvfPosColour;
    case 24: return gfx::kFvfPosColourUV;
    case 36: return gfx::kFvfPosNormalColourUV;
    default: return sizeOrFormat;
  }
}

uint32_t PrimitiveCount(int32_t kind, uint32_t count) {
  switch (kind) {
    case pr_linelist: return count / 2;
    case pr_linestrip: return count - 1;
    case pr_trianglelist: return count / 3;
    case pr_trianglestrip:
    case pr_trianglefan: return count - 2;
    default: return count;  // points, and unknown kinds drawn as points
  }
}

void SelectLayout(gfx::IDevice* device, const VertexBatchBuffer* record) {
  // Script formats are drawn through their declaration, which their module sets; the flexible code
  // is cleared so it does not override it.
  device->SetFVF((record->format & kCustomVertexFormatBit) != 0 ? 0 : record->format);
}

void DrawRecord(int32_t kind, uint32_t count, VertexBatchBuffer* record) {
  const uint32_t primitives = count < 1 ? 0 : PrimitiveCount(kind, count);
  if (primitives < 1 || static_cast<int32_t>(primitives) < 1) return;
  gfx::IDevice* device = Graphics_GetDevice();
  if (device == nullptr) return;
  if (record->flags & VBB_LOCKED) GR_VertexBuffer_Unlock(record);
  SelectLayout(device, record);
  device->SetStreamSource(0, record->buffer, record->first * record->vertexSize, record->vertexSize);
  device->DrawPrimitive(
      kind >= pr_pointlist && kind <= pr_trianglefan ? static_cast<uint32_t>(kind) : gfx::PT_POINTLIST, 0, primitives);
  ++Graphics_State().batch.drawCalls;
}

void FlushBatch(bool keepLayers);

uint8_t* Scratch(size_t bytes) {
  SBatchState& b = Graphics_State().batch;
  if (bytes > b.scratchBytes) {
    b.scratch = static_cast<uint8_t*>(
        MemoryManager_ReallocPtr(reinterpret_cast<void**>(&b.scratch), bytes, __FILE__, __LINE__));
    b.scratchBytes = bytes;
  }
  return b.scratch;
}

}  // namespace

void Graphics_SetCustomFormatSize(CustomFormatSizeFn fn) { Graphics_State().batch.customSize = fn; }

uint32_t GR_VertexSize(uint32_t format) {
  SBatchState& b = Graphics_State().batch;
  if (format & kCustomVertexFormatBit) return b.customSize != nullptr ? b.customSize(format) : 0;
  return gfx::Fvf_VertexSize(format);
}

void* GR_Batch_Reserve(int32_t kind, DeviceTexture* texture, uint32_t sizeOrFormat, uint32_t n) {
  SGraphicsState& gs = Graphics_State();
  SBatchState& b = gs.batch;
  // The state cache's masks straight from the state: every quad drawn passes here.
  const RenderStateCacheData& states = gs.renderState.cache;
  VertexBatchBuffer* cur = b.current;
  if (cur != nullptr && kind == b.kind && texture == b.texture && sizeOrFormat == b.vertexSize &&
      kind != pr_linestrip && kind != pr_trianglestrip && kind != pr_trianglefan &&
      static_cast<uint64_t>(cur->used) + n <= cur->capacity && states.renderMask == 0 && states.samplerMask == 0) {
    uint8_t* at = b.base + static_cast<size_t>(cur->used - cur->first) * b.vertexSize;
    cur->used += n;
    return at;
  }
  // Kept layers outlast the start of a batch while no state is waiting to be sent.
  FlushBatch(true);
  b.kind = kind;
  b.texture = texture;
  const uint32_t code = FormatCode(sizeOrFormat);
  b.vertexSize = GR_VertexSize(code);
  if (Graphics_GetDevice() == nullptr || b.vertexSize == 0) {
    b.current = nullptr;
    b.kind = -1;
    return Scratch(static_cast<size_t>(n) * (b.vertexSize != 0 ? b.vertexSize : 64));
  }
  cur = GR_VertexPool_Find(n, code);
  b.current = cur;
  if (cur == nullptr) {  // the fatal error returned (an exit is pending)
    b.kind = -1;
    return Scratch(static_cast<size_t>(n) * b.vertexSize);
  }
  GR_VertexBuffer_Lock(cur);
  b.base = cur->write;
  uint8_t* at = b.base + static_cast<size_t>(cur->used - cur->first) * b.vertexSize;
  cur->used += n;
  return at;
}

void* GraphicsBatch_ReserveGroups(int32_t kind, DeviceTexture* texture, uint32_t sizeOrFormat, uint32_t n,
                                  uint32_t groups, uint32_t* granted) {
  SGraphicsState& gs = Graphics_State();
  SBatchState& b = gs.batch;
  const RenderStateCacheData& states = gs.renderState.cache;
  VertexBatchBuffer* cur = b.current;
  // The fast path of GR_Batch_Reserve for as many groups as the buffer has room for: the calls one by one
  // would each take it, nothing changing between them.
  if (groups > 1 && n > 0 && cur != nullptr && kind == b.kind && texture == b.texture && sizeOrFormat == b.vertexSize &&
      kind != pr_linestrip && kind != pr_trianglestrip && kind != pr_trianglefan &&
      static_cast<uint64_t>(cur->used) + n <= cur->capacity && states.renderMask == 0 && states.samplerMask == 0) {
    const uint32_t room = (cur->capacity - cur->used) / n;
    const uint32_t g = groups < room ? groups : room;
    uint8_t* at = b.base + static_cast<size_t>(cur->used - cur->first) * b.vertexSize;
    cur->used += g * n;
    *granted = g;
    return at;
  }
  *granted = 1;
  return GR_Batch_Reserve(kind, texture, sizeOrFormat, n);
}

void GR_Batch_Unreserve(uint32_t n) {
  SBatchState& b = Graphics_State().batch;
  if (b.current != nullptr) b.current->used -= n;
}

namespace {

// Kept layers stay kept only while no state is about to be sent: they are drawn with the state of now.
void FlushBatch(bool keepLayers) {
  SGraphicsState& gs = Graphics_State();
  SBatchState& b = gs.batch;
  const RenderStateCacheData& states = gs.renderState.cache;
  // Nothing pending and no state waiting: only the layers may have to go. A shape flushes before and
  // after itself and its batch starts with one.
  if (b.kind < 0 && states.renderMask == 0 && states.samplerMask == 0) {
    if (!keepLayers) GraphicsLayers_Release();
    return;
  }
  keepLayers = keepLayers && states.renderMask == 0 && states.samplerMask == 0;
  bool released = false;  // the batch's draw holds no layers: let go once
  if (b.kind >= 0) {
    ProfilerMark mark(PROFILE_PHASE, PROFILE_GraphicsFlush);
    if (b.current != nullptr) {
      const uint32_t count = b.current->used - b.current->first;
      if (keepLayers && b.kind == pr_trianglelist && b.vertexSize == 24 && count == 6 &&
          GraphicsLayers_Hold(b.texture, reinterpret_cast<const SVertexPosColourUV*>(b.base))) {
        b.current->used = b.current->first;  // the buffer stays locked for the next batch
      } else {
        GraphicsLayers_Release();
        released = true;
        GR_D3D_SetTexture(b.textureStage, b.texture == kNoTexture ? nullptr : b.texture);
        GR_Batch_DrawRange(b.kind, count);
        if (b.singleUse) b.current->used = b.current->capacity;
      }
    }
    b.kind = -1;
    b.texture = kNoTexture;
    b.vertexSize = 0;
  }
  if (!keepLayers && !released) GraphicsLayers_Release();
  RenderStateCache::Flush();
}

}  // namespace

void GR_Batch_Flush() { FlushBatch(false); }
void GraphicsBatch_FlushKeepingLayers() {
  // With no batch pending and no state waiting the flush keeps the layers and sends nothing: every change
  // of a transform asks for it, several times for each part a model draws.
  const SGraphicsState& gs = Graphics_State();
  if (gs.batch.kind < 0 && gs.renderState.cache.renderMask == 0 && gs.renderState.cache.samplerMask == 0) return;
  FlushBatch(true);
}

void GR_Batch_DrawRange(int32_t kind, uint32_t count) {
  SBatchState& b = Graphics_State().batch;
  if (b.current != nullptr) DrawRecord(kind, count, b.current);
}

void GraphicsBatch_SetTextureStage(int32_t stage) { Graphics_State().batch.textureStage = stage; }
int32_t GraphicsBatch_GetTextureStage() { return Graphics_State().batch.textureStage; }
void GraphicsBatch_SetProgramActive(bool on) { Graphics_State().batch.programActive = on; }
bool GraphicsBatch_ProgramActive() { return Graphics_State().batch.programActive; }

void GraphicsBatch_ForgetTexture(const DeviceTexture* texture) {
  SBatchState& b = Graphics_State().batch;
  if (texture != nullptr && GraphicsLayers_Holding(texture)) GraphicsLayers_Release();
  if (texture != nullptr && b.texture == texture) b.texture = kNoTexture;
}

uint64_t GraphicsBatch_DrawCalls() { return Graphics_State().batch.drawCalls; }

VertexBatchBuffer* GR_VertexPool_Find(uint32_t n, uint32_t format) {
  SBatchState& b = Graphics_State().batch;
  for (VertexBatchBuffer* r = b.poolFirst; r != nullptr; r = r->next) {
    if (r->format == format && r->capacity - r->used >= n && r->lastFrame + 4 < b.poolFrame) return r;
  }
  return GR_VertexPool_Create(format, n);
}

VertexBatchBuffer* GR_VertexPool_Create(uint32_t format, uint32_t n) {
  SBatchState& b = Graphics_State().batch;
  if (n < b.poolMinimum) n = b.poolMinimum;
  auto* r = static_cast<VertexBatchBuffer*>(MEM_ALLOC(sizeof(VertexBatchBuffer)));
  r->format = format;
  r->vertexSize = GR_VertexSize(format);
  r->capacity = n;
  const uint64_t bytes = static_cast<uint64_t>(n) * r->vertexSize;
  gfx::IDevice* device = Graphics_GetDevice();
  const uint32_t fvf = (format & kCustomVertexFormatBit) ? 0 : format;
  if (device->CreateVertexBuffer(static_cast<uint32_t>(bytes), gfx::USAGE_DYNAMIC, fvf, gfx::POOL_SYSTEMMEM,
                                 &r->buffer) == gfx::kOk) {
    r->flags |= VBB_DYNAMIC;
  } else if (device->CreateVertexBuffer(static_cast<uint32_t>(bytes), gfx::USAGE_WRITEONLY, fvf, gfx::POOL_DEFAULT,
                                        &r->buffer) != gfx::kOk) {
    MEM_FREE(r);
    Core_RuntimeError(
        "Fatal Error: Can not create vertex buffer of size %d bytes\n%d vertex buffers allocated "
        "with total size of %d KB\n",
        static_cast<int>(bytes), static_cast<int>(b.created), static_cast<int>(b.createdBytes / 1024));
    return nullptr;
  }
  r->previous = b.poolLast;
  if (b.poolLast != nullptr)
    b.poolLast->next = r;
  else
    b.poolFirst = r;
  b.poolLast = r;
  r->lastFrame = b.poolFrame - 7;
  ++b.created;
  b.createdBytes += bytes;
  return r;
}

void GR_VertexPool_EndFrame() {
  SBatchState& b = Graphics_State().batch;
  for (VertexBatchBuffer* r = b.poolFirst; r != nullptr; r = r->next) {
    if (r->write != nullptr && (r->flags & VBB_LOCKED)) GR_VertexBuffer_Unlock(r);
    if (r->flags & VBB_WRITTEN) {
      r->used = 0;
      r->lastFrame = b.poolFrame;
      r->flags &= ~VBB_WRITTEN;
    }
  }
  ++b.poolFrame;
  b.current = nullptr;
  b.kind = -1;
  b.texture = kNoTexture;
  b.vertexSize = 0;
  if (b.singleUse) b.poolMinimum = 4096;
}

void GR_VertexPool_FreeAll() {
  SBatchState& b = Graphics_State().batch;
  for (VertexBatchBuffer* r = b.poolFirst; r != nullptr;) {
    VertexBatchBuffer* next = r->next;
    GR_VertexBuffer_Release(r);
    MEM_FREE(r);
    r = next;
  }
  b.poolFirst = b.poolLast = nullptr;
  b.current = nullptr;
  b.kind = -1;
  b.texture = kNoTexture;
  b.vertexSize = 0;
  b.created = 0;
  b.createdBytes = 0;
  b.poolMinimum = 16384;
  if (b.scratch != nullptr) MEM_FREE(b.scratch);
  b.scratch = nullptr;
  b.scratchBytes = 0;
}

void GraphicsVertexPool_SetSingleUse(bool on) { Graphics_State().batch.singleUse = on; }
uint32_t GraphicsVertexPool_Minimum() { return Graphics_State().batch.poolMinimum; }

uint32_t GraphicsVertexPool_Count() {
  uint32_t n = 0;
  for (VertexBatchBuffer* r = Graphics_State().batch.poolFirst; r != nullptr; r = r->next) ++n;
  return n;
}

bool GR_VertexBuffer_Create(VertexBatchBuffer* record, uint32_t format, uint32_t count, uint32_t flags) {
  SBatchState& b = Graphics_State().batch;
  record->format = format;
  record->vertexSize = GR_VertexSize(format);
  record->capacity = count;
  record->lastFrame = 0;
  gfx::IDevice* device = Graphics_GetDevice();
  // Without a device there is nothing to create, and nothing has failed.
  if (device == nullptr) return false;
  const uint64_t bytes = static_cast<uint64_t>(count) * record->vertexSize;
  const uint32_t fvf = (format & kCustomVertexFormatBit) ? 0 : format;
  const bool dynamic = (flags & VBB_DYNAMIC) != 0;
  // The device is a plain one: static buffers go to the managed pool.
  const bool first =
      device->CreateVertexBuffer(static_cast<uint32_t>(bytes), dynamic ? gfx::USAGE_DYNAMIC : gfx::USAGE_WRITEONLY, fvf,
                                 dynamic ? gfx::POOL_SYSTEMMEM : gfx::POOL_MANAGED, &record->buffer) == gfx::kOk;
  if (!first && device->CreateVertexBuffer(static_cast<uint32_t>(bytes), gfx::USAGE_WRITEONLY, fvf, gfx::POOL_DEFAULT,
                                           &record->buffer) != gfx::kOk) {
    Core_RuntimeError(
        "Fatal Error: Can not create vertex buffer of size %d bytes\n%d vertex buffers allocated "
        "with total size of %d KB\n",
        static_cast<int>(bytes), static_cast<int>(b.created), static_cast<int>(b.createdBytes / 1024));
    return false;  // only reached when the fatal error returned
  }
  if (first && dynamic) record->flags |= VBB_DYNAMIC;
  ++b.created;
  b.createdBytes += bytes;
  return true;
}

void GR_VertexBuffer_Lock(VertexBatchBuffer* r) {
  if (r->flags & VBB_LOCKED) return;
  r->first = r->used;
  uint32_t lockFlags = 0;
  if ((r->flags & VBB_WRITTEN) == 0) {
    r->flags |= VBB_WRITTEN;
    if (r->flags & VBB_DYNAMIC) lockFlags = gfx::LOCK_DISCARD;
  } else if (r->flags & VBB_DYNAMIC) {
    lockFlags = r->used == 0 ? gfx::LOCK_DISCARD : gfx::LOCK_NOOVERWRITE;
  }
  void* bits = nullptr;
  Graphics_GetDevice()->Lock(r->buffer, r->used * r->vertexSize, (r->capacity - r->used) * r->vertexSize, lockFlags,
                             &bits);
  r->write = static_cast<uint8_t*>(bits);
  r->flags |= VBB_LOCKED;
}

void GR_VertexBuffer_Update(VertexBatchBuffer* r, const void* data, uint32_t bytes) {
  gfx::IDevice* device = Graphics_GetDevice();
  if (device == nullptr || r->buffer.id == 0 || (r->flags & VBB_LOCKED) || data == nullptr) return;
  const uint64_t room = static_cast<uint64_t>(r->capacity) * r->vertexSize;
  if (bytes > room) bytes = static_cast<uint32_t>(room);
  void* bits = nullptr;
  if (device->Lock(r->buffer, 0, bytes, (r->flags & VBB_DYNAMIC) ? static_cast<uint32_t>(gfx::LOCK_DISCARD) : 0u,
                   &bits) != gfx::kOk) {
    Core_ReportError("Error: Could not update vertex buffer", false);
    return;
  }
  std::memcpy(bits, data, bytes);
  if (device->Unlock(r->buffer) != gfx::kOk) Core_ReportError("Error: Could not unlock vertex buffer", false);
}

void GR_VertexBuffer_Unlock(VertexBatchBuffer* r) {
  if ((r->flags & VBB_LOCKED) == 0) return;
  if (Graphics_GetDevice() != nullptr) Graphics_GetDevice()->Unlock(r->buffer);
  r->flags &= ~VBB_LOCKED;
  r->write = nullptr;
}

void GR_VertexBuffer_Release(VertexBatchBuffer* r) {
  if (r->buffer.id != 0 && Graphics_GetDevice() != nullptr) Graphics_GetDevice()->Release(r->buffer);
  r->buffer = gfx::VertexBufferHandle{};
  r->flags &= ~VBB_LOCKED;
  r->write = nullptr;
}

void GR_VertexBuffer_Draw(int32_t kind, uint32_t count, DeviceTexture* texture, VertexBatchBuffer* record) {
  if (record == nullptr || count < 1) return;
  GR_Batch_Flush();
  GR_D3D_SetTexture(Graphics_State().batch.textureStage, texture);
  DrawRecord(kind, count, record);
}
