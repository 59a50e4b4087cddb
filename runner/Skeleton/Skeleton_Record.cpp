#include "runner/Skeleton/Skeleton_Record.h"

#include "runner/GameData/GameData_Scramble.h"

bool Skeleton_ReadRecord(const gamedata::View& file, uint32_t record, SSkeletonRecord* out) {
  const uint64_t at = uint64_t{record} + 72;
  uint32_t json = 0, atlas = 0, page = 0;
  int32_t width = 0, height = 0;
  if (!file.U32(at, &json) || !file.U32(at + 4, &atlas) || !file.U32(at + 8, &page) || !file.S32(at + 12, &width) ||
      !file.S32(at + 16, &height))
    return false;
  const uint64_t texts = at + 20;
  if (!file.Contains(texts, uint64_t{json} + atlas + page) || width < 0 || height < 0) return false;
  out->json = GameData_Unscramble(file.base() + texts, json);
  out->atlas = GameData_Unscramble(file.base() + texts + json, atlas);
  out->page = file.base() + texts + json + atlas;
  out->pageLength = page;
  out->pageWidth = width;
  out->pageHeight = height;
  return true;
}
