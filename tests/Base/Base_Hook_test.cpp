// A hook whose absence would lose work: installed, it is called; missing, a checking build stops at the
// call naming it, and other builds skip the call.
#include "runner/Base/Base_Hook.h"

#include <gtest/gtest.h>

namespace {

struct FakeHooks {
  void (*work)(int* calls) = nullptr;
};

void Count(int* calls) { ++*calls; }

void CallWork(const FakeHooks& hooks, int* calls) {
  if (CORVALEN_HOOK(Fake, hooks, work)) hooks.work(calls);
}

TEST(BaseHook, AnInstalledHookIsCalled) {
  int calls = 0;
  CallWork(FakeHooks{Count}, &calls);
  EXPECT_EQ(calls, 1);
}

TEST(BaseHookDeathTest, AMissingHookStopsACheckingBuildAndIsSkippedOtherwise) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  int calls = 0;
#ifdef CORVALEN_MEMCHECK
  EXPECT_EXIT(CallWork(FakeHooks{}, &calls), testing::ExitedWithCode(255), "hook Fake.work not installed");
#else
  CallWork(FakeHooks{}, &calls);
  EXPECT_EQ(calls, 0);
#endif
  EXPECT_EXIT(Base_HookMissing("Room.freeWorld"), testing::ExitedWithCode(255), "hook Room.freeWorld not installed");
}

}  // namespace
