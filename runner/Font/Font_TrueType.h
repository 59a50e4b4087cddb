// Fonts from TrueType files: every character of the face's Unicode map gets its metrics at load (its
// kerning is asked of the face when two characters meet), but a glyph is rasterised only when first looked up, into one cell of a square cache whose pixels
// (white, alpha = coverage) live here; the owner uploads the rectangles this marks dirty. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <vector>

struct TrueTypeGlyph {
  uint16_t character = 0;
  int16_t x = -1, y = -1;  // top-left on the cache texture; -1, -1 while not cached
  int16_t width = 0, height = 0;
  int16_t advance = 0;
  int16_t offset = 0;
  uint32_t glyphIndex = 0;  // the face's own index, 0 for the added space
};

// Lets go of the FreeType library handle a font load made (null: none was made).
void Font_FreeTypeRelease(void* library);

// 26.6 fixed point to whole pixels, rounding up.
inline int32_t Font_TrueTypeCeil(long v) { return static_cast<int32_t>((v + 63) >> 6); }

class CTrueTypeFont {
 public:
  CTrueTypeFont() = default;
  ~CTrueTypeFont();
  CTrueTypeFont(const CTrueTypeFont&) = delete;
  CTrueTypeFont& operator=(const CTrueTypeFont&) = delete;

  // Opens the face from the file's bytes (kept alive here) at a pixel size and builds the glyph table
  // and the cache. False with the console line in *error when FreeType refuses, or when not one cache
  // cell fits the largest texture. `name` is the file's name for the line of a face that does not open.
  bool Load(std::vector<uint8_t> file, int32_t size, std::string* error, const char* name = "");
  // The face (an FT_Face) for comparisons in tests; null before a load.
  void* Face() const { return m_face; }

  // The glyph for a character, rendered into the cache first when it is not there; its cell is stamped
  // with the frame. Reusing a cell already drawn from this frame calls flush first, so quads queued with
  // the old pixels are drawn before they change. Null when the face has no such character.
  const TrueTypeGlyph* FindGlyph(uint16_t character, int32_t frame, const std::function<void()>& flush);
  // The glyph without rendering it.
  const TrueTypeGlyph* Lookup(uint16_t character) const;
  // The pixels the face's kerning moves `right` by when it follows `left`, as its table gives it for the
  // two glyphs. A glyph holds pairs only with the characters before it in the map's (rising) order, so
  // this is 0 unless `left` comes first; 0 too without kerning, for the added space, or when either
  // character is missing.
  int32_t Kerning(uint16_t left, uint16_t right) const;

  const std::vector<TrueTypeGlyph>& Glyphs() const { return m_glyphs; }
  int32_t LineHeight() const { return m_lineHeight; }
  int32_t Side() const { return m_side; }
  int32_t CellWidth() const { return m_cellWidth; }
  int32_t CellHeight() const { return m_cellHeight; }
  int32_t CellCount() const { return static_cast<int32_t>(m_cells.size()); }
  // side x side pixels, 0xAARRGGBB with RGB white.
  const std::vector<uint32_t>& Pixels() const { return m_pixels; }
  // The union of cell rectangles written since the last call (x, y, w, h); false when none.
  bool TakeDirty(int32_t* x, int32_t* y, int32_t* w, int32_t* h);

 private:
  struct Cell {
    int32_t glyph = -1;  // index into m_glyphs, -1 = free
    int32_t x = 0, y = 0;
    int32_t stamp = -1;
  };
  void InitCache();
  void RenderInto(Cell& cell, TrueTypeGlyph& glyph);

  std::vector<uint8_t> m_file;
  void* m_face = nullptr;               // FT_Face
  std::vector<TrueTypeGlyph> m_glyphs;  // sorted by character
  std::vector<Cell*> m_cellOf;          // by glyph
  std::list<Cell> m_cells;              // most recently filled first
  std::vector<uint32_t> m_pixels;
  int32_t m_lineHeight = 0, m_ascender = 0, m_maxAdvance = 0;
  int32_t m_side = 0, m_cellWidth = 0, m_cellHeight = 0;
  int32_t m_dirtyX0 = 0, m_dirtyY0 = 0, m_dirtyX1 = 0, m_dirtyY1 = 0;
  bool m_dirty = false;
  bool m_kerning = false;
};
