// json_decode of 1 MiB of text into maps and lists. bench/json_decode_python.py builds the same text
// and times Python's json.loads on it.
#include <benchmark/benchmark.h>

#include <string>

#include "runner/DS/DS_Json.h"
#include "runner/DS/DS_State.h"

namespace {

// Records of a few fields each, nested in one list, until the text passes 1 MiB.
std::string JsonText() {
  std::string text = "{\"items\": [";
  for (int i = 0; text.size() < (1u << 20); ++i) {
    if (i > 0) text += ", ";
    text += "{\"id\": " + std::to_string(i) + ", \"name\": \"item_" + std::to_string(i) +
            "\", \"score\": " + std::to_string(i) + ".5, \"tags\": [\"red\", \"blue\"], \"alive\": true}";
  }
  text += "]}";
  return text;
}

void BM_JsonDecode1MiB(benchmark::State& state) {
  const std::string text = JsonText();
  for (auto _ : state) {
    benchmark::DoNotOptimize(Json_Decode(text.c_str()));
    state.PauseTiming();
    DS_ResetState();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_JsonDecode1MiB)->Unit(benchmark::kMillisecond);

}  // namespace
