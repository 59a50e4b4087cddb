#include "runner/Font/Font_Main.h"

#include <cstring>
#include <string>

#include "runner/Core/Console.h"
#include "runner/File/File_IO.h"
#include "runner/Font/Font_State.h"
#include "runner/Graphics/Graphics_Texture.h"
#include "runner/Graphics/Graphics_Device.h"
#include "runner/Memory/MemoryManager.h"

namespace {
// Larger files are refused unread: no font comes near it.
constexpr size_t kFontFileLimit = 64u << 20;
}  // namespace

CFontCV::~CFontCV() { FreeTexture(); }

void CFontCV::ConstructFromFile(const char* file, int32_t fontSize, bool isBold, bool isItalic,
                                int32_t firstChar, int32_t lastChar) {
  FreeTexture();
  trueType.reset();
  ++generation;
  coverageMap.clear();
  textureWidth = textureHeight = 0;
  sprite = -1;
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
    DebugConsole.Output("FreeType :: unable to find font file %s\n", ownFaceName.c_str());
    UpdateTexture();
    return;
  }
  std::vector<uint8_t> data(bytes, bytes + length);
  MEM_FREE(bytes);
  auto font = std::make_unique<CTrueTypeFont>();
  std::string error;
  if (!font->Load(std::move(data), fontSize, &error)) {
    if (!error.empty() && error.back() == '\n') error.pop_back();
    DebugConsole.Output("%s %s\n", error.c_str(), ownFaceName.c_str());
    UpdateTexture();
    return;
  }
  trueType = std::move(font);
  textureWidth = textureHeight = trueType->Side();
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
    if (GR_Device() == nullptr) return -1;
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
    const int32_t dw = static_cast<int32_t>(DeviceTexture_Width(t));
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
  if (!file.U32(recordOffset, &nameOffset) || !file.String(nameOffset, &name)) return false;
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

bool Font_Replace(int32_t index, const char* file, int32_t size, bool bold, bool italic, int32_t first,
                  int32_t last) {
  CFontCV* font = Font_Get(index);
  if (font == nullptr) return false;
  font->ConstructFromFile(file, size, bold, italic, first, last);
  return true;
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
