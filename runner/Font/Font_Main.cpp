#include "runner/Font/Font_Main.h"

#include <cstring>

#include "runner/GameData/GameData_Table.h"

namespace {
CResourceTable<CFontCV> g_fonts;
// In the loaded file, which outlives the table; read bytewise, it need not be aligned.
const uint8_t* g_characterTable = nullptr;
}  // namespace

bool CFontCV::LoadFromChunk(const gamedata::View& file, uint32_t recordOffset, int32_t) {
  uint32_t nameOffset = 0;
  if (!file.U32(recordOffset, &nameOffset) || !file.String(nameOffset, &name)) return false;
  record = recordOffset;
  return true;
}

bool Font_Load(const gamedata::View& file, uint32_t dataOffset, uint32_t dataLength) {
  constexpr uint32_t kTableBytes = gamedata::rec::kFontCharacterTableBytes;
  g_characterTable = nullptr;
  if (dataLength < kTableBytes || !file.Contains(dataOffset, dataLength)) {
    g_fonts.Free();
    DebugConsole.Output("FONT: the chunk is too short for its character table\n");
    return false;
  }
  const uint32_t listLength = dataLength - kTableBytes;
  if (!g_fonts.Load(file, dataOffset, listLength, "FONT")) return false;
  g_characterTable = file.base() + dataOffset + listLength;
  return true;
}

void Font_FreeAll() {
  g_fonts.Free();
  g_characterTable = nullptr;
}

int32_t Font_Count() { return g_fonts.Count(); }
bool Font_Exists(int32_t index) { return g_fonts.Exists(index); }
CFontCV* Font_Get(int32_t index) { return g_fonts.Get(index); }
const char* Font_GetName(int32_t index) { return g_fonts.GetName(index); }
int32_t Font_Find(const char* name) { return g_fonts.Find(name); }

uint16_t Font_GetCharacterCode(int32_t n) {
  if (g_characterTable == nullptr || n < 0 || n >= 256) return 0;
  uint16_t code = 0;
  std::memcpy(&code, g_characterTable + 2 * n, 2);
  return code;
}
