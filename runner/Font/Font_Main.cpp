#include "runner/Font/Font_Main.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "runner/Base/Base_UTF8.h"
#include "runner/Core/Core_Console.h"
#include "runner/File/File_IO.h"
#include "runner/Font/Font_State.h"
#include "runner/Graphics/Graphics_Device.h"
#include "runner/Graphics/Graphics_Texture.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/Sprite/Sprite_Main.h"

// Defined below, used before.
int32_t Font_Count();
uint16_t Font_GetCharacterCode(int32_t n);

namespace {
// Larger files are refused unread: no font comes near it.
constexpr size_t kFontFileLimit = 64u << 20;

int16_t Clamp16(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); }

std::u16string DecodeCharacters(const char* text) {
  std::u16string out;
  if (text == nullptr) return out;
  const char* p = text;
  while (*p != 0) out.push_back(static_cast<char16_t>(UTF8_Decode(&p)));
  return out;
}

// Characters first, first + 1, ... one per frame, through the character table when `mapped`.
std::u16string Consecutive(int32_t first, int32_t count, bool mapped) {
  std::u16string out;
  for (int64_t n = first; n < static_cast<int64_t>(first) + count; ++n) {
    // The table has 256 entries: a number past it (or a game without one) stands for itself.
    const uint16_t code = mapped && n >= 0 && n < 256 && Font_State().characterTable != nullptr
                              ? Font_GetCharacterCode(static_cast<int32_t>(n))
                              : static_cast<uint16_t>(n);
    out.push_back(static_cast<char16_t>(code));
  }
  return out;
}

// One character per frame, but never more than there are 16-bit characters: a skeleton sprite reports
// 2147483647 frames.
int32_t SpriteFrames(int32_t sprite) {
  const CSprite* s = Sprite_Get(sprite);
  return s != nullptr ? std::clamp(s->frames, 0, 65536) : 0;
}

int32_t AddSpriteFont(int32_t sprite, const std::u16string& characters, bool proportional, int32_t separation) {
  if (!Sprite_Exists(sprite)) return -1;
  auto* font = new CFontCV();
  font->ConstructFromSprite(sprite, characters.data(), characters.size(), proportional, separation);
  const std::string name = "__newfont" + std::to_string(Font_Count());
  return Font_State().fonts.Add(font, name.c_str());
}

bool ReplaceSpriteFont(int32_t index, int32_t sprite, const std::u16string& characters, bool proportional,
                       int32_t separation) {
  CFontCV* font = Font_Get(index);
  if (font == nullptr || !Sprite_Exists(sprite)) return false;
  font->ConstructFromSprite(sprite, characters.data(), characters.size(), proportional, separation);
  return true;
}
}  // namespace

CFontCV::~CFontCV() { FreeTexture(); }

void CFontCV::ConstructFromFile(const char* file, int32_t fontSize, bool isBold, bool isItalic, int32_t firstChar,
                                int32_t lastChar) {
  FreeTexture();
  trueType.reset();
  ++generation;
  coverageMap.clear();
  textureWidth = textureHeight = 0;
  sprite = -1;
  spriteGlyphs.clear();
  lineHeight = 0;
  record = 0;
  ownFaceName = file != nullptr ? file : "";
  faceName = ownFaceName.c_str();
  size = fontSize;
  bold = isBold;
  italic = isItalic;
  first = firstChar > 0 ? firstChar : 0;
  last = lastChar < 255 ? lastChar : 255;
  size_t length = 0;
  uint8_t* bytes = file != nullptr ? File_ReadWhole(file, kFontFileLimit, &length) : nullptr;
  if (bytes == nullptr) {
    DebugConsole.Output("FreeType :: unable to find font file %s\n", BaseUTF8_Shown(ownFaceName).c_str());
    UpdateTexture();
    return;
  }
  std::vector<uint8_t> data(bytes, bytes + length);
  MEM_FREE(bytes);
  auto font = std::make_unique<CTrueTypeFont>();
  std::string error;
  if (!font->Load(std::move(data), fontSize, &error, ownFaceName.c_str())) {
    DebugConsole.Output("%s", error.c_str());
    UpdateTexture();
    return;
  }
  trueType = std::move(font);
  textureWidth = textureHeight = trueType->Side();
}

void CFontCV::ConstructFromSprite(int32_t spriteIndex, const char16_t* characters, size_t count, bool proportional,
                                  int32_t separation) {
  FreeTexture();
  trueType.reset();
  ++generation;
  coverageMap.clear();
  textureWidth = textureHeight = 0;
  record = 0;
  ownFaceName.clear();
  faceName = nullptr;
  size = 12;
  bold = italic = false;
  first = 32;
  last = 128;
  spriteGlyphs.clear();
  lineHeight = 0;
  sprite = spriteIndex;
  CSprite* s = Sprite_Get(spriteIndex);
  if (s == nullptr) return;
  const size_t used = std::min(count, static_cast<size_t>(std::max(s->frames, 0)));
  bool hasSpace = false;
  int32_t widest = -999;
  for (size_t i = 0; i < used; ++i) {
    const auto frame = static_cast<int32_t>(i);
    int64_t left = 0, right = s->width;
    if (proportional) {
      // A frame's entry gives its extent, packed or own (an own entry spans its whole bitmap).
      if (!s->entries.empty() || !s->ownEntries.empty()) {
        const TexturePageEntry* e = s->Entry(frame);
        if (e != nullptr) left = e->targetX, right = left + e->targetWidth;
      } else {
        const Bitmap32_Rect b = s->GetFrameBounds(frame);
        left = b.left, right = b.right;
      }
    }
    const SSpriteFontGlyph g{static_cast<uint16_t>(characters[i]), Clamp16(frame), Clamp16(separation + right - left),
                             Clamp16(-left)};
    if (g.character == u' ') {
      hasSpace = true;
    } else {
      widest = std::max<int32_t>(widest, g.advance);
    }
    spriteGlyphs.push_back(g);
  }
  if (!hasSpace) {
    spriteGlyphs.push_back(SSpriteFontGlyph{u' ', Clamp16(static_cast<int64_t>(used)), Clamp16(widest), 0});
  }
  std::stable_sort(spriteGlyphs.begin(), spriteGlyphs.end(),
                   [](const SSpriteFontGlyph& a, const SSpriteFontGlyph& b) { return a.character < b.character; });
  lineHeight = s->height;
  // The range starts at the smallest character given; an added space does not count.
  first = u' ';
  for (size_t i = 0; i < used; ++i) first = i == 0 ? characters[0] : std::min<int32_t>(first, characters[i]);
  last = first + static_cast<int32_t>(spriteGlyphs.size());
}

void CFontCV::FreeTexture() {
  if (texture >= 0) Texture_Free(texture);
  texture = -1;
}

void CFontCV::UpdateTexture() {
  FreeTexture();
  if (trueType != nullptr) return;  // the cache remakes its texture at the next draw
  // Game-data fonts carry a face name but no coverage map: there is nothing to build from.
  if (sprite >= 0 || faceName == nullptr || *faceName == 0 || coverageMap.empty()) return;
  if (coverageMap.size() != static_cast<size_t>(textureWidth) * static_cast<size_t>(textureHeight)) return;
  texture = Texture_CreateFromAlpha8(textureWidth, textureHeight, coverageMap.data());
}

int32_t CFontCV::CacheTexture() {
  if (trueType == nullptr) return -1;
  if (texture < 0 || Texture_GetDeviceTexture(texture) == nullptr) {
    FreeTexture();
    if (Graphics_GetDevice() == nullptr) return -1;
    const int32_t side = trueType->Side();
    texture = Texture_CreateFromPixels(side, side, trueType->Pixels().data(), side * side * 4);
    int32_t x, y, w, h;
    trueType->TakeDirty(&x, &y, &w, &h);  // the whole image went up with it
  }
  return texture;
}

bool CFontCV::CacheGlyph(uint16_t character, int32_t frame, const std::function<void()>& flush, int16_t* x,
                         int16_t* y) {
  if (trueType == nullptr) return false;
  const TrueTypeGlyph* g = trueType->FindGlyph(character, frame, flush);
  if (g == nullptr) return false;
  *x = g->x;
  *y = g->y;
  int32_t rx, ry, rw, rh;
  DeviceTexture* t = texture >= 0 ? Texture_GetDeviceTexture(texture) : nullptr;
  if (trueType->TakeDirty(&rx, &ry, &rw, &rh) && t != nullptr && t->pixels != nullptr) {
    const int32_t side = trueType->Side();
    const int32_t dw = static_cast<int32_t>(Graphics_DeviceTextureWidth(t));
    const uint32_t* src = trueType->Pixels().data();
    for (int32_t r = ry; r < ry + rh && r < side; ++r)
      std::memcpy(t->pixels + (static_cast<size_t>(r) * dw + rx) * 4, src + static_cast<size_t>(r) * side + rx,
                  static_cast<size_t>(rw) * 4);
    GR_D3D_UpdateTextureRect(t, rx, ry, rw, rh);
  }
  return true;
}

bool CFontCV::LoadFromChunk(const gamedata::View& file, uint32_t recordOffset, int32_t) {
  uint32_t nameOffset = 0;
  if (!file.U32(recordOffset, &nameOffset) || !file.Name(nameOffset, &name)) return false;
  record = recordOffset;
  uint32_t w[6];
  for (int i = 0; i < 6; ++i) {
    if (!file.U32(recordOffset + 4ull + 4ull * static_cast<uint64_t>(i), &w[i])) return false;
  }
  if (w[0] != 0 && !file.String(w[0], &faceName)) faceName = nullptr;
  size = static_cast<int32_t>(w[1]);
  bold = w[2] != 0;
  italic = w[3] != 0;
  first = static_cast<int32_t>(w[4] & 0xFFFF);
  last = static_cast<int32_t>(w[5]);
  return true;
}

bool Font_Load(const gamedata::View& file, uint32_t dataOffset, uint32_t dataLength) {
  constexpr uint32_t kTableBytes = gamedata::rec::kFontCharacterTableBytes;
  SFontState& s = Font_State();
  s.characterTable = nullptr;
  if (dataLength < kTableBytes || !file.Contains(dataOffset, dataLength)) {
    s.fonts.Free();
    DebugConsole.Output("FONT: the chunk is too short for its character table\n");
    return false;
  }
  const uint32_t listLength = dataLength - kTableBytes;
  if (!s.fonts.Load(file, dataOffset, listLength, "FONT")) return false;
  s.characterTable = file.base() + dataOffset + listLength;
  return true;
}

int32_t Font_Add(const char* file, int32_t size, bool bold, bool italic, int32_t first, int32_t last) {
  auto* font = new CFontCV();
  font->ConstructFromFile(file, size, bold, italic, first, last);
  const std::string name = "__newfont" + std::to_string(Font_Count());
  return Font_State().fonts.Add(font, name.c_str());
}

bool Font_Replace(int32_t index, const char* file, int32_t size, bool bold, bool italic, int32_t first, int32_t last) {
  CFontCV* font = Font_Get(index);
  if (font == nullptr) return false;
  font->ConstructFromFile(file, size, bold, italic, first, last);
  return true;
}

int32_t Font_AddSprite(int32_t sprite, int32_t first, bool proportional, int32_t separation) {
  return AddSpriteFont(sprite, Consecutive(first, SpriteFrames(sprite), true), proportional, separation);
}

int32_t Font_AddSpriteExt(int32_t sprite, const char* characters, bool proportional, int32_t separation) {
  return AddSpriteFont(sprite, DecodeCharacters(characters), proportional, separation);
}

bool Font_ReplaceSprite(int32_t index, int32_t sprite, int32_t first, bool proportional, int32_t separation) {
  return ReplaceSpriteFont(index, sprite, Consecutive(first, SpriteFrames(sprite), false), proportional, separation);
}

bool Font_ReplaceSpriteExt(int32_t index, int32_t sprite, const char* characters, bool proportional,
                           int32_t separation) {
  return ReplaceSpriteFont(index, sprite, DecodeCharacters(characters), proportional, separation);
}

bool Font_Delete(int32_t index) { return Font_State().fonts.Delete(index); }

void Font_FreeAll() {
  SFontState& s = Font_State();
  s.fonts.Free();
  s.characterTable = nullptr;
}

int32_t Font_Count() { return Font_State().fonts.Count(); }
bool Font_Exists(int32_t index) { return Font_State().fonts.Exists(index); }
CFontCV* Font_Get(int32_t index) { return Font_State().fonts.Get(index); }
const char* Font_GetName(int32_t index) { return Font_State().fonts.GetName(index); }
int32_t Font_Find(const char* name) { return Font_State().fonts.Find(name); }

uint16_t Font_GetCharacterCode(int32_t n) {
  const uint8_t* characterTable = Font_State().characterTable;
  if (characterTable == nullptr || n < 0 || n >= 256) return 0;
  uint16_t code = 0;
  std::memcpy(&code, characterTable + 2 * n, 2);
  return code;
}
