// The text drawing state, layout, measuring and the four ways of drawing laid-out text.
#include "runner/Text/Text_Draw.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "runner/Base/Base_UTF8.h"
#include "runner/Debug/Debug_Overlay.h"
#include "runner/Font/Font_Main.h"
#include "runner/GameData/GameData.h"
#include "runner/GameData/GameData_Format.h"
#include "runner/Graphics/Graphics_Batch.h"
#include "runner/Graphics/Graphics_Colour.h"
#include "runner/Graphics/Graphics_Device.h"
#include "runner/Graphics/Graphics_Draw.h"
#include "runner/Graphics/Graphics_Embedded.h"
#include "runner/Graphics/Graphics_Frame.h"
#include "runner/Graphics/Graphics_Quad.h"
#include "runner/Graphics/Graphics_Texture.h"
#include "runner/Sprite/Sprite_Main.h"
#include "runner/Text/Text_State.h"

// ---- The glyphs of a font and the drawing of one line of them ----

namespace {

constexpr float kAngleEpsilon = 0.001f;
constexpr float kTextDegToRad = 0.017453292f;
constexpr char16_t kSpaceCharacter = 32;

// Sums of script-sized numbers are kept in 64 bits and given back clamped to 32.
int32_t Saturate(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

uint32_t TextSwapRB(uint32_t c) { return (c & 0x00FF00u) | (c & 0xFFu) << 16 | (c >> 16 & 0xFFu); }

// Corner ids in the low bits of red and blue: TL 0/0, TR 0/1, BR 1/0, BL 1/1.
uint32_t WithCorner(uint32_t argb, int corner) {
  static constexpr uint32_t kRed[4] = {0, 0, 1, 1}, kBlue[4] = {0, 1, 0, 1};
  return (argb & ~0x00010001u) | kRed[corner] << 16 | kBlue[corner];
}

static_assert(sizeof(TextGlyph) == 14, "a glyph record's fields before its kerning count");

struct GlyphQuad {
  float x[4], y[4];  // TL, TR, BR, BL
  float u0, v0, u1, v1;
};

}  // namespace

bool CTextFont::LoadFromRecord(const uint8_t* file, size_t size, uint32_t record) {
  m_glyphs.clear();
  m_entry = nullptr;
  m_lineHeight = 0;
  const gamedata::View view(file, size);
  uint32_t entryOffset = 0, count = 0;
  if (!view.U32(record + 28, &entryOffset) || !view.F32(record + 32, &m_xscale) || !view.F32(record + 36, &m_yscale) ||
      !view.U32(record + 40, &count)) {
    return false;
  }
  if (!view.Contains(record + 44, static_cast<uint64_t>(count) * 4)) return false;
  m_entry = entryOffset != 0 ? GraphicsTexturePage_AtOffset(GameData_Container(), entryOffset) : nullptr;
  m_glyphs.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t at = 0;
    view.U32(record + 44 + 4 * static_cast<uint64_t>(i), &at);
    if (!view.Contains(at, gamedata::rec::kGlyphBytes)) return false;
    TextGlyph g;
    std::memcpy(&g, file + at, sizeof g);  // the first 14 bytes of the record, in the same order
    m_glyphs.push_back(g);
    m_lineHeight = std::max<int32_t>(m_lineHeight, g.height);
  }
  // Lookups are binary searches; a writer that broke the order must not make them miss.
  std::stable_sort(m_glyphs.begin(), m_glyphs.end(),
                   [](const TextGlyph& a, const TextGlyph& b) { return a.character < b.character; });
  return true;
}

void CTextFont::ConstructDebug(const int16_t (*rects)[4], int32_t first, int32_t last, int32_t texture) {
  m_glyphs.clear();
  m_lineHeight = 0;
  m_xscale = m_yscale = 1.0f;
  m_edge = 0.5f;
  for (int32_t c = first; c <= last; ++c) {
    const int16_t* r = rects[c - first];
    const TextGlyph g = {static_cast<uint16_t>(c), r[0], r[1], r[2], r[3], r[2], 0};
    m_glyphs.push_back(g);
    m_lineHeight = std::max<int32_t>(m_lineHeight, g.height);
  }
  m_ownEntry = TexturePageEntry{0, 0, 256, 128, 0, 0, 256, 128, 256, 128, static_cast<int16_t>(texture)};
  m_entry = texture >= 0 ? &m_ownEntry : nullptr;
}

void CTextFont::AttachTrueType(CFontCV* font) {
  m_trueType = font;
  m_glyphs.clear();
  m_edge = 0.0f;
  m_xscale = m_yscale = 1.0f;
  m_entry = nullptr;
  m_lineHeight = 0;
  if (font == nullptr || font->trueType == nullptr) return;
  m_lineHeight = font->trueType->LineHeight();
  m_glyphs.reserve(font->trueType->Glyphs().size());
  for (const TrueTypeGlyph& g : font->trueType->Glyphs())
    m_glyphs.push_back(TextGlyph{g.character, -1, -1, g.width, g.height, g.advance, g.offset});
}

void CTextFont::AttachSprite(const CFontCV* font) {
  m_trueType = nullptr;
  m_glyphs.clear();
  m_entry = nullptr;
  m_edge = 0.0f;
  m_xscale = m_yscale = 1.0f;
  m_sprite = font->sprite;
  m_lineHeight = font->lineHeight;
  const auto height = static_cast<int16_t>(std::clamp(font->lineHeight, 0, static_cast<int32_t>(INT16_MAX)));
  m_glyphs.reserve(font->spriteGlyphs.size());
  for (const SSpriteFontGlyph& g : font->spriteGlyphs)
    m_glyphs.push_back(TextGlyph{g.character, 0, 0, g.frame, height, g.advance, g.offset});
}

void CTextFont::DrawSpriteRun(float x, float y, const char16_t* text, float sx, float sy, float angle, bool colourRun,
                              const uint32_t colours[4], float alpha) const {
  CSprite* sprite = Sprite_Get(m_sprite);
  if (text == nullptr || *text == 0 || sprite == nullptr) return;
  const bool rotated = std::fabs(angle) >= kAngleEpsilon;
  const float a = rotated ? angle * kTextDegToRad : 0.0f;
  const float c = rotated ? std::cos(a) : 1.0f, n = rotated ? std::sin(a) : 0.0f;
  const float width = colourRun ? static_cast<float>(GetTextWidth(text)) : 0.0f;
  const auto fraction = [width](float at) { return width > 0.0f ? at / width : 0.0f; };
  float u = 0.0f;
  for (const char16_t* p = text; *p != 0; ++p) {
    const TextGlyph* g = FindGlyph(static_cast<uint16_t>(*p));
    if (g == nullptr) continue;
    if (*p != kSpaceCharacter) {
      TexturePageEntry* entry = sprite->Entry(g->width);
      const float gx = x + c * sx * g->offset, gy = y - n * sx * g->offset;
      if (!colourRun && sprite->kind == SPRITE_VECTOR) {
        // A vector sprite has no page frames: its glyphs go through the vector renderer, as its scaled draws do.
        Sprite_DrawIfVector(m_sprite, g->width, gx, gy, sx, sy, rotated ? angle : 0.0f, colours[0], alpha);
      } else if (entry != nullptr && !colourRun) {
        TexturePage_DrawExt(entry, static_cast<float>(sprite->originX), static_cast<float>(sprite->originY), gx, gy, sx,
                            sy, a, colours[0], alpha);
      } else if (entry != nullptr) {
        const float f0 = fraction(u), f1 = fraction(u + g->advance);
        TexturePage_DrawGeneral(
            entry, 0.0f, 0.0f, static_cast<float>(sprite->width), static_cast<float>(sprite->height), gx, gy, sx, sy, a,
            Colour_Merge(colours[0], colours[1], f0), Colour_Merge(colours[0], colours[1], f1),
            Colour_Merge(colours[3], colours[2], f1), Colour_Merge(colours[3], colours[2], f0), alpha);
      }
    }
    x += c * sx * g->advance;
    y -= n * sx * g->advance;
    u += g->advance;
  }
}

void CTextFont::SetCacheTexture(int32_t texture) {
  if (m_trueType == nullptr || texture < 0) {
    m_entry = nullptr;
    return;
  }
  const int16_t side = static_cast<int16_t>(m_trueType->trueType->Side());
  m_ownEntry = TexturePageEntry{0, 0, side, side, 0, 0, side, side, side, side, static_cast<int16_t>(texture)};
  m_entry = &m_ownEntry;
}

bool CTextFont::CachedGlyph(char16_t character, TextGlyph* out) const {
  const TextGlyph* g = FindGlyph(static_cast<uint16_t>(character));
  if (g == nullptr) return false;
  *out = *g;
  return m_trueType->CacheGlyph(
      static_cast<uint16_t>(character), Graphics_FrameNumber(), [] { GR_Batch_Flush(); }, &out->x, &out->y);
}

const TextGlyph* CTextFont::FindGlyph(uint16_t character) const {
  size_t lo = 0, hi = m_glyphs.size();
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    const uint16_t c = m_glyphs[mid].character;
    if (c == character) return &m_glyphs[mid];
    if (c < character) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return nullptr;
}

int32_t CTextFont::GetCharWidth(uint16_t character) const {
  const TextGlyph* g = FindGlyph(character);
  return g != nullptr ? g->advance : 0;
}

int32_t CTextFont::GetTextWidth(const char16_t* text) const {
  if (text == nullptr) return 0;
  int64_t sum = 0;
  for (; *text != 0; ++text) sum += GetCharWidth(static_cast<uint16_t>(*text));
  return Saturate(sum);
}

void CTextFont::DrawLine(float x, float y, const char16_t* text, uint32_t colour, float alpha) const {
  DrawLineTransformed(x, y, text, m_xscale, m_yscale, 0.0f, colour, alpha);
}

void CTextFont::DrawLineTransformed(float x, float y, const char16_t* text, float sx, float sy, float angle,
                                    uint32_t colour, float alpha) const {
  if (m_sprite >= 0) {
    const uint32_t colours[4] = {colour, colour, colour, colour};
    return DrawSpriteRun(x, y, text, sx, sy, angle, false, colours, alpha);
  }
  if (text == nullptr || *text == 0 || m_entry == nullptr) return;
  const int32_t id = m_entry->texture;
  DeviceTexture* texture = Texture_GetDeviceTexture(id);
  if (texture == nullptr) return;
  float tw = 1.0f, th = 1.0f;
  GraphicsTexture_GetTexelSize(id, &tw, &th);
  uint32_t argb[4];
  argb[0] = argb[1] = argb[2] = argb[3] = GraphicsDraw_AlphaByte(alpha) << 24 | TextSwapRB(colour & 0xFFFFFFu);
  if (Graphics_GetCornerIds()) {
    for (int k = 0; k < 4; ++k) argb[k] = WithCorner(argb[k], k);
  }
  const float z = Graphics_GetDrawDepth();
  const bool rotated = std::fabs(angle) >= kAngleEpsilon;
  const float a = angle * kTextDegToRad;
  const float c = rotated ? std::cos(a) : 1.0f, n = rotated ? std::sin(a) : 0.0f;
  const float s = m_edge;
  const float ex = static_cast<float>(m_entry->sourceX), ey = static_cast<float>(m_entry->sourceY);

  // One reservation per run of glyphs that the batch can hold.
  const char16_t* p = text;
  while (*p != 0) {
    uint32_t count = 0;
    TextGlyph cached{};
    if (m_trueType != nullptr) {
      // Rendering a glyph may flush the batch, so a cached glyph is placed before its vertices are taken.
      while (*p != 0 && !CachedGlyph(*p, &cached)) ++p;
      if (*p == 0) return;
      count = 1;
    } else {
      for (const char16_t* q = p; *q != 0 && count < GR_Batch_MaxVertices() / 6; ++q) {
        if (FindGlyph(static_cast<uint16_t>(*q)) != nullptr) ++count;
      }
    }
    if (count == 0) return;
    auto* v = static_cast<SVertexPosColourUV*>(GR_Batch_Reserve(pr_trianglelist, texture, 24, count * 6));
    if (v == nullptr) return;
    for (uint32_t written = 0; *p != 0 && written < count; ++p) {
      const TextGlyph* g = m_trueType != nullptr ? &cached : FindGlyph(static_cast<uint16_t>(*p));
      if (g == nullptr) continue;
      GlyphQuad q;
      const float w = g->width, h = g->height;
      if (!rotated) {
        const float left = x + g->offset * sx, right = left + w * sx;
        const float top = y, bottom = y + h * sy;
        q.x[0] = q.x[3] = left - s;
        q.x[1] = q.x[2] = right + s;
        q.y[0] = q.y[1] = top - s;
        q.y[2] = q.y[3] = bottom + s;
        x += g->advance * sx;
      } else {
        // The glyph's edges along the rotated axes, widened by the edge offset along the same axes.
        const float ox = x + c * sx * g->offset, oy = y - n * sx * g->offset;
        const float txv = c * sx * w, tyv = -n * sx * w, lxv = n * sy * h, lyv = c * sy * h;
        const float ux = c * s, uy = -n * s, vx = n * s, vy = c * s;
        q.x[0] = ox - ux - vx, q.y[0] = oy - uy - vy;
        q.x[1] = ox + txv + ux - vx, q.y[1] = oy + tyv + uy - vy;
        q.x[2] = ox + txv + lxv + ux + vx, q.y[2] = oy + tyv + lyv + uy + vy;
        q.x[3] = ox + lxv - ux + vx, q.y[3] = oy + lyv - uy + vy;
        x += c * sx * g->advance;
        y -= n * sx * g->advance;
      }
      q.u0 = (ex + g->x - s) * tw, q.u1 = (ex + g->x + w + s) * tw;
      q.v0 = (ey + g->y - s) * th, q.v1 = (ey + g->y + h + s) * th;
      const float us[4] = {q.u0, q.u1, q.u1, q.u0}, vs[4] = {q.v0, q.v0, q.v1, q.v1};
      static constexpr int kOrder[6] = {0, 1, 2, 2, 3, 0};
      for (int k : kOrder) *v++ = SVertexPosColourUV{q.x[k], q.y[k], z, argb[k], us[k], vs[k]};
      ++written;
    }
  }
}

void CTextFont::DrawColourRun(float x, float y, const char16_t* text, float sx, float sy, float angle, bool transformed,
                              uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha) const {
  if (m_sprite >= 0) {
    const uint32_t colours[4] = {c1, c2, c3, c4};
    return DrawSpriteRun(x, y, text, sx, sy, transformed ? angle : 0.0f, true, colours, alpha);
  }
  if (text == nullptr || *text == 0 || m_entry == nullptr) return;
  const float width = static_cast<float>(GetTextWidth(text));
  // A line of zero-width glyphs takes the first colours rather than dividing by zero.
  const auto fraction = [width](float at) { return width > 0.0f ? at / width : 0.0f; };
  const float a = transformed ? angle * kTextDegToRad : 0.0f;
  const float c = std::cos(a), n = std::sin(a);
  float u = 0.0f;
  for (const char16_t* p = text; *p != 0; ++p) {
    TextGlyph cached{};
    const TextGlyph* g = FindGlyph(static_cast<uint16_t>(*p));
    if (g != nullptr && m_trueType != nullptr) g = CachedGlyph(*p, &cached) ? &cached : nullptr;
    if (g == nullptr) continue;
    const float adv = g->advance;
    const float f0 = fraction(u), f1 = fraction(u + adv);
    const uint32_t tl = Colour_Merge(c1, c2, f0), tr = Colour_Merge(c1, c2, f1);
    const uint32_t br = Colour_Merge(c4, c3, f1), bl = Colour_Merge(c4, c3, f0);
    const float gx = x + c * sx * g->offset, gy = y - n * sx * g->offset;
    TexturePage_DrawGeneral(m_entry, static_cast<float>(g->x + m_entry->targetX),
                            static_cast<float>(g->y + m_entry->targetY), g->width, g->height, gx, gy, sx, sy, a, tl, tr,
                            br, bl, alpha);
    x += c * sx * adv;
    y -= n * sx * adv;
    u += adv;
  }
}

void CTextFont::DrawLineColour(float x, float y, const char16_t* text, uint32_t c1, uint32_t c2, uint32_t c3,
                               uint32_t c4, float alpha) const {
  DrawColourRun(x, y, text, m_xscale, m_yscale, 0.0f, false, c1, c2, c3, c4, alpha);
}

void CTextFont::DrawLineTransformedColour(float x, float y, const char16_t* text, float xscale, float yscale,
                                          float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                                          float alpha) const {
  DrawColourRun(x, y, text, xscale, yscale, angle, true, c1, c2, c3, c4, alpha);
}

// ---- Text state, layout and measuring ----

namespace {

constexpr char16_t kCR = 13, kLF = 10, kSpace = 32;
constexpr int32_t kNoWrapWidth = 10000000;
constexpr uint32_t kTextMarkerColour = 0xFFFF00;

// The glyph rectangles of the built-in font, as the built-in glyph sheet lays them out.
void InitDebugGlyphs() {
  STextState& st = Text_State();
  for (int32_t c = kDebugFontFirst; c <= kDebugFontLast; ++c) {
    int32_t r[4] = {0, 0, 0, 0};
    Graphics_EmbeddedGlyphRect(c, &r[0], &r[1], &r[2], &r[3]);
    for (int k = 0; k < 4; ++k) st.debugGlyphs[c - kDebugFontFirst][k] = static_cast<int16_t>(r[k]);
  }
}

const CTextFont& DefaultFont() {
  STextState& st = Text_State();
  // Measuring can come before the device exists: the sheet is then made at the first need after it.
  const bool makeSheet = st.debugTexture < 0 && !st.sheetTried && Graphics_GetDevice() != nullptr;
  if (st.debugFont == nullptr || makeSheet) {
    if (st.debugFont == nullptr) st.debugFont = std::make_unique<CTextFont>();
    InitDebugGlyphs();
    if (makeSheet) {
      st.sheetTried = true;
      DeviceTexture* sheet = GR_CreateEmbeddedTexture(kEmbeddedGlyphSheet);
      if (sheet != nullptr) st.debugTexture = GraphicsTexture_CreateFromDeviceSized(sheet, 256, 128);
    }
    st.debugFont->ConstructDebug(st.debugGlyphs, kDebugFontFirst, kDebugFontLast, st.debugTexture);
  }
  return *st.debugFont;
}

// The view of a game font, read from its record on first use.
const CTextFont* GameFont(int32_t index) {
  CFontCV* font = Font_Get(index);
  if (font == nullptr) return nullptr;
  std::vector<FontView>& views = Text_State().views;
  if (static_cast<size_t>(index) >= views.size()) views.resize(static_cast<size_t>(index) + 1);
  FontView& v = views[static_cast<size_t>(index)];
  if (font->record == 0) {
    // A font made at run time: rebuilt when the slot holds another font or its face was replaced.
    if (v.font == nullptr || v.source != font || v.generation != font->generation) {
      v.font = std::make_unique<CTextFont>();
      v.source = font;
      v.file = nullptr;
      v.record = 0;
      v.generation = font->generation;
      if (font->sprite >= 0) {
        v.font->AttachSprite(font);
      } else {
        v.font->AttachTrueType(font);
      }
    }
    if (font->sprite < 0) v.font->SetCacheTexture(font->CacheTexture());
    return v.font.get();
  }
  const uint8_t* file = GameData_Container();
  if (file == nullptr) return nullptr;
  if (v.font == nullptr || v.source != font || v.file != file || v.record != font->record) {
    v.font = std::make_unique<CTextFont>();
    v.source = font;
    v.file = file;
    v.record = font->record;
    if (!v.font->LoadFromRecord(file, GameData_Size(), font->record)) v.font = std::make_unique<CTextFont>();
  }
  return v.font.get();
}

// Layout without wrapping: lines end at carriage returns and line feeds, a CR LF or LF CR pair counting
// as one break whose second character starts the next line.
void CutLines(TextLines* list, int32_t n) {
  char16_t* t = list->buffer.data();
  int32_t s = 0, i = 0;
  char16_t previous = n > 0 ? t[0] : 0;
  while (s < n) {
    const int32_t from = i;
    while (i < n && t[i] != kCR && t[i] != kLF) ++i;
    if (i == from && i < n && ((previous == kLF && t[i] == kCR) || (previous == kCR && t[i] == kLF))) {
      ++i;
      continue;
    }
    previous = t[i];
    t[i] = 0;
    list->lines.push_back(t + s);
    s = i + 1;
    i = s;
  }
}

// Layout with wrapping at w: breaks fall at spaces where they can, a word wider than w stays whole, and
// when not even one character fits the rest of the text is dropped.
void WrapLines(const CTextFont& font, TextLines* list, int32_t n, int32_t w) {
  char16_t* t = list->buffer.data();
  int32_t s = 0, i = 0;
  while (s < n) {
    int64_t sum = 0;
    while (i < n && t[i] == kSpace) ++i;
    if (i < n) {
      while (i < n && sum < w && t[i] != kCR) {
        sum += font.GetCharWidth(static_cast<uint16_t>(t[i]));
        ++i;
      }
    }
    if (sum > w) --i;
    if (t[i] == kCR) {
      t[i] = 0;
      list->lines.push_back(t + s);
    } else if (i == s) {
      return;
    } else {
      bool atSpace = true;
      if (i != n && t[i] != kSpace) {
        while (i > s && t[i] != kSpace) --i;
        if (i == s) {
          atSpace = false;
          while (t[i] != kSpace && t[i] != 0) ++i;
          if (i > s) {
            t[i] = 0;
            list->lines.push_back(t + s);
          }
        }
      }
      if (atSpace) {
        while (i > s && t[i - 1] == kSpace) --i;
        if (i > s) {
          t[i] = 0;
          list->lines.push_back(t + s);
        }
      }
    }
    s = i + 1;
    i = s;
  }
}

}  // namespace

void Text_ConvertLineBreaks(const char* text, std::vector<char16_t>* out) {
  out->clear();
  if (text == nullptr) return;
  const char* cursor = text;
  char16_t previous = 0;
  while (*cursor != 0) {
    const auto c = static_cast<char16_t>(UTF8_Decode(&cursor));
    if (c == u'#') {
      if (previous == u'\\') {
        out->back() = u'#';
      } else {
        out->push_back(kCR);
      }
    } else {
      out->push_back(c);
    }
    previous = c;
  }
}

void Text_LayoutWith(const CTextFont& font, const char* text, int32_t width, TextLines* list) {
  list->lines.clear();
  list->buffer.clear();
  if (text == nullptr) return;
  Text_ConvertLineBreaks(text, &list->buffer);
  const auto n = static_cast<int32_t>(list->buffer.size());
  list->buffer.push_back(0);
  if (width < 0) width = kNoWrapWidth;
  if (width == kNoWrapWidth) {
    CutLines(list, n);
  } else {
    WrapLines(font, list, n, width);
  }
}

void Text_SetFont(int32_t index) {
  if (Font_Exists(index)) {
    Text_State().font = index;
    return;
  }
  DefaultFont();
  Text_State().font = -1;
}
int32_t Text_GetFont() { return Text_State().font; }

void Text_SetHAlign(int32_t value) { Text_State().halign = value >= 0 && value <= 2 ? value : 0; }
void Text_SetVAlign(int32_t value) { Text_State().valign = value >= 0 && value <= 2 ? value : 0; }
int32_t Text_GetHAlign() { return Text_State().halign; }
int32_t Text_GetVAlign() { return Text_State().valign; }

void Text_Reset() {
  Text_ResetState();
  Draw_SetColour(0);
  Draw_SetAlpha(1.0f);
}

const CTextFont& Text_ChooseFont() {
  const int32_t index = Text_State().font;
  if (index >= 0) {
    const CTextFont* font = GameFont(index);
    if (font != nullptr) return *font;
  }
  return DefaultFont();
}

void Text_Layout(const char* text, int32_t width, TextLines* list) {
  Text_LayoutWith(Text_ChooseFont(), text, width, list);
}

int32_t Text_GetWidth(const char* text, int32_t, int32_t width) {
  const CTextFont& font = Text_ChooseFont();
  TextLines list;
  Text_LayoutWith(font, text, width, &list);
  int32_t widest = 0;
  for (const char16_t* line : list.lines) widest = std::max(widest, font.GetTextWidth(line));
  return widest;
}

int32_t Text_GetHeight(const char* text, int32_t separation, int32_t width) {
  const CTextFont& font = Text_ChooseFont();
  TextLines list;
  Text_LayoutWith(font, text, width, &list);
  if (list.Count() == 0) return 0;
  const int32_t lineHeight = font.GetLineHeight();
  if (separation < 0) separation = lineHeight;
  return Saturate(lineHeight + static_cast<int64_t>(separation) * (list.Count() - 1));
}

namespace {

// The x offset of a line of the given width under the horizontal alignment.
int32_t LineOffset(int32_t lineWidth) {
  switch (Text_GetHAlign()) {
    case 1: return -(lineWidth / 2);
    case 2: return -lineWidth;
    default: return 0;
  }
}

template <typename DrawFn>
void DrawLines(float x, float y, const char* text, int32_t sep, int32_t width, DrawFn draw) {
  const CTextFont& font = Text_ChooseFont();
  TextLines list;
  Text_LayoutWith(font, text, width, &list);
  if (sep < 0) sep = font.GetLineHeight();
  const int32_t count = list.Count();
  const int64_t block = static_cast<int64_t>(sep) * count;  // a script's separation can be any int
  if (Text_GetVAlign() == 1) y -= static_cast<float>(block / 2);
  if (Text_GetVAlign() == 2) y -= static_cast<float>(block);
  for (const char16_t* line : list.lines) {
    if (*line != 0) draw(font, x + static_cast<float>(LineOffset(font.GetTextWidth(line))), y, line);
    y += static_cast<float>(sep);
  }
}

template <typename DrawFn>
void DrawLinesTransformed(float x, float y, const char* text, int32_t sep, int32_t width, float xscale, float yscale,
                          float angle, DrawFn draw) {
  const CTextFont& font = Text_ChooseFont();
  TextLines list;
  Text_LayoutWith(font, text, width, &list);
  if (sep < 0) sep = font.GetLineHeight();
  const float radians = angle * 3.1415927f / 180.0f;
  const float s = std::sin(radians), c = std::cos(radians);
  const float dx = s * yscale * static_cast<float>(sep), dy = c * yscale * static_cast<float>(sep);
  const auto count = static_cast<float>(list.Count());
  if (Text_GetVAlign() == 1) {
    x -= count * dx * 0.5f;
    y -= count * dy * 0.5f;
  } else if (Text_GetVAlign() == 2) {
    x -= count * dx;
    y -= count * dy;
  }
  for (const char16_t* line : list.lines) {
    if (*line != 0) {
      const auto w = static_cast<float>(font.GetTextWidth(line));
      float o = 0.0f;
      if (Text_GetHAlign() == 1) o = -(w * xscale * 0.5f);
      if (Text_GetHAlign() == 2) o = -(w * xscale);
      draw(font, x + o * c, y - o * s, line);
    }
    x += dx;
    y += dy;
  }
}

}  // namespace

void Text_Draw(float x, float y, const char* text, int32_t separation, int32_t width) {
  const DebugOverlayMarker marker(kTextMarkerColour, "Text");
  const uint32_t colour = Draw_GetColour() & 0xFFFFFFu;
  const float alpha = Draw_GetAlpha();
  DrawLines(x, y, text, separation, width, [&](const CTextFont& font, float lx, float ly, const char16_t* line) {
    font.DrawLine(lx, ly, line, colour, alpha);
  });
}

void Text_DrawTransformed(float x, float y, const char* text, int32_t separation, int32_t width, float xscale,
                          float yscale, float angle) {
  const DebugOverlayMarker marker(kTextMarkerColour, "Text");
  const uint32_t colour = Draw_GetColour() & 0xFFFFFFu;
  const float alpha = Draw_GetAlpha();
  DrawLinesTransformed(x, y, text, separation, width, xscale, yscale, angle,
                       [&](const CTextFont& font, float lx, float ly, const char16_t* line) {
                         font.DrawLineTransformed(lx, ly, line, xscale, yscale, angle, colour, alpha);
                       });
}

void Text_DrawColour(float x, float y, const char* text, int32_t separation, int32_t width, uint32_t c1, uint32_t c2,
                     uint32_t c3, uint32_t c4, float alpha) {
  DrawLines(x, y, text, separation, width, [&](const CTextFont& font, float lx, float ly, const char16_t* line) {
    font.DrawLineColour(lx, ly, line, c1, c2, c3, c4, alpha);
  });
}

void Text_DrawTransformedColour(float x, float y, const char* text, int32_t separation, int32_t width, float xscale,
                                float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                                float alpha) {
  DrawLinesTransformed(x, y, text, separation, width, xscale, yscale, angle,
                       [&](const CTextFont& font, float lx, float ly, const char16_t* line) {
                         font.DrawLineTransformedColour(lx, ly, line, xscale, yscale, angle, c1, c2, c3, c4, alpha);
                       });
}
