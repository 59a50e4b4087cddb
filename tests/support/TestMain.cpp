// The test programs' entry: the runner's seams are wired as in the program before any test runs.
#include <gtest/gtest.h>

#include "runner/Runner/Runner_Hooks.h"

int main(int argc, char** argv) {
  Runner_InstallHooks();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
