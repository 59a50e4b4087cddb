// The sprite table: sprites by resource number with their names, filled from the SPRT chunk.
#pragma once

#include <cstdint>

#include "runner/GameData/GameData_Format.h"

// A sprite as the table knows it: its slot, its name and where its record lies in the game data file.
// The sprite's images, boxes and masks are read from that record by the resources area.
class CSprite {
 public:
  CSprite() = default;
  virtual ~CSprite() = default;
  CSprite(const CSprite&) = delete;
  CSprite& operator=(const CSprite&) = delete;

  // Keeps the record's place; false when the record does not lie inside the file.
  bool LoadFromChunk(const gamedata::View& file, uint32_t recordOffset, int32_t index);

  int32_t index = -1;
  const char* name = nullptr;  // the table's name block, not a copy
  uint32_t record = 0;         // offset of the SPRT record in the game data file
};

// The SPRT chunk walk. False (with the table left empty) when the chunk is malformed.
bool Sprite_Load(const gamedata::View& file, uint32_t dataOffset, uint32_t dataLength);
// Empties the table (before a game data file is read, and at shut-down).
void Sprite_FreeAll();

int32_t Sprite_Count();
bool Sprite_Exists(int32_t index);
// Null for an empty slot or an index outside the table.
CSprite* Sprite_Get(int32_t index);
// "<undefined>" for an empty slot or an index outside the table.
const char* Sprite_GetName(int32_t index);
// The first sprite named exactly `name`, or -1.
int32_t Sprite_Find(const char* name);
