#include "runner/Sprite/Sprite_Main.h"

#include "runner/GameData/GameData_Table.h"

namespace {
CResourceTable<CSprite> g_sprites;
}

bool CSprite::LoadFromChunk(const gamedata::View& file, uint32_t recordOffset, int32_t slot) {
  if (!file.Contains(recordOffset, 4)) return false;
  index = slot;
  record = recordOffset;
  return true;
}

bool Sprite_Load(const gamedata::View& file, uint32_t dataOffset, uint32_t dataLength) {
  if (!g_sprites.Load(file, dataOffset, dataLength, "SPRT")) return false;
  for (int32_t i = 0; i < g_sprites.Count(); ++i) {
    if (CSprite* sprite = g_sprites.Get(i)) {
      sprite->index = i;
      sprite->name = g_sprites.NameBlock(i);
    }
  }
  return true;
}

void Sprite_FreeAll() { g_sprites.Free(); }

int32_t Sprite_Count() { return g_sprites.Count(); }
bool Sprite_Exists(int32_t index) { return g_sprites.Exists(index); }
CSprite* Sprite_Get(int32_t index) { return g_sprites.Get(index); }
const char* Sprite_GetName(int32_t index) { return g_sprites.GetName(index); }
int32_t Sprite_Find(const char* name) { return g_sprites.Find(name); }
