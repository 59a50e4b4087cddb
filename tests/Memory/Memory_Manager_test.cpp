#include "runner/Memory/Memory_Manager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runner/Core/Core_Console.h"
#include "runner/Memory/Memory_Testing.h"
#include "tests/support/TestSupport.h"

namespace {

// Counter changes since construction; the totals are process-wide, so tests compare deltas.
struct CounterDelta {
  int64_t bytes0 = MemoryManager_BytesInUse();
  int64_t blocks0 = MemoryManager_BlocksInUse();
  int64_t bytes() const { return MemoryManager_BytesInUse() - bytes0; }
  int64_t blocks() const { return MemoryManager_BlocksInUse() - blocks0; }
};

void* Alloc(size_t size, bool clear = true) { return MemoryManager_Alloc(size, "test", __LINE__, clear); }

bool AllZero(const void* p, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i) {
    if (static_cast<const unsigned char*>(p)[i] != 0) return false;
  }
  return true;
}

TEST(MemoryManager, NullAndZeroSizesAllocateNothing) {
  CounterDelta delta;
  EXPECT_EQ(Alloc(0), nullptr);
  EXPECT_EQ(Code_Alloc(0), nullptr);
  MemoryManager_Free(nullptr);
  Code_Free(nullptr);
  EXPECT_EQ(MemoryManager_Realloc(nullptr, 0, "test", __LINE__), nullptr);
  void* slot = nullptr;
  EXPECT_EQ(MemoryManager_ReallocPtr(&slot, 0, "test", __LINE__), nullptr);
  EXPECT_EQ(slot, nullptr);
  EXPECT_EQ(MemoryManager_GetSize(nullptr), 0u);
  EXPECT_FALSE(MemoryManager_IsManaged(nullptr));
  EXPECT_EQ(delta.bytes(), 0);
  EXPECT_EQ(delta.blocks(), 0);
}

TEST(MemoryManager, BlocksCarryTheHeaderAndTheRequestedSize) {
  for (size_t size : {1u, 3u, 13u, 24u, 100u, 4097u}) {
    SCOPED_TRACE(size);
    CounterDelta delta;
    void* p = Alloc(size, false);
    ASSERT_NE(p, nullptr);
    uint32_t header[4];
    std::memcpy(header, static_cast<char*>(p) - kMemHeaderSize, sizeof header);
    EXPECT_EQ(header[0], size);
    EXPECT_EQ(header[1], 0xdeadc0deu);
    EXPECT_EQ(header[2], 0xbaadb00bu);
    EXPECT_EQ(header[3], 0u);
    EXPECT_EQ(MemoryManager_GetSize(p), size);  // not the heap's rounded size
    EXPECT_TRUE(MemoryManager_IsManaged(p));
    EXPECT_EQ(delta.bytes(), static_cast<int64_t>(size));
    EXPECT_EQ(delta.blocks(), 1);
    MemoryManager_Free(p);
    EXPECT_EQ(delta.bytes(), 0);
    EXPECT_EQ(delta.blocks(), 0);
  }
}

TEST(MemoryManager, ClearFlagAndCodeAllocZeroOrNot) {
  unsigned char* p = static_cast<unsigned char*>(Alloc(64, true));
  EXPECT_TRUE(AllZero(p, 0, 64));
  MemoryManager_Free(p);
  void* q = Code_Alloc(40);
  EXPECT_TRUE(MemoryManager_IsManaged(q));
  EXPECT_EQ(MemoryManager_GetSize(q), 40u);
  Code_Free(q);
}

TEST(MemoryManager, ReallocNeverShrinksAndZeroFillsGrowth) {
  CounterDelta delta;
  void* p = Alloc(10, false);
  std::memset(p, 0xab, 10);

  EXPECT_EQ(MemoryManager_Realloc(p, 4, "test", __LINE__), p);
  EXPECT_EQ(MemoryManager_Realloc(p, 10, "test", __LINE__), p);
  EXPECT_EQ(MemoryManager_GetSize(p), 10u);

  void* slot = p;
  void* q = MemoryManager_ReallocPtr(&slot, 20, "test", __LINE__);
  EXPECT_EQ(slot, q);
  EXPECT_NE(q, p);  // a new block, the old one freed
  EXPECT_EQ(MemoryManager_GetSize(q), 20u);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(static_cast<unsigned char*>(q)[i], 0xab) << i;
  EXPECT_TRUE(AllZero(q, 10, 20));
  EXPECT_EQ(delta.bytes(), 20);  // the old block was released
  EXPECT_EQ(delta.blocks(), 1);

  MemoryManager_Free(q);
  EXPECT_EQ(delta.bytes(), 0);
  EXPECT_EQ(delta.blocks(), 0);
}

// A run of growths, small blocks and large ones, each keeping every byte,
// zero-filling the new part unless asked not to, and leaving the counters at one block of the last size.
TEST(MemoryManager, ReallocRunsKeepTheBytesAtEverySize) {
  for (const bool clear : {true, false}) {
    for (size_t first : {24u, 200000u}) {
      SCOPED_TRACE(testing::Message() << first << (clear ? " cleared" : " uncleared"));
      CounterDelta delta;
      size_t size = first;
      auto* p = static_cast<unsigned char*>(Alloc(size, false));
      for (size_t i = 0; i < size; ++i) p[i] = static_cast<unsigned char>(i * 7);
      for (int step = 0; step < 6; ++step) {
        const size_t grown = size + size / 2 + 3;
        p = static_cast<unsigned char*>(clear ? MemoryManager_Realloc(p, grown, "test", __LINE__)
                                              : MemoryManager_ReallocUncleared(p, grown, "test", __LINE__));
        ASSERT_EQ(MemoryManager_GetSize(p), grown);
        if (clear) {
          EXPECT_TRUE(AllZero(p, size, grown));
        }
        for (size_t i = size; i < grown; ++i) p[i] = static_cast<unsigned char>(i * 7);
        size = grown;
      }
      size_t wrong = 0;
      for (size_t i = 0; i < size; ++i) wrong += p[i] != static_cast<unsigned char>(i * 7);
      EXPECT_EQ(wrong, 0u);
      EXPECT_EQ(delta.bytes(), static_cast<int64_t>(size));
      EXPECT_EQ(delta.blocks(), 1);
      MemoryManager_Free(p);
    }
  }
}

TEST(MemoryManager, ReallocOfNullMakesAZeroFilledBlock) {
  void* p = MemoryManager_Realloc(nullptr, 32, "test", __LINE__);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(MemoryManager_GetSize(p), 32u);
  EXPECT_TRUE(AllZero(p, 0, 32));
  MemoryManager_Free(p);
}

// Without a registry this read 16 bytes before the pointer; under the sanitizers it must not.
TEST(MemoryManager, AnIdleBlockLeavesTheCountersUntilItWakes) {
  CounterDelta delta;
  void* p = Alloc(48);
  std::memset(p, 7, 48);
  MemoryManager_Idle(p);
  EXPECT_EQ(delta.bytes(), 0);
  EXPECT_EQ(delta.blocks(), 0);
  EXPECT_TRUE(MemoryManager_IsManaged(p)) << "still the manager's, and whole";
  EXPECT_EQ(static_cast<unsigned char*>(p)[47], 7);
  MemoryManager_Wake(p);
  EXPECT_EQ(delta.bytes(), 48);
  EXPECT_EQ(delta.blocks(), 1);
  MemoryManager_Free(p);
  EXPECT_EQ(delta.bytes(), 0);
  EXPECT_EQ(delta.blocks(), 0);
}

TEST(MemoryManager, ForeignPointersAreFreedAndLeaveTheCounters) {
  CounterDelta delta;
  for (size_t size : {1u, 16u, 100u}) {
    void* p = std::malloc(size);
    std::memset(p, 0, size);
    EXPECT_FALSE(MemoryManager_IsManaged(p));
    EXPECT_EQ(MemoryManager_GetSize(p), 0u);
    MemoryManager_Free(p);  // a leak here is reported by the leak checker
  }
  EXPECT_EQ(delta.bytes(), 0);
  EXPECT_EQ(delta.blocks(), 0);
}

TEST(MemoryManager, PointersInsideABlockAreNotBlocks) {
  char* p = static_cast<char*>(Alloc(64));
  EXPECT_FALSE(MemoryManager_IsManaged(p + 16));
  EXPECT_FALSE(MemoryManager_IsManaged(p + 32));
  MemoryManager_Free(p);
}

TEST(MemoryManager, FreedAddressIsNoLongerManaged) {
  // A stale copy of a freed block's address must not look like a block when the checking registry
  // is there to say so; nor, when reallocation moved the block, the old address.
#ifdef CORVALEN_MEMCHECK
  void* p = Alloc(8);
  void* stale = p;
  MemoryManager_Free(p);
  EXPECT_FALSE(MemoryManager_IsManaged(stale));
  p = Alloc(8);
  stale = p;
  void* blocker = Alloc(8);  // most often keeps the block from growing where it lies
  p = MemoryManager_Realloc(p, 4096, "test", __LINE__);
  if (p != stale) EXPECT_FALSE(MemoryManager_IsManaged(stale));
  EXPECT_TRUE(MemoryManager_IsManaged(p));
  MemoryManager_Free(blocker);
  MemoryManager_Free(p);
#else
  GTEST_SKIP() << "needs the live-block registry";
#endif
}

// Aligned blocks freed through the manager stay allocated; they are kept here so that nothing reports them.
std::vector<void*>& KeptAlignedBlocks() {
  static std::vector<void*> kept;
  return kept;
}

TEST(MemoryManager, AlignedBlocksAreAlignedManagedAndStayAllocatedWhenFreed) {
  for (size_t alignment : {8u, 16u, 32u, 64u, 256u, 4096u}) {
    for (size_t size : {1u, 100u, 5000u}) {
      SCOPED_TRACE("alignment " + std::to_string(alignment) + " size " + std::to_string(size));
      CounterDelta delta;
      void* p = MemoryManager_AllocAligned(size, alignment, "test", __LINE__);
      ASSERT_NE(p, nullptr);
      KeptAlignedBlocks().push_back(p);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignment, 0u);
      EXPECT_TRUE(MemoryManager_IsManaged(p));
      EXPECT_GE(MemoryManager_GetSize(p), size);
      EXPECT_TRUE(AllZero(p, 0, size));
      std::memset(p, 0x5a, MemoryManager_GetSize(p));  // the whole reported size is usable
      EXPECT_EQ(delta.blocks(), 1);
      const int64_t bytes = delta.bytes();
      MemoryManager_Free(p);
      EXPECT_EQ(delta.bytes(), bytes);
      EXPECT_EQ(delta.blocks(), 1);
      EXPECT_TRUE(MemoryManager_IsManaged(p));
    }
  }
}

TEST(MemoryManager, AlignedBlockGrowsIntoAPlainBlock) {
  CounterDelta delta;
  void* p = MemoryManager_AllocAligned(24, 64, "test", __LINE__);
  KeptAlignedBlocks().push_back(p);
  std::memset(p, 0x11, 24);
  const size_t usable = MemoryManager_GetSize(p);
  EXPECT_EQ(MemoryManager_Realloc(p, usable, "test", __LINE__), p);
  const int64_t alignedBytes = delta.bytes();
  void* q = MemoryManager_Realloc(p, usable + 100, "test", __LINE__);
  EXPECT_NE(q, p);
  EXPECT_EQ(MemoryManager_GetSize(q), usable + 100);
  for (int i = 0; i < 24; ++i) EXPECT_EQ(static_cast<unsigned char*>(q)[i], 0x11) << i;
  EXPECT_TRUE(AllZero(q, usable, usable + 100));
  MemoryManager_Free(q);
  // The aligned block the growth left is still allocated.
  EXPECT_EQ(delta.bytes(), alignedBytes);
  EXPECT_EQ(delta.blocks(), 1);
}

TEST(MemoryManager, ReallocOfAForeignPointerIsFatal) {
  test::ScopedTestHost host;
  void* p = std::malloc(16);
  try {
    MemoryManager_Realloc(p, 32, "test", __LINE__);
    ADD_FAILURE() << "no exit";
  } catch (const test::HostExit& e) {
    EXPECT_EQ(e.code, -1);
  }
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_NE(host.messages[0].find("MemoryManager_Realloc"), std::string::npos);
  std::free(p);
}

TEST(MemoryManager, DumpPrintsTheByteTotal) {
  test::ScopedConsoleCapture capture;
  void* p = Alloc(1000);
  const int64_t bytes = MemoryManager_BytesInUse();
  CoreConsole_DumpMemory();
  char expected[96];
  std::snprintf(expected, sizeof expected, "Total memory used = %d(0x%08lx) bytes\n", static_cast<int>(bytes),
                static_cast<unsigned long>(bytes));
  EXPECT_EQ(capture.text, expected);
  MemoryManager_Free(p);
}

}  // namespace
