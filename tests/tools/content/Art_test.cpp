// The game's one-bit conversation font as the content build rasterises it, laid out as the runner draws
// text (each glyph's cell at the pen plus its offset, the pen moved by its advance), against FreeType's
// own unhinted bearings for the same face.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cctype>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TestPaths.h"
#include "tests/support/TestSupport.h"
#include "tools/content/Art.h"
#include "tools/content/Content.h"

namespace {

// The face's own bearings for one character at `size` pixels, from the unhinted outline.
struct Bearings {
  double left = 0, right = 0;
};

class FaceBearings {
 public:
  FaceBearings(const std::string& file, int32_t size) {
    if (FT_Init_FreeType(&m_lib) == 0 && FT_New_Face(m_lib, file.c_str(), 0, &m_face) == 0) {
      FT_Set_Char_Size(m_face, size * 64, 0, 72, 72);
    }
  }
  ~FaceBearings() {
    if (m_face != nullptr) FT_Done_Face(m_face);
    if (m_lib != nullptr) FT_Done_FreeType(m_lib);
  }
  bool Ok() const { return m_face != nullptr; }
  Bearings Of(char ch) const {
    FT_Load_Char(m_face, static_cast<unsigned char>(ch), FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP);
    const FT_Glyph_Metrics& m = m_face->glyph->metrics;
    return {m.horiBearingX / 64.0, m_face->glyph->linearHoriAdvance / 65536.0 - (m.horiBearingX + m.width) / 64.0};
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

// Whether b's ink, set after a's as the runner lays them out, comes within a pixel of it: side by
// side or corner to corner, which at this size reads as one shape.
bool InkTouches(const content::FontPicture& pic, const gamedata::GlyphDef& a, const gamedata::GlyphDef& b) {
  const int32_t shift = a.advance + b.offset - a.offset;
  for (int32_t y = 0; y < a.height; ++y) {
    for (int32_t x = 0; x < a.width; ++x) {
      if (pic.image.Alpha(a.x + x, a.y + y) == 0) continue;
      for (int32_t v = y - 1; v <= y + 1; ++v) {
        for (int32_t u = x - shift - 1; u <= x - shift + 1; ++u) {
          if (u >= 0 && u < b.width && v >= 0 && v < b.height && pic.image.Alpha(b.x + u, b.y + v) != 0) return true;
        }
      }
    }
  }
  return false;
}

// Every two characters that stand side by side in one of the game's lines (the runner breaks a line
// at '#' and at CR or LF), with a line each occurs in.
std::map<std::string, std::string> NeighbourPairs(const std::vector<content::LineItem>& lines) {
  std::map<std::string, std::string> pairs;
  for (const content::LineItem& l : lines) {
    for (size_t i = 0; i + 1 < l.text.size(); ++i) {
      const std::string pair = l.text.substr(i, 2);
      if (pair.find_first_of(" #\r\n") == std::string::npos) pairs.emplace(pair, l.text);
    }
  }
  return pairs;
}

// Between two glyphs of any pair the game's lines hold, the blank columns are what the face puts there
// (the right bearing of the one and the left of the next) to within a column either way; two glyphs
// the face sets a quarter column or more apart do not touch ("at", "re", "fi"), and two letters stand
// one column apart (not two: "ki", "Hi").
TEST(ContentFont, EveryNeighbourPairOfTheGamesLinesIsSpacedAsTheFaceSpacesIt) {
  const content::Manifest m =
      content::ParseManifest("game.manifest", test::ReadFile(test::SourcePath("../game/content/game.manifest")));
  const std::map<std::string, std::string> pairs = NeighbourPairs(m.lines);
  ASSERT_GT(pairs.size(), 300u);
  int32_t fonts = 0;
  for (const content::FontItem& item : m.fonts) {
    if (item.antialias != 0) continue;
    ++fonts;
    const FaceBearings face(m.fontSource, item.size);
    ASSERT_TRUE(face.Ok()) << m.fontSource;
    const content::FontPicture pic = content::DrawFont(item, m.fontSource);
    std::map<char, const gamedata::GlyphDef*> glyphs;
    for (const gamedata::GlyphDef& g : pic.glyphs) glyphs[static_cast<char>(g.character)] = &g;

    std::ostringstream wrong;
    for (const auto& [pair, line] : pairs) {
      const char a = pair[0], b = pair[1];
      ASSERT_TRUE(glyphs.count(a) && glyphs.count(b)) << item.name << " has no glyph for '" << pair << "'";
      const gamedata::GlyphDef &ga = *glyphs[a], &gb = *glyphs[b];
      const auto [firstA, lastA] = InkColumns(pic, ga);
      const auto [firstB, lastB] = InkColumns(pic, gb);
      if (lastA < 0 || lastB < 0) continue;
      const int32_t gap = (ga.advance + gb.offset + firstB) - (ga.offset + lastA) - 1;
      const double designed = face.Of(a).right + face.Of(b).left;
      const bool letters = std::isalpha(static_cast<unsigned char>(a)) && std::isalpha(static_cast<unsigned char>(b));
      const char* fault = std::fabs(gap - designed) >= 1.0              ? "not the face's gap"
                          : designed >= 0.25 && InkTouches(pic, ga, gb) ? "touching"
                          : letters && gap != 1                         ? "letters not one column apart"
                                                                        : nullptr;
      if (fault != nullptr) {
        wrong << "\n  '" << pair << "': " << fault << ", " << gap << " blank columns, the face has " << designed
              << " (\"" << line << "\")";
      }
    }
    EXPECT_TRUE(wrong.str().empty()) << item.name << ":" << wrong.str();
  }
  EXPECT_GE(fonts, 1);
}

}  // namespace
