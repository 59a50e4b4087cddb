// TrueType fonts: loading a face with its glyph table and kerning, and rendering glyphs into a cold cache.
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

// The kerning pass as it was: every pair of characters asked of the face (what the load now does only
// for faces whose kerning table it does not read).
void BM_TrueTypeKerningAllPairs(benchmark::State& state) {
  {
    const std::vector<uint8_t> bytes = DejaVuSans();
    CTrueTypeFont font;
    std::string error;
    font.Load(bytes, 16, &error);
    std::vector<std::pair<unsigned long, unsigned>> chars;
    for (const TrueTypeGlyph& g : font.Glyphs())
      if (g.glyphIndex != 0 && (chars.empty() || chars.back().first != g.character))
        chars.emplace_back(g.character, g.glyphIndex);
    std::vector<std::vector<std::pair<int16_t, int16_t>>> out;
    for (auto _ : state) {
      Font_TrueTypeKerningAllPairs(font.Face(), chars, &out);
      benchmark::DoNotOptimize(out.data());
    }
  }
  Font_ResetState();
}
BENCHMARK(BM_TrueTypeKerningAllPairs)->Unit(benchmark::kMillisecond);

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
