// The buffer area's mutable state: the table that maps the ids scripts hold to buffers.
#pragma once

#include <vector>

class IBuffer;

using BufferDeleteHook = void (*)(IBuffer* buffer);

struct SBufferState {
  // A buffer's id is its index; a slot is empty (null) or owns one buffer. The vector's size is the
  // table's capacity.
  std::vector<IBuffer*> table;
  // Told before a buffer of the table is destroyed, so that layers above drop what points at it (a
  // queued game load). Kept across resets: it is installed once at start-up.
  BufferDeleteHook onDelete = nullptr;
};

namespace detail {
extern SBufferState bufferState;
}  // namespace detail
inline SBufferState& Buffer_State() { return detail::bufferState; }
// Destroys every buffer of the table and empties it.
void Buffer_ResetState();
