// Running out of memory ends the program with status 255 after "Out of Memory!" on standard error,
// whether `new` or the memory manager failed.
#include "runner/Memory/Memory_OutOfMemory.h"

#include <gtest/gtest.h>

#include <new>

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

}  // namespace
