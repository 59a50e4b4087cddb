#include "runner/Memory/Memory_State.h"

namespace detail {
// Constant-initialised and trivially destroyed: blocks are allocated before main and freed after it.
constinit SMemoryState memoryState;
}  // namespace detail

void Memory_ResetState() {
  detail::memoryState.bytes.store(0, std::memory_order_relaxed);
  detail::memoryState.blocks.store(0, std::memory_order_relaxed);
#ifdef CORVALEN_MEMCHECK
  std::lock_guard<std::mutex> lock(detail::memoryState.liveLock);
  if (detail::memoryState.live != nullptr) detail::memoryState.live->clear();
#endif
}
