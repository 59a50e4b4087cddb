// The background table: backgrounds by resource number with their names, filled from the BGND chunk.
#pragma once

#include <cstdint>

#include "runner/GameData/GameData_Format.h"

// A background as the table knows it: its name and where its record lies in the game data file, from which
// the resources area reads the rest.
class CBackground {
 public:
  CBackground() = default;
  virtual ~CBackground() = default;
  CBackground(const CBackground&) = delete;
  CBackground& operator=(const CBackground&) = delete;

  // Keeps the record's place and name; false when they do not lie inside the file.
  bool LoadFromChunk(const gamedata::View& file, uint32_t recordOffset, int32_t index);

  const char* name = nullptr;  // in the game data file
  uint32_t record = 0;         // offset of the BGND record in the game data file
};

// The BGND chunk walk. False (with the table left empty) when the chunk is malformed.
bool Background_Load(const gamedata::View& file, uint32_t dataOffset, uint32_t dataLength);
// Empties the table (before a game data file is read, and at shut-down).
void Background_FreeAll();

int32_t Background_Count();
bool Background_Exists(int32_t index);
// Null for an empty slot or an index outside the table.
CBackground* Background_Get(int32_t index);
// "<undefined>" for an empty slot or an index outside the table.
const char* Background_GetName(int32_t index);
// The first background named exactly `name`, or -1.
int32_t Background_Find(const char* name);

// A background's size comes from the resources area, which reads it from the record and installs the
// lookup; until then no background has one.
using BackgroundSizeFn = bool (*)(int32_t index, int32_t* width, int32_t* height);
void Background_SetSizeLookup(BackgroundSizeFn lookup);
// False (sizes untouched) when the background does not exist or no lookup is installed.
bool Background_GetSize(int32_t index, int32_t* width, int32_t* height);
