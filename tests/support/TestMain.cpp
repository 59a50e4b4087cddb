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

// A filter the caller gave (a misspelt name, the other build's program) that selects no test must not
// read as a pass, and its failure is the one verdict printed: the closing summary of a run of no test
// ("PASSED 0 tests") is held back. A shard left empty by the split is no such mistake.
bool NoTestSelectedByAFilter(const ::testing::UnitTest& unit) {
  return unit.test_to_run_count() == 0 && GTEST_FLAG_GET(filter) != "*";
}

class EmptyFilterVerdict final : public ::testing::TestEventListener {
 public:
  explicit EmptyFilterVerdict(::testing::TestEventListener* printer) : m_printer(printer) {}
  ~EmptyFilterVerdict() override { delete m_printer; }
  void OnTestProgramStart(const ::testing::UnitTest& u) override { m_printer->OnTestProgramStart(u); }
  void OnTestIterationStart(const ::testing::UnitTest& u, int i) override { m_printer->OnTestIterationStart(u, i); }
  void OnEnvironmentsSetUpStart(const ::testing::UnitTest& u) override { m_printer->OnEnvironmentsSetUpStart(u); }
  void OnEnvironmentsSetUpEnd(const ::testing::UnitTest& u) override { m_printer->OnEnvironmentsSetUpEnd(u); }
  void OnTestSuiteStart(const ::testing::TestSuite& s) override { m_printer->OnTestSuiteStart(s); }
  void OnTestStart(const ::testing::TestInfo& t) override { m_printer->OnTestStart(t); }
  void OnTestDisabled(const ::testing::TestInfo& t) override { m_printer->OnTestDisabled(t); }
  void OnTestPartResult(const ::testing::TestPartResult& r) override { m_printer->OnTestPartResult(r); }
  void OnTestEnd(const ::testing::TestInfo& t) override { m_printer->OnTestEnd(t); }
  void OnTestSuiteEnd(const ::testing::TestSuite& s) override { m_printer->OnTestSuiteEnd(s); }
  void OnEnvironmentsTearDownStart(const ::testing::UnitTest& u) override { m_printer->OnEnvironmentsTearDownStart(u); }
  void OnEnvironmentsTearDownEnd(const ::testing::UnitTest& u) override { m_printer->OnEnvironmentsTearDownEnd(u); }
  void OnTestIterationEnd(const ::testing::UnitTest& u, int i) override {
    if (!NoTestSelectedByAFilter(u)) m_printer->OnTestIterationEnd(u, i);
  }
  void OnTestProgramEnd(const ::testing::UnitTest& u) override { m_printer->OnTestProgramEnd(u); }

 private:
  ::testing::TestEventListener* m_printer;
};

}  // namespace

int main(int argc, char** argv) {
  // No test reaches the real game service: its address is blanked out unless a test sets its own.
  setenv("CORVALEN_SERVICE_URL", "", 1);
  GiveTheGlDriverACacheFolder();
  Runner_InstallHooks();
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::TestEventListeners& listeners = ::testing::UnitTest::GetInstance()->listeners();
  if (::testing::TestEventListener* printer = listeners.Release(listeners.default_result_printer())) {
    listeners.Append(new EmptyFilterVerdict(printer));
  }
  listeners.Append(new RunnerResetListener);
  const int status = RUN_ALL_TESTS();
  if (status == 0 && NoTestSelectedByAFilter(*::testing::UnitTest::GetInstance())) {
    std::fprintf(stderr, "No test matches the filter \"%s\"\n", GTEST_FLAG_GET(filter).c_str());
    return 1;
  }
  return status;
}
