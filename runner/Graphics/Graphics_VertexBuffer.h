// Script vertex buffers: bytes written vertex by vertex in a script format, drawn through the batch
// or, once frozen, from a static device buffer of their own.
#pragma once

#include <cstdint>

#include "runner/Graphics/Graphics_VertexFormat.h"

struct VertexBatchBuffer;
struct DeviceTexture;

struct VertexBuffer {
  uint8_t* data;  // owned (memory manager); null once frozen
  uint32_t capacity;
  uint32_t writeLength;
  int32_t elementsWritten;     // of the current vertex (fast writers)
  int32_t formatElementCount;  // of the format being written
  uint32_t writtenBits;        // of the current vertex (validating writers)
  int32_t vertexCount;
  bool frozen;
  VertexFormat* writing;   // between vertex_begin and vertex_end
  VertexFormat* contents;  // the format of the finished contents
  VertexBatchBuffer* staticBuffer;
};

// Capacities above this are refused, so sizes and offsets stay well inside 32 bits.
constexpr uint32_t kVertexBufferMaxBytes = 1u << 30;

// A buffer of the size a script asks for, at least 256 bytes; -1 for a negative or oversized size.
int32_t GraphicsVertexBuffer_CreateSized(int64_t size);
VertexBuffer* VertexBuffer_Get(int32_t id);
bool VertexBuffer_Delete(int32_t id);
// Grows the data block to hold `needed` bytes (at least capacity + capacity / 2 + `extra`); false
// when that passes the limit.
bool GraphicsVertexBuffer_Grow(VertexBuffer* buffer, uint64_t needed, uint32_t extra);
void VertexBuffer_Freeze(VertexBuffer* buffer);

// Writing vertices. Begin starts over in `format`; End makes the written format the contents, and is
// false (nothing changed) while a vertex is part-written.
void GraphicsVertexBuffer_Begin(VertexBuffer* buffer, VertexFormat* format);
bool GraphicsVertexBuffer_End(VertexBuffer* buffer);
// The checked writer: fills the first unwritten element of the current vertex with that type (and
// usage; 0 matches any), so the elements of a vertex may come in any order; the vertex counts once
// all are written. `element` holds the element's bytes.
enum class EVertexWrite { Written, NotBegun, TooLarge, AlreadyWritten, NotInFormat };
EVertexWrite GraphicsVertexBuffer_WriteElement(VertexBuffer* buffer, int32_t usage, int32_t type, const void* element);
// The fast writer: appends `size` bytes as the next element in format order, checking only what keeps
// memory safe; false, with nothing written, for a buffer that is not being written or cannot grow.
bool GraphicsVertexBuffer_AppendElement(VertexBuffer* buffer, const void* element, uint32_t size);
// A colour element (0xAABBGGRR) from a script colour (0xBBGGRR) and an alpha of 0..1, which is
// truncated to 0..255 and clamped.
uint32_t GraphicsVertexBuffer_PackColour(uint32_t colour, double alpha);

// Draws the finished contents: frozen buffers from their static buffer, others through the batch.
void GraphicsVertexBuffer_Submit(VertexBuffer* buffer, int32_t kind, DeviceTexture* texture);
void GraphicsVertexBuffer_FreeAll();
// Releases the device buffers of the frozen buffers (shut-down); the records stay.
void GraphicsVertexBuffer_ReleaseDeviceBuffers();

// The bytes of a data buffer as vertex buffers read them: its block and size, how much of it was
// written, and whether it wraps around its end.
struct SVertexSource {
  const uint8_t* data = nullptr;
  int64_t size = 0;
  int64_t used = 0;
  bool wraps = false;
};
// A finished buffer holding a data buffer's used bytes as vertices of `format` (whole vertices
// counted); -1 when it cannot be made.
int32_t GraphicsVertexBuffer_CreateFromData(const SVertexSource& source, VertexFormat* format);
// The same for `count` vertices from byte `offset`: a wrapping data buffer wraps around its end,
// another gives what it holds and leaves the rest zero; -1 for a count of 0 or less, or one whose
// bytes pass the size limit.
int32_t GraphicsVertexBuffer_CreateFromDataRange(const SVertexSource& source, VertexFormat* format, int64_t offset,
                                                 int64_t count);
