// Script vertex buffers: bytes written vertex by vertex in a script format, drawn through the batch
// or, once frozen, from a static device buffer of their own.
#pragma once

#include <cstdint>

#include "runner/Graphics/VertexFormat.h"

struct VertexBatchBuffer;
struct DeviceTexture;
class IBuffer;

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

// -1 when the capacity is refused.
int32_t VertexBuffer_Create(uint32_t capacity);
VertexBuffer* VertexBuffer_Get(int32_t id);
bool VertexBuffer_Delete(int32_t id);
// Grows the data block to hold `needed` bytes (at least capacity + capacity / 2 + `extra`); false
// when that passes the limit.
bool VertexBuffer_Grow(VertexBuffer* buffer, uint64_t needed, uint32_t extra);
void VertexBuffer_Freeze(VertexBuffer* buffer);
// Draws the finished contents: frozen buffers from their static buffer, others through the batch.
void VertexBuffer_Submit(VertexBuffer* buffer, int32_t kind, DeviceTexture* texture);
void VertexBuffer_ReleaseStatic();
void VertexBuffer_FreeAll();

// The data buffers the creation built-ins read, looked up by index; until the data-buffer module
// installs its lookup every index names no buffer.
using DataBufferLookup = IBuffer* (*)(int32_t index);
void VertexBuffer_SetDataBufferLookup(DataBufferLookup lookup);
IBuffer* VertexBuffer_FindDataBuffer(int32_t index);

// Points the vertex builder's names (writers, vertex_submit, vertex_freeze) at the validating
// handlers, or at the fast ones; the release-mode switch calls it. (Function_VertexBuffer.cpp)
void VertexBuilder_RegisterFunctions(bool validating);
