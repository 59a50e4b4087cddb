// The test programs' entry: the runner's seams are wired as in the program before any test runs, and
// each test starts from a clean runner, as the program does.
#include <gtest/gtest.h>

#include <cstdlib>

#include "runner/Runner/Runner_Hooks.h"
#include "runner/Runner/Runner_Reset.h"
#include "runner/Runner/Runner_Testing.h"
#include "tests/support/TestSupport.h"

namespace {

void ResetRunner() {
  Runner_ResetAllState();
  Runner_InstallHooks();
}

// A suite that sets the runner up once for all its tests is reset before its set-up instead.
class RunnerResetListener final : public ::testing::EmptyTestEventListener {
  void OnTestSuiteStart(const ::testing::TestSuite& suite) override {
    if (test::RunnerKeptAcrossTests(suite.name())) ResetRunner();
  }
  void OnTestStart(const ::testing::TestInfo& info) override {
    if (!test::RunnerKeptAcrossTests(info.test_suite_name())) ResetRunner();
  }
};

}  // namespace

int main(int argc, char** argv) {
  // No test reaches the real game service: its address is blanked out unless a test sets its own.
  setenv("CORVALEN_SERVICE_URL", "", 1);
  Runner_InstallHooks();
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new RunnerResetListener);
  return RUN_ALL_TESTS();
}
