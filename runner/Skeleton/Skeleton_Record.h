// The skeleton data of a skeleton sprite's record in the game data file: the skeleton and atlas texts
// (stored scrambled, unscrambled here into copies) and the atlas page image with its size.
#pragma once

#include <cstdint>
#include <string>

#include "runner/GameData/GameData_Format.h"

struct SSkeletonRecord {
  std::string json;
  std::string atlas;
  const uint8_t* page = nullptr;  // the page image inside the game data file, not a copy
  uint32_t pageLength = 0;
  int32_t pageWidth = 0, pageHeight = 0;
};

// Reads the kind data of the record at `record` (from its offset 72); false when any of it lies
// outside the file or a size is negative.
bool Skeleton_ReadRecord(const gamedata::View& file, uint32_t record, SSkeletonRecord* out);
