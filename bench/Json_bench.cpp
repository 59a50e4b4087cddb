// json_decode of 1 MiB of text into maps and lists, and json_encode of what it made. The script
// bench/json_decode_python.py builds the same text and times Python's json.loads and json.dumps on it.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "runner/DS/DS_Json.h"
#include "runner/DS/DS_State.h"
#include "runner/Memory/Memory_Manager.h"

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
    benchmark::DoNotOptimize(DsJson_Decode(text.c_str()));
    state.PauseTiming();
    DS_ResetState();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_JsonDecode1MiB)->Unit(benchmark::kMillisecond);

void BM_JsonEncode1MiB(benchmark::State& state) {
  const std::string text = JsonText();
  const int32_t map = DsJson_Decode(text.c_str());
  size_t bytes = 0;
  for (auto _ : state) {
    char* out = DsJson_EncodeMapText(map);
    bytes = std::strlen(out);
    MEM_FREE(out);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  DS_ResetState();
}
BENCHMARK(BM_JsonEncode1MiB)->Unit(benchmark::kMillisecond);

}  // namespace
