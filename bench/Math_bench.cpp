#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

#include "runner/Base/Base_Maths.h"
#include "runner/Base/Base_Random.h"
#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_Value.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/VM/VM_Exec.h"
#include "runner/VM/VM_Testing.h"

// The runner's WELL512 step beside the standard library's Mersenne Twister, the usual default.
static void BM_Random_Next32(benchmark::State& state) {
  Random_SetSeed(0);
  for (auto _ : state) benchmark::DoNotOptimize(Random_Next32());
}
BENCHMARK(BM_Random_Next32);

static void BM_Random_StdMt19937(benchmark::State& state) {
  std::mt19937 generator(0);
  for (auto _ : state) benchmark::DoNotOptimize(generator());
}
BENCHMARK(BM_Random_StdMt19937);

// point_direction as a script calls it: looked up once, then called through the registry with four
// reals (argument copies, single-precision staging, the arc tangent and its snapping).
static void BM_Math_PointDirectionThroughRegistry(benchmark::State& state) {
  Function_Finalize();
  InitMathFunctions();
  int32_t index = -1;
  if (!Function_Find("point_direction", &index)) {
    state.SkipWithError("point_direction is not registered");
    return;
  }
  SValue x1 = CodeValue_Undefined(), y1 = CodeValue_Undefined(), x2 = CodeValue_Undefined(), y2 = CodeValue_Undefined();
  CodeValue_SetReal(&x1, 12.5);
  CodeValue_SetReal(&y1, -3.0);
  CodeValue_SetReal(&x2, 140.25);
  CodeValue_SetReal(&y2, 77.0);
  SValue* args[] = {&x1, &y1, &x2, &y2};
  SValue result = CodeValue_Undefined();
  for (auto _ : state) {
    benchmark::DoNotOptimize(VM_CallBuiltin(nullptr, nullptr, &result, 4, index, args));
  }
  Function_Finalize();
}
BENCHMARK(BM_Math_PointDirectionThroughRegistry);

// The direct entry compiled code calls, without the registry.
static void BM_Math_PointDirectionDirect(benchmark::State& state) {
  float x2 = 140.25f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(x2);
    benchmark::DoNotOptimize(Math_PointDirection(12.5f, -3.0f, x2, 77.0f));
  }
}
BENCHMARK(BM_Math_PointDirectionDirect);
