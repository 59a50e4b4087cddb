#include "runner/Font/Font_Main.h"

#include <cstring>

#include "runner/Font/Font_State.h"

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
