#include "runner/Path/Path_Main.h"

#include "runner/Resource/Resource_Table.h"

namespace {
CResourceTable<CPath> g_paths;
}

bool CPath::LoadFromChunk(const gamedata::View& file, uint32_t recordOffset, int32_t) {
  uint32_t nameOffset = 0;
  if (!file.U32(recordOffset, &nameOffset) || !file.String(nameOffset, &name)) return false;
  record = recordOffset;
  return true;
}

bool Path_Load(const gamedata::View& file, uint32_t dataOffset, uint32_t dataLength) {
  return g_paths.Load(file, dataOffset, dataLength, "PATH");
}

void Path_FreeAll() { g_paths.Free(); }

int32_t Path_Count() { return g_paths.Count(); }
bool Path_Exists(int32_t index) { return g_paths.Exists(index); }
CPath* Path_Get(int32_t index) { return g_paths.Get(index); }
const char* Path_GetName(int32_t index) { return g_paths.GetName(index); }
int32_t Path_Find(const char* name) { return g_paths.Find(name); }
