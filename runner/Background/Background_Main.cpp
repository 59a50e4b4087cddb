#include "runner/Background/Background_Main.h"

#include "runner/Background/Background_State.h"

bool CBackground::LoadFromChunk(const gamedata::View& file, uint32_t recordOffset, int32_t) {
  uint32_t nameOffset = 0;
  if (!file.U32(recordOffset, &nameOffset) || !file.String(nameOffset, &name)) return false;
  record = recordOffset;
  return true;
}

bool Background_Load(const gamedata::View& file, uint32_t dataOffset, uint32_t dataLength) {
  return Background_State().backgrounds.Load(file, dataOffset, dataLength, "BGND");
}

void Background_FreeAll() { Background_State().backgrounds.Free(); }

int32_t Background_Count() { return Background_State().backgrounds.Count(); }
bool Background_Exists(int32_t index) { return Background_State().backgrounds.Exists(index); }
CBackground* Background_Get(int32_t index) { return Background_State().backgrounds.Get(index); }
const char* Background_GetName(int32_t index) { return Background_State().backgrounds.GetName(index); }
int32_t Background_Find(const char* name) { return Background_State().backgrounds.Find(name); }

void Background_SetSizeLookup(BackgroundSizeFn lookup) { Background_State().sizeLookup = lookup; }

bool Background_GetSize(int32_t index, int32_t* width, int32_t* height) {
  const BackgroundSizeFn lookup = Background_State().sizeLookup;
  return lookup != nullptr && lookup(index, width, height);
}
