// The functions of Memory that only tests, fuzzers and benchmarks call: state to inspect or reset,
// counters, hooks, and entry points the game has no use for. Their definitions stay in the area's
// files; real code never includes this header.
#pragma once

#include "runner/Memory/Memory_Manager.h"

// A block whose address is a multiple of `alignment` (a power of two up to 4096).
void* MemoryManager_AllocAligned(size_t size, size_t alignment, const char* label, int line);
int64_t MemoryManager_BlocksInUse();
// The entries compiled game code calls.
void* Code_Alloc(size_t size);
void Code_Free(void* block);
// The end of the program when memory runs out, as every failed allocation outside Memory_TryWork meets it.
[[noreturn]] void Memory_OutOfMemoryHandler();
