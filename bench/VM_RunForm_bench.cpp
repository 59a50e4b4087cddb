// What a code block's pre-decoded form costs to make (the verifier's pass and the decoding), paid once
// per block on its first run: text compiled and run once pays it every time.
#include <benchmark/benchmark.h>

#include <string>

#include "runner/Code/Code_Main.h"
#include "runner/Core/Core_State.h"
#include "runner/VM/VM_RunForm.h"

namespace {

void BM_VM_RunFormMake(benchmark::State& state) {
  Core_State().launch.oldExec = false;
  std::string text = "var a, i, s; a[9] = 0; s = \"\";\n";
  for (int64_t n = 0; n < state.range(0); ++n) {
    text += "for (i = 0; i < 10; i += 1) { a[i mod 10] += i * " + std::to_string(n) + "; s += \"x\"; }\n";
  }
  CCode code(text.c_str(), false);
  if (!code.Compile("bench") || code.vmCode == nullptr) {
    state.SkipWithError("the program did not compile");
    return;
  }
  VMBuffer* block = code.vmCode;
  int64_t instructions = 0;
  for (auto _ : state) {
    if (block->runForm != nullptr) block->freeRunForm(block->runForm);
    block->runForm = nullptr;
    const VMRunForm* form = VM_RunFormOf(block);
    if (form == nullptr || !form->usable) {
      state.SkipWithError("the block did not verify");
      break;
    }
    instructions = form->count;
  }
  state.counters["instructions"] = static_cast<double>(instructions);
  state.counters["bytes"] = block->size;
  state.SetItemsProcessed(state.iterations() * instructions);
}
BENCHMARK(BM_VM_RunFormMake)->Arg(10)->Arg(1000);

}  // namespace
