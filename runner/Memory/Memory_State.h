// The memory manager's mutable state: its running totals and, in checking builds, the registry of
// live blocks. Every thread allocates, so every member says how it is shared.
#pragma once

#include <atomic>
#include <cstdint>

#ifdef CORVALEN_MEMCHECK
#include <mutex>
#include <unordered_set>
#endif

struct SMemoryState {
  // Bytes and blocks live, updated by any thread. The totals are advisory (the memory report only):
  // relaxed load/store keeps them free of data races without paying for a locked add on every
  // allocation.
  std::atomic<int64_t> bytes{0};
  std::atomic<int64_t> blocks{0};
#ifdef CORVALEN_MEMCHECK
  // Checking builds know every live header, so telling a foreign pointer apart never reads outside a
  // block the caller owns. Any thread, under liveLock. The set is made on first use and never freed:
  // blocks are still freed while static objects are destroyed.
  std::mutex liveLock;
  std::unordered_set<const void*>* live = nullptr;
#endif
};

namespace detail {
extern SMemoryState memoryState;
}  // namespace detail
inline SMemoryState& Memory_State() { return detail::memoryState; }

// What MemoryManager_Idle (negative) and MemoryManager_Wake do to the counts, for an owner that knows its
// block is a plain one of `bytes` bytes: no header to test, and no call.
inline void Memory_CountKept(int64_t bytes, int64_t blocks) {
  SMemoryState& s = Memory_State();
  s.bytes.store(s.bytes.load(std::memory_order_relaxed) + bytes, std::memory_order_relaxed);
  s.blocks.store(s.blocks.load(std::memory_order_relaxed) + blocks, std::memory_order_relaxed);
}
