// The font table: fonts by resource number with their names, filled from the FONT chunk, and the
// chunk's character table (its last 512 bytes: 256 16-bit character codes).
#pragma once

#include <cstdint>

#include "runner/GameData/GameData_Format.h"

// A font as the table knows it: its name and where its record lies in the game data file, from which
// the resources area reads the rest.
class CFontCV {
 public:
  CFontCV() = default;
  virtual ~CFontCV() = default;
  CFontCV(const CFontCV&) = delete;
  CFontCV& operator=(const CFontCV&) = delete;

  // Keeps the record's place and name and reads its face, size, style and character range; false when
  // they do not lie inside the file.
  bool LoadFromChunk(const gamedata::View& file, uint32_t recordOffset, int32_t index);

  const char* name = nullptr;      // in the game data file
  uint32_t record = 0;             // offset of the FONT record in the game data file
  const char* faceName = nullptr;  // in the game data file; null when the record names none
  int32_t size = 0;
  bool bold = false;
  bool italic = false;
  int32_t first = 0;
  int32_t last = 0;
};

// The FONT chunk walk. False (with the table left empty) when the chunk is malformed, including a chunk
// too short to end with the character table.
bool Font_Load(const gamedata::View& file, uint32_t dataOffset, uint32_t dataLength);
// Empties the table (before a game data file is read, and at shut-down).
void Font_FreeAll();

int32_t Font_Count();
bool Font_Exists(int32_t index);
// Null for an empty slot or an index outside the table.
CFontCV* Font_Get(int32_t index);
// "<undefined>" for an empty slot or an index outside the table.
const char* Font_GetName(int32_t index);
// The first font named exactly `name`, or -1.
int32_t Font_Find(const char* name);

// Entry n (0-255) of the FONT chunk's character table; 0 when no table was read or n is outside it.
uint16_t Font_GetCharacterCode(int32_t n);
