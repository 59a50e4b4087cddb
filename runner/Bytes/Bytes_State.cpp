#include "runner/Bytes/Bytes_State.h"

namespace detail {
constinit SBytesState bytesState;
}  // namespace detail

void Bytes_ResetState() {}
