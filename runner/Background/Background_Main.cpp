#include "runner/Background/Background_Main.h"

#include <cstring>

#include "runner/Background/Background_State.h"

bool CBackground::LoadFromChunk(const gamedata::View& file, uint32_t recordOffset, int32_t) {
  uint32_t nameOffset = 0;
  if (!file.U32(recordOffset, &nameOffset) || !file.String(nameOffset, &name)) return false;
  record = recordOffset;
  int32_t f[3];
  for (int i = 0; i < 3; ++i) {
    if (!file.S32(recordOffset + 4ull + 4ull * static_cast<uint64_t>(i), &f[i])) return false;
  }
  transparent = f[0] != 0;
  smooth = f[1] != 0;
  preload = f[2] != 0;
  if (!file.U32(recordOffset + 16ull, &entry)) return false;
  if (entry != 0) {
    // The entry's bounding width and height are its 9th and 10th signed 16-bit fields.
    if (!file.Contains(entry, 22)) return false;
    int16_t size[2];
    std::memcpy(size, file.base() + entry + 16, sizeof size);
    width = size[0];
    height = size[1];
  }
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

bool Background_Delete(int32_t index) { return Background_State().backgrounds.Delete(index); }

void Background_SetSizeLookup(BackgroundSizeFn lookup) { Background_State().sizeLookup = lookup; }

bool Background_GetSize(int32_t index, int32_t* width, int32_t* height) {
  if (const BackgroundSizeFn lookup = Background_State().sizeLookup) return lookup(index, width, height);
  const CBackground* b = Background_Get(index);
  if (b == nullptr) return false;
  *width = b->width;
  *height = b->height;
  return true;
}
