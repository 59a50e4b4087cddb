#include "runner/Graphics/Graphics_VertexBuffer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "runner/Base/Base_Numeric.h"
#include "runner/Graphics/Graphics_Batch.h"
#include "runner/Graphics/Graphics_State.h"
#include "runner/Memory/Memory_Manager.h"

// Defined below, used before.
int32_t VertexBuffer_Create(uint32_t capacity);

namespace {

// The declaration must be in place while the batch draws a script format, and gone afterwards so
// that the flexible codes of other drawing apply again.
class ScopedDeclaration {
 public:
  explicit ScopedDeclaration(const VertexFormat* format) {
    if (Graphics_GetDevice() != nullptr) Graphics_GetDevice()->SetVertexDeclaration(format->declaration);
  }
  ~ScopedDeclaration() {
    if (Graphics_GetDevice() != nullptr) Graphics_GetDevice()->SetVertexDeclaration(gfx::VertexDeclHandle{});
  }
};

// Copies `bytes` from `offset` of a data buffer; a wrapping buffer wraps around its end, others give
// what they hold and leave the rest zero.
void CopyFromData(uint8_t* out, const SVertexSource& source, int64_t offset, uint64_t bytes) {
  const uint8_t* data = source.data;
  const int64_t size = source.size;
  if (data == nullptr || size <= 0) return;
  if (source.wraps) {
    int64_t at = ((offset % size) + size) % size;
    for (uint64_t done = 0; done < bytes;) {
      const uint64_t run = std::min<uint64_t>(bytes - done, static_cast<uint64_t>(size - at));
      std::memcpy(out + done, data + at, static_cast<size_t>(run));
      done += run;
      at = 0;
    }
    return;
  }
  if (offset < 0 || offset >= size) return;
  std::memcpy(out, data + offset, static_cast<size_t>(std::min<uint64_t>(bytes, static_cast<uint64_t>(size - offset))));
}

// A finished buffer of `capacity` bytes holding `count` vertices of `format` copied from the source.
int32_t CreateFilled(const SVertexSource& source, VertexFormat* format, int64_t offset, uint64_t bytes,
                     uint64_t capacity, int64_t count) {
  const int32_t id = capacity <= kVertexBufferMaxBytes ? VertexBuffer_Create(static_cast<uint32_t>(capacity)) : -1;
  VertexBuffer* buffer = VertexBuffer_Get(id);
  if (buffer == nullptr) return -1;
  CopyFromData(buffer->data, source, offset, bytes);
  buffer->contents = format;
  buffer->writeLength = static_cast<uint32_t>(bytes);
  buffer->vertexCount = static_cast<int32_t>(count);
  return id;
}

}  // namespace

int32_t VertexBuffer_Create(uint32_t capacity) {
  SVertexBufferState& vb = Graphics_State().vertexBuffers;
  if (capacity == 0 || capacity > kVertexBufferMaxBytes) return -1;
  auto* buffer = static_cast<VertexBuffer*>(MEM_ALLOC(sizeof(VertexBuffer)));
  buffer->data = static_cast<uint8_t*>(MEM_ALLOC(capacity));
  buffer->capacity = capacity;
  auto slot = std::find(vb.buffers.begin(), vb.buffers.end(), nullptr);
  if (slot == vb.buffers.end()) {
    const size_t first = vb.buffers.size();
    vb.buffers.resize(first == 0 ? 32 : first * 2, nullptr);
    slot = vb.buffers.begin() + static_cast<std::ptrdiff_t>(first);
  }
  *slot = buffer;
  return static_cast<int32_t>(slot - vb.buffers.begin());
}

int32_t GraphicsVertexBuffer_CreateSized(int64_t size) {
  if (size < 0 || size > kVertexBufferMaxBytes) return -1;
  return VertexBuffer_Create(static_cast<uint32_t>(std::max<int64_t>(size, 256)));
}

VertexBuffer* VertexBuffer_Get(int32_t id) {
  SVertexBufferState& vb = Graphics_State().vertexBuffers;
  return id >= 0 && static_cast<size_t>(id) < vb.buffers.size() ? vb.buffers[static_cast<size_t>(id)] : nullptr;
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
  Graphics_State().vertexBuffers.buffers[static_cast<size_t>(id)] = nullptr;
  return true;
}

bool GraphicsVertexBuffer_Grow(VertexBuffer* buffer, uint64_t needed, uint32_t extra) {
  if (needed <= buffer->capacity) return true;
  const uint64_t grown = std::max<uint64_t>(needed, uint64_t{buffer->capacity} + buffer->capacity / 2 + extra);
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
    if (GR_VertexBuffer_Create(record, static_cast<uint32_t>(format->id), static_cast<uint32_t>(buffer->vertexCount),
                               0)) {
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

void GraphicsVertexBuffer_Begin(VertexBuffer* buffer, VertexFormat* format) {
  buffer->writeLength = 0;
  buffer->vertexCount = 0;
  buffer->writtenBits = 0;
  buffer->elementsWritten = 0;
  buffer->writing = format;
  buffer->formatElementCount = static_cast<int32_t>(format->elements.size());
  buffer->contents = nullptr;
}

bool GraphicsVertexBuffer_End(VertexBuffer* buffer) {
  if (buffer->writtenBits != 0) return false;
  if (buffer->writing != nullptr) buffer->contents = buffer->writing;
  buffer->writing = nullptr;
  return true;
}

EVertexWrite GraphicsVertexBuffer_WriteElement(VertexBuffer* buffer, int32_t usage, int32_t type, const void* element) {
  const VertexFormat* format = buffer->writing;
  if (format == nullptr) return EVertexWrite::NotBegun;
  const uint32_t stride = static_cast<uint32_t>(format->stride);
  if (buffer->writtenBits == 0 && !GraphicsVertexBuffer_Grow(buffer, uint64_t{buffer->writeLength} + stride, stride)) {
    return EVertexWrite::TooLarge;
  }
  bool matched = false;
  for (const VertexFormatElement& e : format->elements) {
    if (e.type != type || (usage != 0 && e.usage != usage)) continue;
    matched = true;
    if (buffer->writtenBits & e.bit) continue;
    std::memcpy(buffer->data + buffer->writeLength + e.offset, element,
                static_cast<size_t>(GraphicsVertexFormat_ElementSize(type)));
    buffer->writtenBits |= e.bit;
    if (buffer->writtenBits == format->mask) {
      buffer->writtenBits = 0;
      ++buffer->vertexCount;
      buffer->writeLength += stride;
    }
    return EVertexWrite::Written;
  }
  return matched ? EVertexWrite::AlreadyWritten : EVertexWrite::NotInFormat;
}

bool GraphicsVertexBuffer_AppendElement(VertexBuffer* buffer, const void* element, uint32_t size) {
  if (buffer == nullptr || buffer->frozen || buffer->writing == nullptr) return false;
  if (!GraphicsVertexBuffer_Grow(buffer, uint64_t{buffer->writeLength} + size,
                                 static_cast<uint32_t>(buffer->writing->stride))) {
    return false;
  }
  std::memcpy(buffer->data + buffer->writeLength, element, size);
  buffer->writeLength += size;
  if (++buffer->elementsWritten >= buffer->formatElementCount) {
    ++buffer->vertexCount;
    buffer->elementsWritten = 0;
  }
  return true;
}

uint32_t GraphicsVertexBuffer_PackColour(uint32_t colour, double alpha) {
  const int64_t a = std::clamp<int64_t>(Base_TruncToInt64(alpha * 255.0), 0, 255);
  return (static_cast<uint32_t>(a) << 24) | ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

void GraphicsVertexBuffer_Submit(VertexBuffer* buffer, int32_t kind, DeviceTexture* texture) {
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

void GraphicsVertexBuffer_FreeAll() {
  SVertexBufferState& vb = Graphics_State().vertexBuffers;
  for (size_t i = 0; i < vb.buffers.size(); ++i) VertexBuffer_Delete(static_cast<int32_t>(i));
  vb.buffers.clear();
}

void GraphicsVertexBuffer_ReleaseDeviceBuffers() {
  for (VertexBuffer* buffer : Graphics_State().vertexBuffers.buffers) {
    if (buffer != nullptr && buffer->staticBuffer != nullptr) GR_VertexBuffer_Release(buffer->staticBuffer);
  }
}

int32_t GraphicsVertexBuffer_CreateFromData(const SVertexSource& source, VertexFormat* format) {
  const uint64_t stride = static_cast<uint64_t>(std::max(format->stride, 0));
  const uint64_t bytes = static_cast<uint64_t>(std::max<int64_t>(source.used, 0));
  const int64_t count = stride != 0 ? static_cast<int64_t>(bytes / stride) : 0;
  return CreateFilled(source, format, 0, bytes, std::max<uint64_t>(bytes, 256), count);
}

int32_t GraphicsVertexBuffer_CreateFromDataRange(const SVertexSource& source, VertexFormat* format, int64_t offset,
                                                 int64_t count) {
  const uint64_t stride = static_cast<uint64_t>(std::max(format->stride, 0));
  if (count <= 0 || stride == 0 || static_cast<uint64_t>(count) > kVertexBufferMaxBytes / stride) return -1;
  const uint64_t bytes = static_cast<uint64_t>(count) * stride;
  return CreateFilled(source, format, offset, bytes, bytes, count);
}
