#include "runner/Background/Background_Main.h"

#include "runner/GameData/GameData_Table.h"

namespace {
CResourceTable<CBackground> g_backgrounds;
BackgroundSizeFn g_sizeLookup = nullptr;
}

bool CBackground::LoadFromChunk(const gamedata::View& file, uint32_t recordOffset, int32_t) {
  uint32_t nameOffset = 0;
  if (!file.U32(recordOffset, &nameOffset) || !file.String(nameOffset, &name)) return false;
  record = recordOffset;
  return true;
}

bool Background_Load(const gamedata::View& file, uint32_t dataOffset, uint32_t dataLength) {
  return g_backgrounds.Load(file, dataOffset, dataLength, "BGND");
}

void Background_FreeAll() { g_backgrounds.Free(); }

int32_t Background_Count() { return g_backgrounds.Count(); }
bool Background_Exists(int32_t index) { return g_backgrounds.Exists(index); }
CBackground* Background_Get(int32_t index) { return g_backgrounds.Get(index); }
const char* Background_GetName(int32_t index) { return g_backgrounds.GetName(index); }
int32_t Background_Find(const char* name) { return g_backgrounds.Find(name); }

void Background_SetSizeLookup(BackgroundSizeFn lookup) { g_sizeLookup = lookup; }

bool Background_GetSize(int32_t index, int32_t* width, int32_t* height) {
  return g_sizeLookup != nullptr && g_sizeLookup(index, width, height);
}
