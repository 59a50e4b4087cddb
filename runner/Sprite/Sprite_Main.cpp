#include "runner/Sprite/Sprite_Main.h"

#include "runner/Sprite/Sprite_State.h"

bool CSprite::LoadFromChunk(const gamedata::View& file, uint32_t recordOffset, int32_t slot) {
  if (!file.Contains(recordOffset, 4)) return false;
  index = slot;
  record = recordOffset;
  return true;
}

bool Sprite_Load(const gamedata::View& file, uint32_t dataOffset, uint32_t dataLength) {
  CResourceTable<CSprite>& sprites = Sprite_State().sprites;
  if (!sprites.Load(file, dataOffset, dataLength, "SPRT")) return false;
  for (int32_t i = 0; i < sprites.Count(); ++i) {
    if (CSprite* sprite = sprites.Get(i)) {
      sprite->index = i;
      sprite->name = sprites.NameBlock(i);
    }
  }
  return true;
}

void Sprite_FreeAll() { Sprite_State().sprites.Free(); }

int32_t Sprite_Count() { return Sprite_State().sprites.Count(); }
bool Sprite_Exists(int32_t index) { return Sprite_State().sprites.Exists(index); }
CSprite* Sprite_Get(int32_t index) { return Sprite_State().sprites.Get(index); }
const char* Sprite_GetName(int32_t index) { return Sprite_State().sprites.GetName(index); }
int32_t Sprite_Find(const char* name) { return Sprite_State().sprites.Find(name); }
