#include "runner/Memory/Memory_State.h"

namespace {
// Constant-initialised and trivially destroyed: blocks are allocated before main and freed after it.
constinit SMemoryState g_state;
}  // namespace

SMemoryState& Memory_State() { return g_state; }

void Memory_ResetState() {
  g_state.bytes.store(0, std::memory_order_relaxed);
  g_state.blocks.store(0, std::memory_order_relaxed);
#ifdef CORVALEN_MEMCHECK
  std::lock_guard<std::mutex> lock(g_state.liveLock);
  if (g_state.live != nullptr) g_state.live->clear();
#endif
}
