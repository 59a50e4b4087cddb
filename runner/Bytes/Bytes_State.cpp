#include "runner/Bytes/Bytes_State.h"

namespace detail {
constinit SBytesState bytesState;
}  // namespace detail

void Bytes_ResetState() {}

void Bytes_SetHooks(const Bytes_Hooks& hooks) { Bytes_State().hooks = hooks; }
