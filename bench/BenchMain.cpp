// The benchmark program's entry: the runner's seams are wired as in the program first.
#include <benchmark/benchmark.h>

#include "runner/Runner/Runner_Hooks.h"

int main(int argc, char** argv) {
  Runner_InstallHooks();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
