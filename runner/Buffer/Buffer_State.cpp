#include "runner/Buffer/Buffer_State.h"

#include "runner/Code/Code_Buffer.h"

namespace detail {
constinit SBufferState bufferState;
}  // namespace detail

void Buffer_ResetState() {
  SBufferState& s = Buffer_State();
  for (IBuffer*& buffer : s.table) {
    if (buffer != nullptr && s.hooks.onDelete != nullptr) s.hooks.onDelete(buffer);
    delete buffer;
    buffer = nullptr;
  }
  s.table.clear();
}
