// The game's bitmap font as the content build rasterises it, laid out glyph after glyph as the runner
// draws text (each glyph's cell at the pen, the pen moved by its advance), against FreeType's own
// figures for the same face: the advances it hints and the bearings the outlines are drawn with.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <string>
#include <vector>

#include "tools/content/Art.h"

namespace {

const char* kFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The face's own figures for one character at `size` pixels: the hinted one-bit advance, and the
// unhinted outline's left and right bearings in pixels.
struct Designed {
  int32_t advance = 0;
  double left = 0, right = 0;
};

class FaceFigures {
 public:
  explicit FaceFigures(int32_t size) {
    if (FT_Init_FreeType(&m_lib) == 0 && FT_New_Face(m_lib, kFace, 0, &m_face) == 0) {
      FT_Set_Char_Size(m_face, size * 64, 0, 72, 72);
    }
  }
  ~FaceFigures() {
    if (m_face != nullptr) FT_Done_Face(m_face);
    if (m_lib != nullptr) FT_Done_FreeType(m_lib);
  }
  bool Ok() const { return m_face != nullptr; }
  Designed Of(char ch) const {
    Designed d;
    FT_Load_Char(m_face, static_cast<unsigned char>(ch), FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME);
    d.advance = static_cast<int32_t>(m_face->glyph->advance.x >> 6);
    FT_Load_Char(m_face, static_cast<unsigned char>(ch), FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP);
    const FT_Glyph_Metrics& m = m_face->glyph->metrics;
    d.left = m.horiBearingX / 64.0;
    d.right = m_face->glyph->linearHoriAdvance / 65536.0 - (m.horiBearingX + m.width) / 64.0;
    return d;
  }

 private:
  FT_Library m_lib = nullptr;
  FT_Face m_face = nullptr;
};

// The first and last inked column of a glyph's cell, -1 when it has none.
std::pair<int32_t, int32_t> InkColumns(const content::FontPicture& pic, const gamedata::GlyphDef& g) {
  int32_t first = -1, last = -1;
  for (int32_t x = 0; x < g.width; ++x) {
    for (int32_t y = 0; y < g.height; ++y) {
      if (pic.image.Alpha(g.x + x, g.y + y) == 0) continue;
      if (first < 0) first = x;
      last = x;
      break;
    }
  }
  return {first, last};
}

// Between two letters of a word the blank columns are what the face puts there (the right bearing of
// the one and the left of the next) to within a column either way, whichever letters meet, and every
// advance is the face's own: lines keep their widths.
TEST(ContentFont, LettersOfAWordAreSpacedAsTheFaceSpacesThem) {
  const FaceFigures face(8);
  ASSERT_TRUE(face.Ok()) << kFace;
  content::FontItem item;
  item.size = 8;
  item.antialias = 0;
  const content::FontPicture pic = content::DrawFont(item, kFace);
  auto glyph = [&](char ch) -> const gamedata::GlyphDef& {
    for (const gamedata::GlyphDef& g : pic.glyphs) {
      if (g.character == static_cast<unsigned char>(ch)) return g;
    }
    ADD_FAILURE() << "no glyph for '" << ch << "'";
    return pic.glyphs.front();
  };

  for (const std::string word : {"evening", "Clover", "What", "ever", "level", "wax", "Whew", "vivid", "town"}) {
    int32_t pen = 0, lastInk = -1;
    char previous = 0;
    for (const char ch : word) {
      const gamedata::GlyphDef& g = glyph(ch);
      const Designed d = face.Of(ch);
      EXPECT_EQ(g.advance, d.advance) << "'" << ch << "'";
      const auto [first, last] = InkColumns(pic, g);
      ASSERT_GE(first, 0) << "'" << ch << "'";
      if (previous != 0) {
        const int32_t gap = pen + first - lastInk - 1;
        const double designed = face.Of(previous).right + d.left;
        EXPECT_LT(std::fabs(gap - designed), 1.0) << word << ": " << gap << " blank columns between '" << previous
                                                  << "' and '" << ch << "', the face has " << designed;
      }
      lastInk = pen + last;
      pen += g.advance;
      previous = ch;
    }
  }
}

}  // namespace
