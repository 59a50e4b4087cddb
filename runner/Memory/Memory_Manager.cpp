#include "runner/Memory/Memory_Manager.h"
#include "runner/Memory/Memory_OutOfMemory.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "platform/Host.h"
#include "runner/Memory/Memory_State.h"

namespace {

struct BlockHeader {
  uint32_t size;
  uint32_t guard1;
  uint32_t guard2;
  uint32_t zero;
};
static_assert(sizeof(BlockHeader) == kMemHeaderSize);

inline __attribute__((always_inline)) void Count(int64_t bytes, int64_t blocks) {
  SMemoryState& s = Memory_State();
  s.bytes.store(s.bytes.load(std::memory_order_relaxed) + bytes, std::memory_order_relaxed);
  s.blocks.store(s.blocks.load(std::memory_order_relaxed) + blocks, std::memory_order_relaxed);
}

#ifdef CORVALEN_MEMCHECK
// The registry of live blocks; the caller holds liveLock.
std::unordered_set<const void*>& ManagerLive() {
  SMemoryState& s = Memory_State();
  if (s.live == nullptr) s.live = new std::unordered_set<const void*>();
  return *s.live;
}
void Track(const void* header) {
  std::lock_guard<std::mutex> lock(Memory_State().liveLock);
  ManagerLive().insert(header);
}
void Untrack(const void* header) {
  std::lock_guard<std::mutex> lock(Memory_State().liveLock);
  ManagerLive().erase(header);
}
bool IsLiveHeader(const void* header) {
  std::lock_guard<std::mutex> lock(Memory_State().liveLock);
  return ManagerLive().count(header) != 0;
}
#else
void Track(const void*) {}
void Untrack(const void*) {}
#endif

bool HasGuards(const BlockHeader* h) { return h->guard1 == kMemGuard1 && h->guard2 == kMemGuard2; }

// The header of a plain block at p, or null.
BlockHeader* PlainHeader(const void* p) {
  auto* h = reinterpret_cast<BlockHeader*>(const_cast<char*>(static_cast<const char*>(p)) - kMemHeaderSize);
#ifdef CORVALEN_MEMCHECK
  return IsLiveHeader(h) ? h : nullptr;
#else
  return HasGuards(h) ? h : nullptr;
#endif
}

// The header of an aligned block at p (the real block lies `offset` bytes further back), or null.
BlockHeader* AlignedHeader(const void* p) {
#ifdef CORVALEN_MEMCHECK
  // Aligned blocks are tracked by their user address, so the back-offset word is read only for them.
  {
    std::lock_guard<std::mutex> lock(Memory_State().liveLock);
    if (ManagerLive().count(p) == 0) return nullptr;
  }
#endif
  uint32_t word;
  std::memcpy(&word, static_cast<const char*>(p) - 4, 4);
  if ((word & 0x80000000u) == 0) return nullptr;
  const uint32_t offset = word & 0x7fffffffu;
  if (offset >= kMemMaxAlignOffset) return nullptr;
  auto* h = reinterpret_cast<BlockHeader*>(const_cast<char*>(static_cast<const char*>(p)) - offset - kMemHeaderSize);
  return HasGuards(h) ? h : nullptr;
}

void* AllocBlock(size_t size, bool clear, bool mayFail = false) {
  if (size == 0) return nullptr;
  if (size > 0x7fffffffu) {
    if (mayFail) return nullptr;
    if (Memory_TryingWork()) Memory_Exhausted();
    platform::Host_Fatal("Out of memory", "MemoryManager: block request too large");
  }
  auto* h = static_cast<BlockHeader*>(std::malloc(size + kMemHeaderSize));
  if (h == nullptr) {
    if (mayFail) return nullptr;
    Memory_Exhausted();
  }
  *h = BlockHeader{static_cast<uint32_t>(size), kMemGuard1, kMemGuard2, 0};
  Count(static_cast<int64_t>(size), 1);
  Track(h);
  void* p = h + 1;
  if (clear) std::memset(p, 0, size);
  return p;
}

void FreeHeader(BlockHeader* h) {
  Count(-static_cast<int64_t>(h->size & 0x7fffffffu), -1);
  Untrack(h);
  std::free(h);
}

}  // namespace

void* MemoryManager_Alloc(size_t size, const char*, int, bool clear) { return AllocBlock(size, clear); }

void* MemoryManager_TryAlloc(size_t size, const char*, int, bool clear) { return AllocBlock(size, clear, true); }

void* MemoryManager_AllocAligned(size_t size, size_t alignment, const char*, int) {
  if (size == 0) return nullptr;
  if (alignment < 8 || (alignment & (alignment - 1)) != 0 || alignment > kMemMaxAlignOffset / 2)
    alignment = alignment <= 8 ? 8 : kMemMaxAlignOffset / 2;
  // Room for the back-offset word and the shift up to the boundary.
  char* base = static_cast<char*>(AllocBlock(size + alignment + 4, true));
  auto addr = reinterpret_cast<uintptr_t>(base) + 4;
  addr = (addr + alignment - 1) & ~(uintptr_t)(alignment - 1);
  char* p = reinterpret_cast<char*>(addr);
  const uint32_t word = 0x80000000u | static_cast<uint32_t>(p - base);
  std::memcpy(p - 4, &word, 4);
#ifdef CORVALEN_MEMCHECK
  std::lock_guard<std::mutex> lock(Memory_State().liveLock);
  ManagerLive().insert(p);
#endif
  return p;
}

void MemoryManager_Free(void* p) {
  if (p == nullptr) return;
  if (BlockHeader* h = PlainHeader(p)) {
    FreeHeader(h);
    return;
  }
  // An aligned block is not given back here: it stays allocated (and counted).
  if (AlignedHeader(p) != nullptr) return;
  std::free(p);
}

void MemoryManager_Idle(void* p) {
  if (const BlockHeader* h = PlainHeader(p)) Count(-static_cast<int64_t>(h->size & 0x7fffffffu), -1);
}

void MemoryManager_Wake(void* p) {
  if (const BlockHeader* h = PlainHeader(p)) Count(static_cast<int64_t>(h->size & 0x7fffffffu), 1);
}

bool MemoryManager_IsManaged(const void* p) {
  return p != nullptr && (PlainHeader(p) != nullptr || AlignedHeader(p) != nullptr);
}

size_t MemoryManager_GetSize(const void* p) {
  if (p == nullptr) return 0;
  if (const BlockHeader* h = PlainHeader(p)) return h->size & 0x7fffffffu;
  if (const BlockHeader* h = AlignedHeader(p)) {
    uint32_t word;
    std::memcpy(&word, static_cast<const char*>(p) - 4, 4);
    return (h->size & 0x7fffffffu) - (word & 0x7fffffffu);
  }
  return 0;
}

namespace {

void* ReallocBlock(void* p, size_t size, bool clear) {
  if (p == nullptr) return AllocBlock(size, clear);
  if (!MemoryManager_IsManaged(p)) {
    platform::Host_Fatal("Internal error", "MemoryManager_Realloc: pointer was not allocated by the memory manager");
  }
  const size_t old = MemoryManager_GetSize(p);
  if (old >= size) return p;
  // A block too small is replaced: a new one takes the old bytes and the old one is freed.
  char* block = static_cast<char*>(AllocBlock(size, false));
  std::memcpy(block, p, old);
  MemoryManager_Free(p);
  if (clear) std::memset(block + old, 0, size - old);
  return block;
}

}  // namespace

void* MemoryManager_Realloc(void* p, size_t size, const char*, int) { return ReallocBlock(p, size, true); }

void* MemoryManager_ReallocUncleared(void* p, size_t size, const char*, int) { return ReallocBlock(p, size, false); }

void* MemoryManager_ReallocPtr(void** p, size_t size, const char* label, int line) {
  *p = MemoryManager_Realloc(*p, size, label, line);
  return *p;
}

int64_t MemoryManager_BytesInUse() { return Memory_State().bytes.load(std::memory_order_relaxed); }
int64_t MemoryManager_BlocksInUse() { return Memory_State().blocks.load(std::memory_order_relaxed); }

void* Code_Alloc(size_t size) { return MemoryManager_Alloc(size, "Code_Main", __LINE__, false); }
void Code_Free(void* block) { MemoryManager_Free(block); }
