#include "runner/Font/Font_TrueType.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <unordered_map>

#include "platform/SharedLibrary.h"
#include "runner/Base/Base_UTF8.h"
#include "runner/Font/Font_State.h"

namespace {

// FreeType, bound when the first font is loaded: mapping it and the libraries it brings (brotli, bzip2)
// was paid by every program's start, most of which load no TrueType font.
struct SFreeTypeApi {
  decltype(&::FT_Done_Face) FT_Done_Face;
  decltype(&::FT_Done_FreeType) FT_Done_FreeType;
  decltype(&::FT_Get_Char_Index) FT_Get_Char_Index;
  decltype(&::FT_Get_First_Char) FT_Get_First_Char;
  decltype(&::FT_Get_Kerning) FT_Get_Kerning;
  decltype(&::FT_Get_Next_Char) FT_Get_Next_Char;
  decltype(&::FT_Init_FreeType) FT_Init_FreeType;
  decltype(&::FT_Load_Glyph) FT_Load_Glyph;
  decltype(&::FT_New_Memory_Face) FT_New_Memory_Face;
  decltype(&::FT_Render_Glyph) FT_Render_Glyph;
  decltype(&::FT_Select_Charmap) FT_Select_Charmap;
  decltype(&::FT_Set_Char_Size) FT_Set_Char_Size;
};
SFreeTypeApi g_freetypeApi{};

#define FREETYPE_SYMBOL(member) SHARED_LIBRARY_SYMBOL(g_freetypeApi, "", member)
const platform::LibrarySymbol kFreeTypeSymbols[] = {
    FREETYPE_SYMBOL(FT_Done_Face),      FREETYPE_SYMBOL(FT_Done_FreeType),  FREETYPE_SYMBOL(FT_Get_Char_Index),
    FREETYPE_SYMBOL(FT_Get_First_Char), FREETYPE_SYMBOL(FT_Get_Kerning),    FREETYPE_SYMBOL(FT_Get_Next_Char),
    FREETYPE_SYMBOL(FT_Init_FreeType),  FREETYPE_SYMBOL(FT_Load_Glyph),     FREETYPE_SYMBOL(FT_New_Memory_Face),
    FREETYPE_SYMBOL(FT_Render_Glyph),   FREETYPE_SYMBOL(FT_Select_Charmap), FREETYPE_SYMBOL(FT_Set_Char_Size),
};
#undef FREETYPE_SYMBOL
constinit platform::SharedLibrary g_freetypeLibrary("libfreetype.so.6", kFreeTypeSymbols, std::size(kFreeTypeSymbols));


FT_Library Library(std::string* error) {
  SFontState& st = Font_State();
  if (!st.freetypeTried) {
    st.freetypeTried = true;
    std::string missing;
    if (!g_freetypeLibrary.Ready(&missing)) {
      if (error != nullptr) *error = missing + "\n";
      return nullptr;
    }
    FT_Library lib = nullptr;
    FT_Error e = g_freetypeApi.FT_Init_FreeType(&lib);
    if (e != 0) {
      char line[64];
      std::snprintf(line, sizeof line, "Error while initialising FreeType %d\n", e);
      if (error != nullptr) *error = line;
    } else {
      st.freetype = lib;
    }
  }
  return static_cast<FT_Library>(st.freetype);
}

std::string ErrorLine(FT_Error e, const std::string& what) {
  char line[64];
  std::snprintf(line, sizeof line, "FreeType :: error = %08x(%d) :: ", static_cast<unsigned>(e), e);
  return line + what + "\n";
}

int16_t TrueTypeClamp16(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); }

}  // namespace

int32_t Font_TrueTypeCacheSide(int32_t lineHeight, int32_t maxAdvance, int32_t maxSide) {
  // A face may claim a negative or zero line height or advance; cells are at least one pixel.
  const int64_t area = (std::max<int64_t>(lineHeight, 1) + 4) * (std::max<int64_t>(maxAdvance, 1) + 4);
  int64_t side = 512;
  while (side < maxSide && side * side / area < 20) side *= 2;
  return static_cast<int32_t>(std::min<int64_t>(side, maxSide));
}

int32_t Font_TrueTypeCoverage(int32_t pixelMode, int32_t value) {
  switch (pixelMode) {
    case FT_PIXEL_MODE_MONO: return value != 0 ? 255 : 0;
    case FT_PIXEL_MODE_GRAY2: return value * 63;
    case FT_PIXEL_MODE_GRAY4: return value * 7;
    case FT_PIXEL_MODE_GRAY:
    case FT_PIXEL_MODE_LCD:
    case FT_PIXEL_MODE_LCD_V: return value;
    default: return -1;
  }
}

CTrueTypeFont::~CTrueTypeFont() {
  if (m_face != nullptr) g_freetypeApi.FT_Done_Face(static_cast<FT_Face>(m_face));
}

bool CTrueTypeFont::Load(std::vector<uint8_t> file, int32_t size, std::string* error, const char* name) {
  FT_Library lib = Library(error);
  if (lib == nullptr) return false;
  m_file = std::move(file);
  FT_Face face = nullptr;
  FT_Error e = g_freetypeApi.FT_New_Memory_Face(lib, m_file.data(), static_cast<FT_Long>(m_file.size()), 0, &face);
  if (e != 0) {
    *error = ErrorLine(e, std::string("Unable to open font file ") + BaseUTF8_Shown(name));
    return false;
  }
  m_face = face;
  if ((e = g_freetypeApi.FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(size) * 64, 0, 0)) != 0) {
    *error = ErrorLine(e, "Unable to set font pixel size");
    return false;
  }
  if ((e = g_freetypeApi.FT_Select_Charmap(face, FT_ENCODING_UNICODE)) != 0) {
    *error = ErrorLine(e, "Unable to select unicode font character map");
    return false;
  }
  const FT_Size_Metrics& m = face->size->metrics;
  m_ascender = Font_TrueTypeCeil(m.ascender);
  m_lineHeight = Font_TrueTypeCeil(m.height);
  m_maxAdvance = Font_TrueTypeCeil(m.max_advance);

  // The map's characters in its own order, which rises; characters beyond 16 bits cannot be asked for
  // by text, so the walk ends there (a map may claim every 32-bit code).
  std::vector<std::pair<unsigned long, unsigned>> chars;
  FT_UInt gi = 0;
  for (FT_ULong c = g_freetypeApi.FT_Get_First_Char(face, &gi); gi != 0 && c <= 0xFFFF;
       c = g_freetypeApi.FT_Get_Next_Char(face, c, &gi)) {
    chars.emplace_back(c, gi);
  }
  m_glyphs.reserve(chars.size() + 1);
  {
    // At (0, 0) with no size: it is never rendered into a cell.
    TrueTypeGlyph space;
    space.character = 32;
    space.x = space.y = 0;
    const FT_UInt si = g_freetypeApi.FT_Get_Char_Index(face, 32);
    if (g_freetypeApi.FT_Load_Glyph(face, si, FT_LOAD_DEFAULT) == 0)
      space.advance = TrueTypeClamp16(Font_TrueTypeCeil(face->glyph->advance.x));
    space.glyphIndex = si;
    m_glyphs.push_back(std::move(space));
  }
  m_kerning = FT_HAS_KERNING(face);
  // Many characters may share one glyph: each glyph is loaded once.
  std::unordered_map<unsigned, TrueTypeGlyph> measured;
  for (const auto& [character, index] : chars) {
    auto [it, fresh] = measured.try_emplace(index);
    TrueTypeGlyph& g = it->second;
    if (fresh && g_freetypeApi.FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) == 0) {
      const FT_Glyph_Metrics& gm = face->glyph->metrics;
      g.width = TrueTypeClamp16(Font_TrueTypeCeil(gm.width));
      g.height = TrueTypeClamp16(Font_TrueTypeCeil(gm.height + m.ascender - gm.horiBearingY));
      g.advance = TrueTypeClamp16(Font_TrueTypeCeil(gm.horiAdvance));
      g.offset = TrueTypeClamp16(Font_TrueTypeCeil(gm.horiBearingX));
    }
    TrueTypeGlyph copy = g;
    copy.character = static_cast<uint16_t>(character);
    copy.glyphIndex = index;
    m_glyphs.push_back(copy);
  }
  std::stable_sort(m_glyphs.begin(), m_glyphs.end(),
                   [](const TrueTypeGlyph& a, const TrueTypeGlyph& b) { return a.character < b.character; });

  m_cellWidth = std::max(m_maxAdvance, 1);
  m_cellHeight = std::max(m_lineHeight, 1);
  m_side = Font_TrueTypeCacheSide(m_lineHeight, m_maxAdvance, 4096);
  if (m_side - 4 < m_cellWidth + 2 || m_side - 4 < m_cellHeight + 2) {
    *error = "FreeType :: font size too large for a glyph cache texture\n";
    m_glyphs.clear();
    return false;
  }
  InitCache();
  return true;
}

void CTrueTypeFont::InitCache() {
  m_pixels.assign(static_cast<size_t>(m_side) * m_side, 0x00FFFFFFu);
  const int32_t across = (m_side - 4) / (m_cellWidth + 2);
  const int32_t down = (m_side - 4) / (m_cellHeight + 2);
  int32_t x = 2, y = 2;
  for (int32_t i = 0; i < across * down; ++i) {
    m_cells.push_back(Cell{-1, x, y, -1});
    x += m_cellWidth + 2;
    if (x > m_side - m_cellWidth) {
      x = 2;
      y += m_cellHeight + 2;
    }
  }
  m_cellOf.assign(m_glyphs.size(), nullptr);
  m_dirty = false;
}

const TrueTypeGlyph* CTrueTypeFont::Lookup(uint16_t character) const {
  auto it = std::lower_bound(m_glyphs.begin(), m_glyphs.end(), character,
                             [](const TrueTypeGlyph& g, uint16_t c) { return g.character < c; });
  return (it != m_glyphs.end() && it->character == character) ? &*it : nullptr;
}

int32_t CTrueTypeFont::Kerning(uint16_t left, uint16_t right) const {
  const TrueTypeGlyph* a = Lookup(left);
  const TrueTypeGlyph* b = Lookup(right);
  FT_Vector k;
  // A space on the right finds the added space, which has no pairs.
  if (!m_kerning || left >= right || right == 32 || a == nullptr || b == nullptr ||
      g_freetypeApi.FT_Get_Kerning(static_cast<FT_Face>(m_face), a->glyphIndex, b->glyphIndex, FT_KERNING_DEFAULT,
                                   &k) != 0) {
    return 0;
  }
  return TrueTypeClamp16(Font_TrueTypeCeil(k.x));
}

const TrueTypeGlyph* CTrueTypeFont::FindGlyph(uint16_t character, int32_t frame, const std::function<void()>& flush) {
  const TrueTypeGlyph* found = Lookup(character);
  if (found == nullptr || m_cells.empty()) return found;
  const size_t index = static_cast<size_t>(found - m_glyphs.data());
  TrueTypeGlyph& g = m_glyphs[index];
  if (g.x == -1 && g.y == -1) {
    m_cells.splice(m_cells.begin(), m_cells, std::prev(m_cells.end()));
    Cell& cell = m_cells.front();
    if (cell.glyph >= 0) {
      if (cell.stamp == frame && flush) flush();
      TrueTypeGlyph& old = m_glyphs[static_cast<size_t>(cell.glyph)];
      old.x = old.y = -1;
      m_cellOf[static_cast<size_t>(cell.glyph)] = nullptr;
    }
    cell.glyph = static_cast<int32_t>(index);
    m_cellOf[index] = &cell;
    RenderInto(cell, g);
  }
  if (m_cellOf[index] != nullptr) m_cellOf[index]->stamp = frame;
  return &g;
}

void CTrueTypeFont::RenderInto(Cell& cell, TrueTypeGlyph& glyph) {
  glyph.x = static_cast<int16_t>(cell.x);
  glyph.y = static_cast<int16_t>(cell.y);
  const int32_t w = std::min(m_cellWidth, m_side - cell.x);
  const int32_t h = std::min(m_cellHeight, m_side - cell.y);
  for (int32_t r = 0; r < h; ++r)
    std::fill_n(&m_pixels[static_cast<size_t>(cell.y + r) * m_side + cell.x], w, 0x00FFFFFFu);

  FT_Face face = static_cast<FT_Face>(m_face);
  if (g_freetypeApi.FT_Load_Glyph(face, glyph.glyphIndex, FT_LOAD_DEFAULT) == 0 &&
      g_freetypeApi.FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
    const FT_Bitmap& bm = face->glyph->bitmap;
    const int32_t top = Font_TrueTypeCeil(face->size->metrics.ascender - face->glyph->metrics.horiBearingY);
    // Rows and columns that would fall outside the cell are cut, so an outsized glyph from a hostile
    // face cannot write into a neighbour or past the texture.
    for (int32_t r = 0; r < static_cast<int32_t>(bm.rows); ++r) {
      const int32_t dy = top + r;
      if (dy < 0 || dy >= h) continue;
      const uint8_t* src = bm.buffer + static_cast<ptrdiff_t>(r) * bm.pitch;
      uint32_t* dst = &m_pixels[static_cast<size_t>(cell.y + dy) * m_side + cell.x];
      const int32_t cols = std::min<int32_t>(static_cast<int32_t>(bm.width), w);
      for (int32_t c = 0; c < cols; ++c) {
        int32_t v = 0;
        switch (bm.pixel_mode) {
          case FT_PIXEL_MODE_MONO: v = (src[c >> 3] >> (7 - (c & 7))) & 1; break;
          case FT_PIXEL_MODE_GRAY2: v = (src[c >> 2] >> (6 - 2 * (c & 3))) & 3; break;
          case FT_PIXEL_MODE_GRAY4: v = (src[c >> 1] >> (4 - 4 * (c & 1))) & 15; break;
          default: v = src[c]; break;
        }
        const int32_t a = Font_TrueTypeCoverage(bm.pixel_mode, v);
        if (a < 0) break;
        dst[c] = (static_cast<uint32_t>(a) << 24) | 0x00FFFFFFu;
      }
    }
  }
  const int32_t x1 = cell.x + w, y1 = cell.y + h;
  if (!m_dirty) {
    m_dirtyX0 = cell.x, m_dirtyY0 = cell.y, m_dirtyX1 = x1, m_dirtyY1 = y1;
    m_dirty = true;
  } else {
    m_dirtyX0 = std::min(m_dirtyX0, cell.x), m_dirtyY0 = std::min(m_dirtyY0, cell.y);
    m_dirtyX1 = std::max(m_dirtyX1, x1), m_dirtyY1 = std::max(m_dirtyY1, y1);
  }
}

bool CTrueTypeFont::TakeDirty(int32_t* x, int32_t* y, int32_t* w, int32_t* h) {
  if (!m_dirty) return false;
  *x = m_dirtyX0, *y = m_dirtyY0, *w = m_dirtyX1 - m_dirtyX0, *h = m_dirtyY1 - m_dirtyY0;
  m_dirty = false;
  return true;
}

void Font_FreeTypeRelease(void* library) {
  // A library handle exists only once FreeType was bound.
  if (library != nullptr) g_freetypeApi.FT_Done_FreeType(static_cast<FT_Library>(library));
}
