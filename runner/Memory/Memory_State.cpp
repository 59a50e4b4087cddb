#include "runner/Memory/Memory_State.h"

namespace detail {
// Constant-initialised and trivially destroyed: blocks are allocated before main and freed after it.
constinit SMemoryState memoryState;
}  // namespace detail
