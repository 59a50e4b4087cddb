// The test programs' entry: the runner's seams are wired as in the program before any test runs.
#include <gtest/gtest.h>

#include <cstdlib>

#include "runner/Runner/Runner_Hooks.h"

int main(int argc, char** argv) {
  // No test reaches the real game service: its address is blanked out unless a test sets its own.
  setenv("CORVALEN_SERVICE_URL", "", 1);
  Runner_InstallHooks();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
