// Copies from vertex buffers into data buffers, the bytes as the vertex buffer holds them.
#pragma once

#include <cstdint>

enum class EVertexCopy {
  Done,
  NoVertexBuffer,
  Frozen,  // its bytes live only on the device
  Empty,   // no vertices or no format
  BadAlignment,
  BadCount,  // a vertex count of 0 or less
  BadStart,  // a first vertex outside the vertex buffer
  NoDestination,
  NotCreated,  // the new buffer could not be made
};

// A new buffer of `type` and `alignment` holding `count` vertices from `first` (the count cut to the
// vertices there are), or all of them when `ranged` is false. The new id, or -1 with *error set.
int32_t Buffer_CreateFromVertexBuffer(int32_t vertexBuffer, int32_t type, int32_t alignment, bool ranged, int32_t first,
                                      int32_t count, EVertexCopy* error);
// The bytes of `count` vertices from `first` into a buffer at `offset`, a grow buffer (or one of size
// 0) growing and a wrap buffer wrapping.
EVertexCopy Buffer_CopyFromVertexBuffer(int32_t vertexBuffer, int32_t first, int32_t count, int32_t buffer,
                                        int32_t offset);
