// Differential check of the bytecode interpreter's two ways of running a block (see VMFormsCompare.h) on
// arbitrary text: a difference stops the process. The scripts, globals and names an input makes go with it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz/ScriptFuzzWorld.h"
#include "fuzz/VMFormsCompare.h"

#include "runner/Runner/Runner_Hooks.h"

namespace {

constexpr size_t kMaxInput = 2048;

using scriptfuzz::FuzzWorld;
FuzzWorld* g_world = nullptr;

void InitOnce() { g_world = scriptfuzz::ScriptFuzz_Init(vmforms::RecordConsole, vmforms::RecordError); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Runner_InstallHooks();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool initialised = (InitOnce(), true);
  (void)initialised;
  if (size > kMaxInput) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);  // stops at a NUL, as text does
  // The clock moves between the two runs: programs that may read it are not compared.
  if (text.find("time") != std::string::npos || text.find("date") != std::string::npos) return 0;

  if (const std::string differences = vmforms::CheckInput(g_world, text); !differences.empty()) {
    std::fprintf(stderr, "%s", differences.c_str());
    __builtin_trap();
  }
  return 0;
}
