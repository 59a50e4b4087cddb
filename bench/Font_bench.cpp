// TrueType fonts: loading a face with its glyph table, kerning lookups, and rendering glyphs into a cold cache.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "runner/Font/Font_State.h"
#include "runner/Font/Font_Testing.h"
#include "runner/Font/Font_TrueType.h"

namespace {

std::vector<uint8_t> DejaVuSans() {
  std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void BM_TrueTypeLoad(benchmark::State& state) {
  const std::vector<uint8_t> bytes = DejaVuSans();
  for (auto _ : state) {
    CTrueTypeFont font;
    std::string error;
    benchmark::DoNotOptimize(font.Load(bytes, 16, &error));
  }
  Font_ResetState();
}
BENCHMARK(BM_TrueTypeLoad)->Unit(benchmark::kMillisecond);

// Kerning asked of the face for every pair of printable ASCII characters, as text meets them.
void BM_TrueTypeKerningLookups(benchmark::State& state) {
  {
    const std::vector<uint8_t> bytes = DejaVuSans();
    CTrueTypeFont font;
    std::string error;
    font.Load(bytes, 16, &error);
    for (auto _ : state) {
      int32_t sum = 0;
      for (uint16_t left = 32; left < 127; ++left)
        for (uint16_t right = 32; right < 127; ++right) sum += font.Kerning(left, right);
      benchmark::DoNotOptimize(sum);
    }
  }
  Font_ResetState();
}
BENCHMARK(BM_TrueTypeKerningLookups)->Unit(benchmark::kMicrosecond);

// 256 glyphs rendered into a fresh cache.
void BM_TrueTypeColdGlyphs(benchmark::State& state) {
  {  // the face goes before the library it was made with
    const std::vector<uint8_t> bytes = DejaVuSans();
    CTrueTypeFont font;
    std::string error;
    font.Load(bytes, static_cast<int32_t>(state.range(0)), &error);
    std::vector<uint16_t> chars;
    for (const TrueTypeGlyph& g : font.Glyphs())
      if (g.character > 32 && chars.size() < 256) chars.push_back(g.character);
    int32_t frame = 0;
    for (auto _ : state) {
      ++frame;
      state.PauseTiming();
      // A second pass over more glyphs than fit evicts these, so each timed pass renders all 256 again.
      for (const TrueTypeGlyph& g : font.Glyphs())
        if (g.character > 0x400 && g.character < 0x2000) font.FindGlyph(g.character, frame, nullptr);
      state.ResumeTiming();
      for (uint16_t c : chars) benchmark::DoNotOptimize(font.FindGlyph(c, frame, nullptr));
    }
  }
  Font_ResetState();
}
BENCHMARK(BM_TrueTypeColdGlyphs)->Arg(16)->Arg(48)->Unit(benchmark::kMillisecond);

}  // namespace
