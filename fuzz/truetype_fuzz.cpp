// Opens arbitrary bytes as a TrueType face at a size taken from the first byte and renders glyphs into
// the cache: whatever the face claims about its glyphs, every cached glyph lies inside the texture and
// the cache's pixels are never written outside it (the sanitizers watch the copies).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "runner/Font/Font_TrueType.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (320u << 10)) return 0;
  const int32_t pixels = 1 + data[0] % 96;
  CTrueTypeFont font;
  std::string error;
  if (!font.Load(std::vector<uint8_t>(data + 1, data + size), pixels, &error)) return 0;
  int32_t frame = 0;
  size_t rendered = 0;
  for (const TrueTypeGlyph& g : font.Glyphs()) {
    if (++rendered > 300) break;
    const TrueTypeGlyph* got = font.FindGlyph(g.character, frame++ / 50, nullptr);
    if (got == nullptr || got->x < 0 || got->y < 0 || got->x + font.CellWidth() > font.Side() ||
        got->y + font.CellHeight() > font.Side())
      std::abort();
  }
  return 0;
}
