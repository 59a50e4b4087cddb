#include "runner/Graphics/VertexBuffer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "runner/Graphics/Graphics_Batch.h"
#include "runner/Memory/MemoryManager.h"

namespace {

std::vector<VertexBuffer*> g_Buffers;  // a buffer id is its slot; empty slots are null
DataBufferLookup g_DataBuffers = nullptr;

// The declaration must be in place while the batch draws a script format, and gone afterwards so
// that the flexible codes of other drawing apply again.
class ScopedDeclaration {
 public:
  explicit ScopedDeclaration(const VertexFormat* format) {
    if (GR_Device() != nullptr) GR_Device()->SetVertexDeclaration(format->declaration);
  }
  ~ScopedDeclaration() {
    if (GR_Device() != nullptr) GR_Device()->SetVertexDeclaration(gfx::VertexDeclHandle{});
  }
};

}  // namespace

int32_t VertexBuffer_Create(uint32_t capacity) {
  if (capacity == 0 || capacity > kVertexBufferMaxBytes) return -1;
  auto* buffer = static_cast<VertexBuffer*>(MEM_ALLOC(sizeof(VertexBuffer)));
  buffer->data = static_cast<uint8_t*>(MEM_ALLOC(capacity));
  buffer->capacity = capacity;
  auto slot = std::find(g_Buffers.begin(), g_Buffers.end(), nullptr);
  if (slot == g_Buffers.end()) {
    const size_t first = g_Buffers.size();
    g_Buffers.resize(first == 0 ? 32 : first * 2, nullptr);
    slot = g_Buffers.begin() + static_cast<std::ptrdiff_t>(first);
  }
  *slot = buffer;
  return static_cast<int32_t>(slot - g_Buffers.begin());
}

VertexBuffer* VertexBuffer_Get(int32_t id) {
  return id >= 0 && static_cast<size_t>(id) < g_Buffers.size() ? g_Buffers[static_cast<size_t>(id)] : nullptr;
}

bool VertexBuffer_Delete(int32_t id) {
  VertexBuffer* buffer = VertexBuffer_Get(id);
  if (buffer == nullptr) return false;
  if (buffer->data != nullptr) MEM_FREE(buffer->data);
  if (buffer->staticBuffer != nullptr) {
    GR_VertexBuffer_Release(buffer->staticBuffer);
    MEM_FREE(buffer->staticBuffer);
  }
  MEM_FREE(buffer);
  g_Buffers[static_cast<size_t>(id)] = nullptr;
  return true;
}

bool VertexBuffer_Grow(VertexBuffer* buffer, uint64_t needed, uint32_t extra) {
  if (needed <= buffer->capacity) return true;
  const uint64_t grown =
      std::max<uint64_t>(needed, uint64_t{buffer->capacity} + buffer->capacity / 2 + extra);
  if (grown > kVertexBufferMaxBytes) return false;
  auto* data = static_cast<uint8_t*>(MEM_REALLOC(buffer->data, static_cast<size_t>(grown)));
  if (data == nullptr) return false;
  std::memset(data + buffer->capacity, 0, static_cast<size_t>(grown - buffer->capacity));
  buffer->data = data;
  buffer->capacity = static_cast<uint32_t>(grown);
  return true;
}

void VertexBuffer_Freeze(VertexBuffer* buffer) {
  const VertexFormat* format = buffer->contents;
  if (format != nullptr && buffer->vertexCount > 0) {
    auto* record = static_cast<VertexBatchBuffer*>(MEM_ALLOC(sizeof(VertexBatchBuffer)));
    if (GR_VertexBuffer_Create(record, static_cast<uint32_t>(format->id),
                               static_cast<uint32_t>(buffer->vertexCount), 0)) {
      // Whole vertices only: a part-written last vertex is not part of the contents.
      const uint64_t bytes = std::min<uint64_t>(
          uint64_t{static_cast<uint32_t>(buffer->vertexCount)} * static_cast<uint32_t>(format->stride),
          buffer->writeLength);
      GR_VertexBuffer_Update(record, buffer->data, static_cast<uint32_t>(bytes));
      buffer->staticBuffer = record;
    } else {
      MEM_FREE(record);
    }
  }
  buffer->frozen = true;
  if (buffer->data != nullptr) MEM_FREE(buffer->data);
  buffer->data = nullptr;
}

void VertexBuffer_Submit(VertexBuffer* buffer, int32_t kind, DeviceTexture* texture) {
  const VertexFormat* format = buffer->contents;
  if (format == nullptr || buffer->vertexCount <= 0 || format->stride <= 0) return;
  GR_Batch_Flush();
  ScopedDeclaration declaration(format);
  if (buffer->frozen) {
    if (buffer->staticBuffer != nullptr) {
      GR_VertexBuffer_Draw(kind, static_cast<uint32_t>(buffer->vertexCount), texture, buffer->staticBuffer);
    }
    return;
  }
  // Only what was written: never more than the data holds, never more than was reserved.
  const uint32_t stride = static_cast<uint32_t>(format->stride);
  const uint32_t count = std::min(static_cast<uint32_t>(buffer->vertexCount), buffer->writeLength / stride);
  if (count == 0) return;
  void* at = GR_Batch_Reserve(kind, texture, static_cast<uint32_t>(format->id), count);
  if (at != nullptr) std::memcpy(at, buffer->data, static_cast<size_t>(count) * stride);
  GR_Batch_Flush();
}

void VertexBuffer_ReleaseStatic() {
  for (VertexBuffer* buffer : g_Buffers) {
    if (buffer != nullptr && buffer->staticBuffer != nullptr) GR_VertexBuffer_Release(buffer->staticBuffer);
  }
}

void VertexBuffer_FreeAll() {
  for (size_t i = 0; i < g_Buffers.size(); ++i) VertexBuffer_Delete(static_cast<int32_t>(i));
  g_Buffers.clear();
}

void VertexBuffer_SetDataBufferLookup(DataBufferLookup lookup) { g_DataBuffers = lookup; }

IBuffer* VertexBuffer_FindDataBuffer(int32_t index) {
  return g_DataBuffers != nullptr ? g_DataBuffers(index) : nullptr;
}
