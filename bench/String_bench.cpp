#include <benchmark/benchmark.h>

#include <string>

#include "runner/Base/Base_CaseMap.h"
#include "runner/Base/Base_Strings.h"
#include "runner/Base/Base_Testing.h"
#include "runner/Memory/Memory_Manager.h"

// string_replace_all over 1 MB of text. bench/string_replace_python.py times Python's str.replace on
// the same texts for comparison. Case 0..3: an English sentence repeated, replacing "fox" with "cat",
// "o" with "0", "quick brown" with "slow" and the absent "zzz"; case 4: German text, "ö" with "oe";
// case 5: as case 0 with one sequence cut short at the end, so the search compares characters instead
// of bytes.
namespace {

constexpr size_t kSize = 1 << 20;

std::string Repeated(const std::string& piece, size_t size) {
  std::string text;
  while (text.size() + piece.size() <= size) text += piece;
  return text;
}

struct ReplaceCase {
  std::string text;
  const char* sub;
  const char* with;
};

ReplaceCase MakeCase(int64_t index) {
  const std::string english = Repeated("The quick brown fox jumps over the lazy dog. ", kSize);
  switch (index) {
    case 0: return {english, "fox", "cat"};
    case 1: return {english, "o", "0"};
    case 2: return {english, "quick brown", "slow"};
    case 3: return {english, "zzz", "y"};
    case 4:
      return {Repeated("Gr\xc3\xbc\xc3\x9f"
                       "e aus K\xc3\xb6ln \xe2\x80\x94 ",
                       kSize),
              "\xc3\xb6", "oe"};
    default: return {english + "\xc3", "fox", "cat"};
  }
}

void BM_StringReplaceAll_1MB(benchmark::State& state) {
  const ReplaceCase c = MakeCase(state.range(0));
  for (auto _ : state) {
    char* out = Base_StringReplace(c.text.c_str(), c.sub, c.with, true);
    benchmark::DoNotOptimize(out);
    MEM_FREE(out);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(c.text.size()));
}
BENCHMARK(BM_StringReplaceAll_1MB)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

// string_upper over 1 MB: mostly ASCII, and the German text.
void BM_StringUpper_1MB(benchmark::State& state) {
  const std::string text = MakeCase(state.range(0)).text;
  for (auto _ : state) {
    char* out = Base_CaseMapUpper(text.c_str());
    benchmark::DoNotOptimize(out);
    MEM_FREE(out);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_StringUpper_1MB)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace
