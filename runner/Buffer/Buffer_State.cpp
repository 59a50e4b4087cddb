#include "runner/Buffer/Buffer_State.h"

#include "runner/Code/IBuffer.h"

namespace detail {
SBufferState bufferState;
}  // namespace detail

void Buffer_ResetState() {
  for (IBuffer* buffer : Buffer_State().table) delete buffer;
  Buffer_State().table.clear();
}
