// The path table: paths by resource number with their names, filled from the PATH chunk.
#pragma once

#include <cstdint>

#include "runner/Load/GameData_Format.h"

// A path as the table knows it: its name and where its record lies in the game data file, from which
// the resources area reads the rest.
class CPath {
 public:
  CPath() = default;
  virtual ~CPath() = default;
  CPath(const CPath&) = delete;
  CPath& operator=(const CPath&) = delete;

  // Keeps the record's place and name; false when they do not lie inside the file.
  bool LoadFromChunk(const gamedata::View& file, uint32_t recordOffset, int32_t index);

  const char* name = nullptr;  // in the game data file
  uint32_t record = 0;         // offset of the PATH record in the game data file
};

// The PATH chunk walk. False (with the table left empty) when the chunk is malformed.
bool Path_Load(const gamedata::View& file, uint32_t dataOffset, uint32_t dataLength);
// Empties the table (before a game data file is read, and at shut-down).
void Path_FreeAll();

int32_t Path_Count();
bool Path_Exists(int32_t index);
// Null for an empty slot or an index outside the table.
CPath* Path_Get(int32_t index);
// "<undefined>" for an empty slot or an index outside the table.
const char* Path_GetName(int32_t index);
// The first path named exactly `name`, or -1.
int32_t Path_Find(const char* name);
