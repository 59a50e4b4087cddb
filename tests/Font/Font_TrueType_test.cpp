#include "runner/Font/Font_TrueType.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "runner/Font/Font_Main.h"
#include "runner/Font/Font_State.h"
#include "runner/Font/Font_Testing.h"

namespace {

const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::vector<uint8_t> ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An independent FreeType face on the same file, to check the font against the library itself.
struct Reference {
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  explicit Reference(int32_t size) {
    FT_Init_FreeType(&lib);
    FT_New_Face(lib, kDejaVu, 0, &face);
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size));
  }
  ~Reference() {
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
  }
  size_t BmpCharacters() const {
    size_t n = 0;
    FT_UInt gi = 0;
    for (FT_ULong c = FT_Get_First_Char(face, &gi); gi != 0; c = FT_Get_Next_Char(face, c, &gi)) n += c <= 0xFFFF;
    return n;
  }
};

class TrueTypeTest : public ::testing::Test {
 protected:
  void TearDown() override { Font_ResetState(); }
  static std::unique_ptr<CTrueTypeFont> Load(int32_t size) {
    auto font = std::make_unique<CTrueTypeFont>();
    std::string error;
    EXPECT_TRUE(font->Load(ReadFile(kDejaVu), size, &error)) << error;
    return font;
  }
};

TEST_F(TrueTypeTest, GlyphTableAndAdvancesMatchTheFace) {
  for (int32_t size : {16, 48}) {
    SCOPED_TRACE(size);
    auto font = Load(size);
    Reference ref(size);
    // Every 16-bit character of the map, plus the space made first (the map has its own too).
    EXPECT_EQ(font->Glyphs().size(), ref.BmpCharacters() + 1);
    const double scale = static_cast<double>(size) / ref.face->units_per_EM;
    for (char16_t c : std::u16string(u"AWgij.@ \u00e9\u03a9\u0416")) {
      const TrueTypeGlyph* g = font->Lookup(static_cast<uint16_t>(c));
      ASSERT_NE(g, nullptr) << static_cast<int>(c);
      const FT_UInt gi = FT_Get_Char_Index(ref.face, c);
      FT_Fixed units = 0;
      FT_Get_Advance(ref.face, gi, FT_LOAD_NO_SCALE, &units);
      EXPECT_NEAR(g->advance, units * scale, 1.0) << static_cast<int>(c);
      EXPECT_EQ(g->x, c == u' ' ? 0 : -1);  // the added space sits at (0, 0) with no size
    }
    // ... and so never takes a cell.
    int32_t x, y, w, h;
    font->TakeDirty(&x, &y, &w, &h);
    ASSERT_NE(font->FindGlyph(' ', 1, nullptr), nullptr);
    EXPECT_FALSE(font->TakeDirty(&x, &y, &w, &h));
    EXPECT_EQ(font->Lookup(' ')->width, 0);
    EXPECT_EQ(font->LineHeight(), Font_TrueTypeCeil(ref.face->size->metrics.height));
    // Sorted, so lookups by binary search find every glyph.
    for (size_t i = 1; i < font->Glyphs().size(); ++i)
      EXPECT_LE(font->Glyphs()[i - 1].character, font->Glyphs()[i].character);
    EXPECT_EQ(font->Lookup(0xF8FF), nullptr);  // private use: not in DejaVu
  }
}

// Kerning is the face's own answer for the two glyphs when the left one comes first in the map, and 0
// the other way round: a glyph holds pairs only with the characters before it.
TEST_F(TrueTypeTest, KerningIsTheFacesAnswerForTheTwoGlyphs) {
  for (const char* path : {kDejaVu, "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf"}) {
    for (int32_t size : {16, 37}) {
      SCOPED_TRACE(std::string(path) + " " + std::to_string(size));
      CTrueTypeFont font;
      std::string error;
      ASSERT_TRUE(font.Load(ReadFile(path), size, &error)) << error;
      FT_Library lib = nullptr;
      FT_Face face = nullptr;
      FT_Init_FreeType(&lib);
      FT_New_Face(lib, path, 0, &face);
      FT_Set_Char_Size(face, 0, size * 64, 0, 0);
      size_t kerned = 0;
      for (uint16_t left = 32; left < 127; ++left) {
        for (uint16_t right = 32; right < 127; ++right) {
          FT_Vector k;
          FT_Get_Kerning(face, FT_Get_Char_Index(face, left), FT_Get_Char_Index(face, right), FT_KERNING_DEFAULT, &k);
          const int32_t expected = left < right && right != ' ' ? Font_TrueTypeCeil(k.x) : 0;
          ASSERT_EQ(font.Kerning(left, right), expected) << left << " " << right;
          kerned += expected != 0;
        }
      }
      EXPECT_GT(kerned, 20u);
      EXPECT_LT(font.Kerning('A', 'V'), 0);
      EXPECT_EQ(font.Kerning('V', 'A'), 0);
      EXPECT_EQ(font.Kerning('A', 0xF8FF), 0);  // a character the face lacks
      FT_Done_Face(face);
      FT_Done_FreeType(lib);
    }
  }
}

// A small TrueType face built here: two empty glyphs, a format-13 map of every character from 0 to
// `last` onto glyph 1, and a kerning table of the one pair (1, 1) under `kernVersion`.
std::vector<uint8_t> SharedGlyphFace(uint32_t last, uint16_t kernVersion) {
  auto u16 = [](std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v >> 8));
    b.push_back(static_cast<uint8_t>(v));
  };
  auto u32 = [&](std::vector<uint8_t>& b, uint32_t v) {
    u16(b, v >> 16);
    u16(b, v & 0xFFFF);
  };
  std::map<std::string, std::vector<uint8_t>> tables;
  auto& head = tables["head"];
  u32(head, 0x10000), u32(head, 0x10000), u32(head, 0), u32(head, 0x5F0F3CF5), u16(head, 0), u16(head, 1000);
  for (int i = 0; i < 4; ++i) u32(head, 0);  // created, modified
  u16(head, 0), u16(head, 0), u16(head, 500), u16(head, 800);
  u16(head, 0), u16(head, 8), u16(head, 2), u16(head, 0), u16(head, 0);  // short offsets
  auto& hhea = tables["hhea"];
  u32(hhea, 0x10000), u16(hhea, 800), u16(hhea, 0xFF38), u16(hhea, 0), u16(hhea, 500);
  for (int i = 0; i < 3; ++i) u16(hhea, 0);
  u16(hhea, 1), u16(hhea, 0), u16(hhea, 0);
  for (int i = 0; i < 5; ++i) u16(hhea, 0);
  u16(hhea, 2);
  auto& maxp = tables["maxp"];
  u32(maxp, 0x10000), u16(maxp, 2);
  for (int i = 0; i < 13; ++i) u16(maxp, i == 4 ? 2 : 0);
  auto& hmtx = tables["hmtx"];
  u16(hmtx, 500), u16(hmtx, 0), u16(hmtx, 500), u16(hmtx, 0);
  auto& loca = tables["loca"];
  u16(loca, 0), u16(loca, 0), u16(loca, 0);
  tables["glyf"] = std::vector<uint8_t>(4, 0);
  auto& cmap = tables["cmap"];
  u16(cmap, 0), u16(cmap, 1), u16(cmap, 3), u16(cmap, 10), u32(cmap, 12);
  u16(cmap, 13), u16(cmap, 0), u32(cmap, 28), u32(cmap, 0), u32(cmap, 1);
  u32(cmap, 0), u32(cmap, last), u32(cmap, 1);
  auto& kern = tables["kern"];
  u16(kern, kernVersion), u16(kern, 1);
  u16(kern, 0), u16(kern, 20), u16(kern, 1), u16(kern, 1), u16(kern, 6), u16(kern, 0), u16(kern, 0);
  u16(kern, 1), u16(kern, 1), u16(kern, 0xFF9C);  // -100 units
  std::vector<uint8_t> file;
  u32(file, 0x10000), u16(file, static_cast<uint32_t>(tables.size())), u16(file, 128), u16(file, 3), u16(file, 0);
  uint32_t at = 12 + 16 * static_cast<uint32_t>(tables.size());
  for (const auto& [tag, bytes] : tables) {
    file.insert(file.end(), tag.begin(), tag.end());
    u32(file, 0), u32(file, at), u32(file, static_cast<uint32_t>(bytes.size()));
    at += (static_cast<uint32_t>(bytes.size()) + 3) & ~3u;
  }
  for (const auto& [tag, bytes] : tables) {
    file.insert(file.end(), bytes.begin(), bytes.end());
    file.resize((file.size() + 3) & ~size_t{3});
  }
  return file;
}

// A map giving one glyph to every character with kerning on it: the face's table holds one pair, and
// so does the work; characters beyond 16 bits are never walked.
TEST_F(TrueTypeTest, OneGlyphForEveryCharacterKernsAsItsOnePair) {
  for (const uint16_t kernVersion : {0, 1}) {
    SCOPED_TRACE(kernVersion);
    const std::vector<uint8_t> bytes = SharedGlyphFace(0xFFFFFFFEu, kernVersion);
    CTrueTypeFont font;
    std::string error;
    ASSERT_TRUE(font.Load(bytes, 20, &error)) << error;
    EXPECT_EQ(font.Glyphs().size(), 0x10000u + 1);
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    FT_Init_FreeType(&lib);
    ASSERT_EQ(FT_New_Memory_Face(lib, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face), 0);
    FT_Set_Char_Size(face, 0, 20 * 64, 0, 0);
    FT_Vector k{};
    FT_Get_Kerning(face, 1, 1, FT_KERNING_DEFAULT, &k);
    EXPECT_EQ(font.Kerning('A', 0xFFFF), Font_TrueTypeCeil(k.x));
    EXPECT_EQ(font.Kerning(0, 'z'), Font_TrueTypeCeil(k.x));
    if (kernVersion == 0) {
      EXPECT_EQ(font.Kerning('A', 'B'), Font_TrueTypeCeil(-100 * 64 * 20 / 1000));
    }
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
  }
}

TEST_F(TrueTypeTest, RenderedCoverageEqualsFreeTypesBitmap) {
  auto font = Load(48);
  Reference ref(48);
  for (char16_t c : std::u16string(u"Ag@")) {
    SCOPED_TRACE(static_cast<int>(c));
    const TrueTypeGlyph* g = font->FindGlyph(c, 1, nullptr);
    ASSERT_NE(g, nullptr);
    ASSERT_GE(g->x, 2);
    FT_Load_Char(ref.face, c, FT_LOAD_DEFAULT);
    FT_Render_Glyph(ref.face->glyph, FT_RENDER_MODE_NORMAL);
    const FT_Bitmap& bm = ref.face->glyph->bitmap;
    ASSERT_EQ(bm.pixel_mode, FT_PIXEL_MODE_GRAY);
    const int32_t top = Font_TrueTypeCeil(ref.face->size->metrics.ascender - ref.face->glyph->metrics.horiBearingY);
    int64_t want = 0, got = 0;
    for (uint32_t r = 0; r < bm.rows; ++r) {
      for (uint32_t col = 0; col < bm.width; ++col) {
        const uint8_t a = bm.buffer[r * bm.pitch + col];
        want += a;
        const uint32_t px =
            font->Pixels()[static_cast<size_t>(g->y + top + static_cast<int32_t>(r)) * font->Side() + g->x + col];
        ASSERT_EQ(px >> 24, a) << r << "," << col;
        ASSERT_EQ(px & 0xFFFFFF, 0xFFFFFFu);
      }
    }
    // Nothing else in the cell is covered.
    for (int32_t r = 0; r < font->CellHeight(); ++r)
      for (int32_t col = 0; col < font->CellWidth(); ++col)
        got += font->Pixels()[static_cast<size_t>(g->y + r) * font->Side() + g->x + col] >> 24;
    EXPECT_EQ(got, want);
    EXPECT_GT(want, 0);
  }
  int32_t x, y, w, h;
  ASSERT_TRUE(font->TakeDirty(&x, &y, &w, &h));
  EXPECT_GE(w, font->CellWidth());
  EXPECT_FALSE(font->TakeDirty(&x, &y, &w, &h));
}

TEST_F(TrueTypeTest, FullCacheReusesOldestCellAndFlushesOnlyWithinTheFrame) {
  auto font = Load(48);
  const int32_t cells = font->CellCount();
  ASSERT_GT(cells, 0);
  std::vector<uint16_t> chars;
  for (const TrueTypeGlyph& g : font->Glyphs())
    if (g.character > 32 && chars.size() < static_cast<size_t>(cells) + 3) chars.push_back(g.character);
  ASSERT_EQ(chars.size(), static_cast<size_t>(cells) + 3);
  int flushes = 0;
  auto flush = [&] { ++flushes; };
  for (uint16_t c : chars) {
    const TrueTypeGlyph* g = font->FindGlyph(c, 7, flush);
    EXPECT_GE(g->x, 0);  // every character is on the texture when it is handed out
  }
  EXPECT_EQ(flushes, 3);
  EXPECT_EQ(font->Lookup(chars[0])->x, -1);  // the first three were evicted
  EXPECT_EQ(font->Lookup(chars[2])->x, -1);
  EXPECT_GE(font->Lookup(chars[3])->x, 0);
  // In a later frame an evicted glyph comes back into another cell without a flush.
  const int16_t oldX = font->Lookup(chars[3])->x, oldY = font->Lookup(chars[3])->y;
  const TrueTypeGlyph* again = font->FindGlyph(chars[0], 8, flush);
  EXPECT_EQ(flushes, 3);
  EXPECT_EQ(again->x, oldX);  // it took chars[3]'s cell, the one filled longest ago
  EXPECT_EQ(again->y, oldY);
  EXPECT_EQ(font->Lookup(chars[3])->x, -1);
  // A cached glyph is found without rendering.
  font->TakeDirty(&flushes, &flushes, &flushes, &flushes);
  int32_t x, y, w, h;
  font->FindGlyph(chars[0], 9, nullptr);
  EXPECT_FALSE(font->TakeDirty(&x, &y, &w, &h));
}

// At 67 pixels a 512 texture holds 18 cells, counted as 3 a row, but laid out 4 a row (a cell starts
// wherever it still fits). Cells are filled from the back of the list, the last made first; a reused
// cell is cleared before its new glyph goes in.
TEST_F(TrueTypeTest, CellsAreLaidOutRowByRowAndFilledFromTheLastMade) {
  auto font = Load(67);
  ASSERT_EQ(font->Side(), 512);
  const int32_t cw = font->CellWidth(), ch = font->CellHeight();
  ASSERT_EQ(cw, 126);
  ASSERT_EQ(font->CellCount(), ((512 - 4) / (cw + 2)) * ((512 - 4) / (ch + 2)));
  for (uint32_t p : font->Pixels()) ASSERT_EQ(p, 0x00FFFFFFu);
  auto sum = [&](const TrueTypeGlyph* g) {
    int64_t total = 0;
    for (int32_t r = 0; r < ch; ++r)
      for (int32_t c = 0; c < cw; ++c) total += font->Pixels()[static_cast<size_t>(g->y + r) * 512 + g->x + c] >> 24;
    return total;
  };
  // Cell 17, the last made, is the second of row 4; cell 16 the first.
  const TrueTypeGlyph* at = font->FindGlyph('@', 1, nullptr);
  EXPECT_EQ(at->x, 2 + (cw + 2));
  EXPECT_EQ(at->y, 2 + 4 * (ch + 2));
  const int16_t x = at->x, y = at->y;
  EXPECT_EQ(font->FindGlyph('W', 1, nullptr)->x, 2);
  int32_t filled = 2;
  for (const TrueTypeGlyph& g : font->Glyphs()) {
    if (g.character > 32 && g.character != '@' && g.character != 'W' && g.character != '.' &&
        filled < font->CellCount()) {
      font->FindGlyph(g.character, 2, nullptr);
      ++filled;
    }
  }
  auto fresh = Load(67);
  const TrueTypeGlyph* alone = fresh->FindGlyph('.', 1, nullptr);
  int64_t dot = 0;
  for (int32_t r = 0; r < ch; ++r)
    for (int32_t c = 0; c < cw; ++c)
      dot += fresh->Pixels()[static_cast<size_t>(alone->y + r) * 512 + alone->x + c] >> 24;
  const TrueTypeGlyph* reused = font->FindGlyph('.', 3, nullptr);
  EXPECT_EQ(reused->x, x);
  EXPECT_EQ(reused->y, y);
  EXPECT_EQ(sum(reused), dot);
}

TEST_F(TrueTypeTest, CacheSideGrowsWithTheCellsAndStopsAtTheLargestTexture) {
  struct Case {
    int32_t lineHeight, maxAdvance, side;
  } const cases[] = {
      {19, 30, 512},                      // 262144 / (23 * 34) = 335 cells
      {100, 120, 512},                    // 262144 / 12792 = 20
      {110, 120, 1024},                   // 262144 / 14104 = 18
      {300, 400, 2048},                   // 1048576 / 123216 = 8; 4194304 / 123216 = 34
      {1000, 1200, 4096},                 // would need 8192
      {5000, 6000, 4096}, {-4, -4, 512},  // a hostile face's metrics
  };
  for (const Case& c : cases) EXPECT_EQ(Font_TrueTypeCacheSide(c.lineHeight, c.maxAdvance, 4096), c.side);

  auto big = Load(400);
  EXPECT_EQ(big->Side(), 4096);
  EXPECT_GT(big->CellCount(), 0);
  EXPECT_GE(big->FindGlyph('W', 1, nullptr)->x, 0);
}

TEST_F(TrueTypeTest, CoverageByPixelMode) {
  // Two and four bits per pixel scale by 63 and 7, so their full coverage stays short of opaque.
  struct Case {
    int32_t mode, value, coverage;
  } const cases[] = {
      {FT_PIXEL_MODE_MONO, 1, 255},   {FT_PIXEL_MODE_MONO, 0, 0},     {FT_PIXEL_MODE_GRAY2, 3, 189},
      {FT_PIXEL_MODE_GRAY2, 1, 63},   {FT_PIXEL_MODE_GRAY4, 15, 105}, {FT_PIXEL_MODE_GRAY4, 8, 56},
      {FT_PIXEL_MODE_GRAY, 200, 200}, {FT_PIXEL_MODE_LCD, 9, 9},      {FT_PIXEL_MODE_BGRA, 9, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(Font_TrueTypeCoverage(c.mode, c.value), c.coverage) << c.mode;
}

TEST_F(TrueTypeTest, RefusedFilesAndSizesLeaveNoGlyphs) {
  struct Case {
    std::vector<uint8_t> bytes;
    int32_t size;
    const char* line;
  } const cases[] = {
      {{}, 16, "Unable to open font file a.ttf\n"},
      {std::vector<uint8_t>(200, 0x5A), 16, "Unable to open font file a.ttf\n"},
      {ReadFile(kDejaVu), 5000, "too large"},  // not one cell fits 4096 x 4096
  };
  for (const Case& c : cases) {
    CTrueTypeFont font;
    std::string error;
    EXPECT_FALSE(font.Load(c.bytes, c.size, &error, "a.ttf"));
    EXPECT_NE(error.find(c.line), std::string::npos) << error;
    EXPECT_TRUE(font.Glyphs().empty());
    EXPECT_EQ(font.FindGlyph('A', 1, nullptr), nullptr);
  }
}

}  // namespace

namespace {

// A game-data font carries a face name but no coverage map: rebuilding its own texture makes nothing
// and reads nothing.
TEST(FontTexture, UpdateWithoutCoverageMapLeavesNoTexture) {
  CFontCV font;
  font.faceName = "Arial";
  font.UpdateTexture();
  EXPECT_EQ(font.texture, -1);
  font.textureWidth = font.textureHeight = 4;
  font.coverageMap.assign(3, 0xFF);  // shorter than its stated size
  font.UpdateTexture();
  EXPECT_EQ(font.texture, -1);
}

}  // namespace
