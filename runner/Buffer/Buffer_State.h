// The buffer area's mutable state: the table that maps the ids scripts hold to buffers.
#pragma once

#include <vector>

#include "runner/Buffer/Buffer_Hooks.h"

class IBuffer;

struct SBufferState {
  // A buffer's id is its index; a slot is empty (null) or owns one buffer. The vector's size is the
  // table's capacity.
  std::vector<IBuffer*> table;
  // Kept across resets: installed once at start-up.
  Buffer_Hooks hooks;
};

namespace detail {
extern SBufferState bufferState;
}  // namespace detail
inline SBufferState& Buffer_State() { return detail::bufferState; }
// Destroys every buffer of the table and empties it.
void Buffer_ResetState();
