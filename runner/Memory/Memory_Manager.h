// The runner's one allocator: a 16-byte header {size, 0xdeadc0de, 0xbaadb00b, 0} before every block,
// running totals, and a test that tells its own blocks from foreign ones. The label and line only
// name the caller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

inline constexpr uint32_t kMemGuard1 = 0xdeadc0deu;
inline constexpr uint32_t kMemGuard2 = 0xbaadb00bu;
inline constexpr size_t kMemHeaderSize = 16;
// Aligned blocks carry a back offset below this in the word just before the address.
inline constexpr uint32_t kMemMaxAlignOffset = 8192;

void* MemoryManager_Alloc(size_t size, const char* label, int line, bool clear);
// As MemoryManager_Alloc, but null where that would end the program (too large a block, or none to be
// had): for sizes a script chooses, whose failure fails the call.
void* MemoryManager_TryAlloc(size_t size, const char* label, int line, bool clear);
void MemoryManager_Free(void* block);
// Never shrinks and never moves a block that is already large enough; growth is zero-filled.
void* MemoryManager_Realloc(void* block, size_t size, const char* label, int line);
// As MemoryManager_Realloc, but the growth holds whatever the memory held: for a caller that writes every
// byte before it reads it, where clearing would only touch pages that may never be used.
void* MemoryManager_ReallocUncleared(void* block, size_t size, const char* label, int line);
void* MemoryManager_ReallocPtr(void** block, size_t size, const char* label, int line);
// A block its owner keeps for reuse instead of freeing leaves the counts while it waits (it is in use
// by nobody), and rejoins them when handed out again or before it is freed.
void MemoryManager_Idle(void* block);
void MemoryManager_Wake(void* block);
bool MemoryManager_IsManaged(const void* block);
size_t MemoryManager_GetSize(const void* block);

// Bytes and blocks currently live.
int64_t MemoryManager_BytesInUse();

// Typed helpers for runner code: the label is the calling file.
#define MEM_ALLOC(size) MemoryManager_Alloc((size), __FILE__, __LINE__, true)
#define MEM_TRY_ALLOC(size) MemoryManager_TryAlloc((size), __FILE__, __LINE__, true)
#define MEM_REALLOC(block, size) MemoryManager_Realloc((block), (size), __FILE__, __LINE__)
#define MEM_FREE(block) MemoryManager_Free(block)

// A memory-manager block owned in scope: work that may fail part way releases it on the way out.
struct MemoryBlockFree {
  void operator()(void* block) const { MemoryManager_Free(block); }
};
template <class T>
using MemoryBlock = std::unique_ptr<T, MemoryBlockFree>;
