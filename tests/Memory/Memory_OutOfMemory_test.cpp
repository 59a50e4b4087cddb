// Running out of memory ends the program with status 255 after "Out of Memory!" on standard error,
// whether `new` or the memory manager failed; inside work that may fail, the work fails instead.
#include "runner/Memory/Memory_OutOfMemory.h"

#include <gtest/gtest.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OOM_TEST_ASAN 1
#endif
#elif defined(__SANITIZE_ADDRESS__)
#define OOM_TEST_ASAN 1
#endif

#include <new>
#include <vector>

#include "runner/Memory/Memory_Manager.h"
#include "runner/Memory/Memory_Testing.h"

#include "tests/support/TestSupport.h"

namespace {

TEST(OutOfMemoryDeathTest, EndsWithStatus255AfterTheLine) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        test::ScopedTestHost host;  // the box is recorded, not shown
        Memory_OutOfMemoryHandler();
      },
      testing::ExitedWithCode(255), "Out of Memory!");
}

TEST(OutOfMemoryDeathTest, IsWhatAFailedNewCalls) {
  std::new_handler previous = std::get_new_handler();
  Memory_InstallHandler();
  std::new_handler installed = std::get_new_handler();
  std::set_new_handler(previous);
  ASSERT_NE(installed, nullptr);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        test::ScopedTestHost host;
        installed();
      },
      testing::ExitedWithCode(255), "Out of Memory!");
}

// Inside Memory_TryWork a failed allocation, by `new` or by the memory manager, fails the work and the
// program goes on; after it, and on a work that fits, nothing changes.
TEST(OutOfMemory, WorkThatRunsOutFailsInsteadOfEndingTheProgram) {
  const std::new_handler previous = std::get_new_handler();
  Memory_InstallHandler();
  const int64_t blocks = MemoryManager_BlocksInUse();
#ifndef OOM_TEST_ASAN  // the sanitizer's allocator ends the program on such a size itself
  EXPECT_FALSE(Memory_TryWork([] { std::vector<char> huge(size_t{1} << 62); }));
#endif
  EXPECT_FALSE(Memory_TryWork([] {
    MemoryBlock<char> kept(static_cast<char*>(MEM_ALLOC(16)));
    MEM_ALLOC(size_t{1} << 32);
  }));
  EXPECT_EQ(MemoryManager_BlocksInUse(), blocks) << "the work's own block went with it";
  EXPECT_TRUE(Memory_TryWork([] { MEM_FREE(MEM_ALLOC(16)); }));
  EXPECT_FALSE(Memory_TryingWork());
  std::set_new_handler(previous);
}

}  // namespace
