// The test programs' entry: the runner's seams are wired as in the program before any test runs, and
// each test starts from a clean runner, as the program does.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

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

// The GL driver keeps compiled shaders under the user's cache folder, which many tests point at a
// temporary folder of their own (or at none that can be made), and each context that cannot make it
// prints a warning. One folder made here serves every test and every program a test starts; where none
// can be made the driver's cache is turned off. A folder the caller chose is kept.
void GiveTheGlDriverACacheFolder() {
  const char* chosen = std::getenv("MESA_SHADER_CACHE_DIR");
  if (chosen != nullptr && *chosen != 0) return;
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::temp_directory_path(error) / "corvalen-test-gl-cache";
  if (!error) std::filesystem::create_directories(folder, error);
  if (error) {
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    return;
  }
  setenv("MESA_SHADER_CACHE_DIR", folder.c_str(), 1);
}

}  // namespace

int main(int argc, char** argv) {
  // No test reaches the real game service: its address is blanked out unless a test sets its own.
  setenv("CORVALEN_SERVICE_URL", "", 1);
  GiveTheGlDriverACacheFolder();
  Runner_InstallHooks();
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new RunnerResetListener);
  const int status = RUN_ALL_TESTS();
  // A filter naming no test of this program (a misspelt name, the other build's program) must not read as
  // a pass. A shard left empty by the split is no such mistake: only a filter the caller gave counts.
  if (status == 0 && ::testing::UnitTest::GetInstance()->test_to_run_count() == 0 && GTEST_FLAG_GET(filter) != "*") {
    std::fprintf(stderr, "No test matches the filter \"%s\"\n", GTEST_FLAG_GET(filter).c_str());
    return 1;
  }
  return status;
}
