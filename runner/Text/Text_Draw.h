// Text drawing: the current font and alignments, laying a string out into lines (line breaks, "#" and
// wrapping at a width), measuring, and drawing the lines plain, transformed, coloured or both. A font's
// glyphs are read in place from its FONT record; the built-in "debug" font stands in when no font is set
// or the set one is gone.
#pragma once

#include <cstdint>
#include <vector>

#include "runner/Graphics/Graphics_Texture.h"

// One glyph: its rectangle relative to the font's page entry, pen advance and x offset.
struct TextGlyph {
  uint16_t character;
  int16_t x, y, width, height;
  int16_t advance;
  int16_t offset;
};

// A font as text drawing uses it: glyphs sorted by character, where they lie, and the font's scales.
class CFontCV;

class CTextFont {
 public:
  // The glyphs of a FONT record in the loaded game data; false (font left empty) for a bad record.
  bool LoadFromRecord(const uint8_t* file, size_t size, uint32_t record);
  // The built-in font: one glyph per character first..last from rects (x, y, width, height each),
  // advance = width, on a 256 x 128 texture id.
  void ConstructDebug(const int16_t (*rects)[4], int32_t first, int32_t last, int32_t texture);

  const TextGlyph* FindGlyph(uint16_t character) const;
  int32_t GetCharWidth(uint16_t character) const;
  int32_t GetTextWidth(const char16_t* text) const;
  int32_t GetLineHeight() const { return m_lineHeight; }
  size_t GlyphCount() const { return m_glyphs.size(); }
  const TexturePageEntry* Entry() const { return m_entry; }
  // A view of a TrueType font: its glyph metrics, drawn from its cache texture (texture id or -1).
  void AttachTrueType(CFontCV* font);
  void SetCacheTexture(int32_t texture);
  // A view of a sprite font: each glyph's width field names the frame that draws it.
  void AttachSprite(const CFontCV* font);

  // Colours are 0xBBGGRR, alpha 0..1, (x, y) the pen at the line's top-left.
  void DrawLine(float x, float y, const char16_t* text, uint32_t colour, float alpha) const;
  void DrawLineTransformed(float x, float y, const char16_t* text, float xscale, float yscale, float angle,
                           uint32_t colour, float alpha) const;
  // Corner colours top-left, top-right, bottom-right, bottom-left of the whole line.
  void DrawLineColour(float x, float y, const char16_t* text, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                      float alpha) const;
  void DrawLineTransformedColour(float x, float y, const char16_t* text, float xscale, float yscale, float angle,
                                 uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha) const;

 private:
  void DrawColourRun(float x, float y, const char16_t* text, float xscale, float yscale, float angle, bool transformed,
                     uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha) const;

  // A sprite font's line: each glyph but a space draws its frame; the pen moves by the advances.
  void DrawSpriteRun(float x, float y, const char16_t* text, float xscale, float yscale, float angle, bool colourRun,
                     const uint32_t colours[4], float alpha) const;

  // For a TrueType font: the glyph with its current place on the cache texture, rendered first.
  bool CachedGlyph(char16_t character, TextGlyph* out) const;

  std::vector<TextGlyph> m_glyphs;
  CFontCV* m_trueType = nullptr;
  int32_t m_sprite = -1;  // a sprite font's sprite
  TexturePageEntry* m_entry = nullptr;
  TexturePageEntry m_ownEntry{};  // the debug font's whole-sheet entry
  float m_xscale = 1.0f;
  float m_yscale = 1.0f;
  float m_edge = 0.5f;
  int32_t m_lineHeight = 0;
};

// The lines of a laid-out text: pointers into one buffer of 16-bit characters, cut by writing 0 at each
// break.
struct TextLines {
  std::vector<char16_t> buffer;
  std::vector<const char16_t*> lines;
  int32_t Count() const { return static_cast<int32_t>(lines.size()); }
};

// Decodes UTF-8 into 16-bit units and turns every "#" into a carriage return, "\#" into "#".
void Text_ConvertLineBreaks(const char* text, std::vector<char16_t>* out);

void Text_SetFont(int32_t index);
void Text_SetHAlign(int32_t value);
void Text_SetVAlign(int32_t value);
// At shut-down: drops the default font and the font views, alignments and font back to their start.
void Text_Reset();

inline constexpr int32_t kDebugFontFirst = 32;
inline constexpr int32_t kDebugFontLast = 136;

int32_t Text_GetWidth(const char* text, int32_t separation, int32_t width);
int32_t Text_GetHeight(const char* text, int32_t separation, int32_t width);
void Text_Draw(float x, float y, const char* text, int32_t separation, int32_t width);
void Text_DrawTransformed(float x, float y, const char* text, int32_t separation, int32_t width, float xscale,
                          float yscale, float angle);
void Text_DrawColour(float x, float y, const char* text, int32_t separation, int32_t width, uint32_t c1, uint32_t c2,
                     uint32_t c3, uint32_t c4, float alpha);
void Text_DrawTransformedColour(float x, float y, const char* text, int32_t separation, int32_t width, float xscale,
                                float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                                float alpha);
