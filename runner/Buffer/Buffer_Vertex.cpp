#include "runner/Buffer/Buffer_Vertex.h"

#include <algorithm>
#include <cstring>

#include "runner/Buffer/Buffer.h"
#include "runner/Graphics/Graphics_VertexBuffer.h"
#include "runner/Graphics/Graphics_VertexFormat.h"

namespace {

EVertexCopy Check(const VertexBuffer* vb) {
  if (vb == nullptr) return EVertexCopy::NoVertexBuffer;
  if (vb->frozen || vb->data == nullptr) return EVertexCopy::Frozen;
  if (vb->vertexCount <= 0 || vb->contents == nullptr || vb->contents->stride <= 0) return EVertexCopy::Empty;
  return EVertexCopy::Done;
}

// The vertices [first, first + count) cut to those there are, as bytes; false when the range is refused.
EVertexCopy Range(const VertexBuffer* vb, int32_t first, int32_t* count) {
  if (*count <= 0) return EVertexCopy::BadCount;
  if (first < 0 || first >= vb->vertexCount) return EVertexCopy::BadStart;
  *count = std::min(*count, vb->vertexCount - first);
  return EVertexCopy::Done;
}

}  // namespace

int32_t Buffer_CreateFromVertexBuffer(int32_t vertexBuffer, int32_t type, int32_t alignment, bool ranged, int32_t first,
                                      int32_t count, EVertexCopy* error) {
  const VertexBuffer* vb = VertexBuffer_Get(vertexBuffer);
  *error = Check(vb);
  if (*error != EVertexCopy::Done) return -1;
  if (alignment < 1 || alignment > 1024) {
    *error = EVertexCopy::BadAlignment;
    return -1;
  }
  if (ranged) {
    *error = Range(vb, first, &count);
    if (*error != EVertexCopy::Done) return -1;
  } else {
    first = 0;
    count = vb->vertexCount;
  }
  const int64_t stride = vb->contents->stride;
  const int64_t bytes = stride * count;
  // The written bytes bound what can be read, whatever the count says.
  if ((first + static_cast<int64_t>(count)) * stride > vb->writeLength) {
    *error = EVertexCopy::Empty;
    return -1;
  }
  const int32_t id = Buffer_Create(static_cast<int32_t>(bytes), type, alignment);
  IBuffer* buffer = Buffer_GetByIndex(id);
  if (buffer == nullptr) {
    *error = EVertexCopy::NotCreated;
    return -1;
  }
  std::memcpy(buffer->GetDataPtr(), vb->data + first * stride, static_cast<size_t>(bytes));
  return id;
}

EVertexCopy Buffer_CopyFromVertexBuffer(int32_t vertexBuffer, int32_t first, int32_t count, int32_t buffer,
                                        int32_t offset) {
  const VertexBuffer* vb = VertexBuffer_Get(vertexBuffer);
  EVertexCopy error = Check(vb);
  if (error == EVertexCopy::Done) error = Range(vb, first, &count);
  if (error != EVertexCopy::Done) return error;
  IBuffer* dst = Buffer_GetByIndex(buffer);
  if (dst == nullptr) return EVertexCopy::NoDestination;
  const int64_t stride = vb->contents->stride;
  const int64_t end = std::min<int64_t>((first + static_cast<int64_t>(count)) * stride, vb->writeLength);
  const int64_t start = first * stride;
  if (end <= start) return EVertexCopy::Empty;
  Buffer_CopyMemory(dst, vb->data + start, static_cast<int32_t>(end - start), 0, -1, offset,
                    dst->Type() == eBuffer_Grow || dst->Size() == 0, dst->Type() == eBuffer_Wrap, false);
  return EVertexCopy::Done;
}
