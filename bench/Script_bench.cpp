#include <benchmark/benchmark.h>

#include <vector>

#include "runner/Code/Code_Main.h"
#include "runner/Code/VM_Arguments.h"
#include "runner/Script/Script_Main.h"
#include "runner/Timeline/Timeline_Main.h"
#include "tools/gamedata/Writer.h"

namespace {

SValue* AddArguments(CInstance*, CInstance*, SValue* result, int32_t argc, SValue** args) {
  double sum = 0;
  for (int32_t i = 0; i < argc; ++i) sum += args[i]->val;
  result->kind = VALUE_REAL;
  result->val = sum;
  return result;
}

const CompiledCodeEntry kTable[] = {
    {"cvl_Script_scr_add", reinterpret_cast<CompiledEventFn>(reinterpret_cast<void (*)()>(AddArguments))},
};

// script_execute's cost around a native script: the 16 argument slots saved, filled and put back.
void BM_Script_Perform(benchmark::State& state) {
  gamedata::Writer w;
  w.AddScript({"scr_add", 0});
  const std::vector<uint8_t> file = w.Build();
  uint32_t offset = 0, length = 0;
  gamedata::FindChunk(file, gamedata::kTagSCPT, &offset, &length);
  Code_SetCompiledTable(kTable, 1);
  Script_Load(gamedata::View(file.data(), file.size()), offset, length);
  Script_Prepare();

  const auto argc = static_cast<int32_t>(state.range(0));
  std::vector<SValue> args(static_cast<size_t>(argc), Value_Undefined());
  for (SValue& v : args) Value_SetReal(&v, 1.5);
  SValue result = Value_Undefined();
  for (auto _ : state) {
    Script_Perform(0, nullptr, nullptr, argc, &result, args.data());
    benchmark::DoNotOptimize(result.val);
  }
  Script_FreeAll();
  Code_FreeArguments();
  Code_SetCompiledTable(nullptr, 0);
}
BENCHMARK(BM_Script_Perform)->Arg(0)->Arg(3)->Arg(16);

// The step's time line pass asks for the moments between two positions of a long time line.
void BM_TimeLine_Search(benchmark::State& state) {
  CTimeLine timeline;
  const auto moments = static_cast<int32_t>(state.range(0));
  for (int32_t i = 0; i < moments; ++i) timeline.InsertMoment(i * 10, 0);
  double position = 0;
  for (auto _ : state) {
    position += 7.5;
    if (position > moments * 10.0) position = 0;
    benchmark::DoNotOptimize(timeline.FirstAtOrAfter(position));
    benchmark::DoNotOptimize(timeline.LastAtOrBefore(position));
  }
}
BENCHMARK(BM_TimeLine_Search)->Arg(16)->Arg(1024);

}  // namespace
