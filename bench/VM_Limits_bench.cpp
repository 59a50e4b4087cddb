// What hostile script text costs: deep recursion on the bytecode interpreter (time per call should not
// grow with the depth) and the compiler's peak memory per byte of source.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "runner/Code/Code_Main.h"
#include "runner/Code/Code_State.h"
#include "runner/Core/Core_State.h"
#include "runner/Function/Function_Testing.h"
#include "runner/Function/Function_VarArguments.h"
#include "runner/Instance/Instance.h"
#include "runner/Script/Script_Main.h"
#include "runner/Variable/Variable_Main.h"

namespace {

// One script that calls itself `argument0` times, and a program that starts it.
void BM_VM_RecursionDepth(benchmark::State& state) {
  if (Variable_FindBuiltIn("argument0") < 0) Function_RegisterArgumentVariables();
  Core_State().launch.oldExec = false;
  Script_AddText("scr_down", "if (argument0 <= 0) return 0; return scr_down(argument0 - 1) + 1;");
  const std::string program = "return scr_down(" + std::to_string(state.range(0)) + ");";
  CCode code(program.c_str(), false);
  if (!code.Compile("bench")) {
    state.SkipWithError("the program did not compile");
    Script_FreeAll();
    return;
  }
  CInstance self;
  self.variables = new CVariableList();
  for (auto _ : state) {
    SValue result = CodeValue_Undefined();
    Code_Execute(&self, &self, &code, &result);
    if (result.val != static_cast<double>(state.range(0))) state.SkipWithError("wrong depth");
    Value_Free(&result);
  }
  state.counters["ns_per_call"] = benchmark::Counter(
      static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  delete self.variables;
  self.variables = nullptr;
  Script_FreeAll();
  Code_FreeArguments();
}
BENCHMARK(BM_VM_RecursionDepth)->Arg(10000)->Arg(20000)->Arg(40000)->Arg(80000)->Unit(benchmark::kMillisecond);

// The process's peak resident size in KiB, and a reset of it (Linux: "5" to clear_refs).
long PeakKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}
bool ResetPeak() {
  std::ofstream refs("/proc/self/clear_refs");
  refs << "5";
  return static_cast<bool>(refs.flush());
}

// A program repeated to `bytes`: statements of every common kind, or (dense) the most tokens per byte.
std::string LongProgram(size_t bytes, bool dense) {
  const std::string unit =
      dense ? "a=1;"
            : "var a, b; a[3] = 7; b = a[3] * 2 + 1.5; if (b > 3) { b -= 1 } else b = \"text\"; a[1, 2] = b;\n";
  std::string text;
  text.reserve(bytes + unit.size());
  while (text.size() < bytes) text += unit;
  return text;
}

// Peak memory the compile adds, over the source's size: the figure that decides how much text a
// hostile script can make the compiler hold.
void BM_Compile_PeakBytesPerSourceByte(benchmark::State& state) {
  Core_State().launch.oldExec = false;
  const std::string text = LongProgram(static_cast<size_t>(state.range(0)), state.range(1) != 0);
  state.SetLabel(state.range(1) != 0 ? "dense" : "mixed");
  double perByte = 0;
  for (auto _ : state) {
    CCode code(text.c_str(), false);
    malloc_trim(0);  // memory freed earlier would otherwise be reused unseen
    if (!ResetPeak()) {
      state.SkipWithError("no peak reset on this system");
      return;
    }
    const long before = PeakKiB();
    if (!code.Compile("bench")) state.SkipWithError("the program did not compile");
    perByte = static_cast<double>(PeakKiB() - before) * 1024.0 / static_cast<double>(text.size());
  }
  state.counters["peak_bytes_per_source_byte"] = perByte;
}
BENCHMARK(BM_Compile_PeakBytesPerSourceByte)
    ->Args({3 << 20, 0})
    ->Args({3 << 20, 1})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
