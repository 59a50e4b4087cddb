#include "runner/Path/Path_Main.h"

#include <string>

#include "runner/Code/Code_RuntimeError.h"
#include "runner/Path/Path_State.h"

namespace {
constexpr uint64_t kPathPointSize = 12;
}  // namespace

bool CPath::LoadFromChunk(const gamedata::View& file, uint32_t recordOffset, int32_t) {
  uint32_t nameOffset = 0;
  int32_t kind = 0;
  uint32_t closed = 0;
  int32_t precision = 0;
  uint32_t count = 0;
  const uint64_t at = recordOffset;
  if (!file.U32(at, &nameOffset) || !file.Name(nameOffset, &name)) return false;
  if (!file.S32(at + 4, &kind) || !file.U32(at + 8, &closed) || !file.S32(at + 12, &precision) ||
      !file.U32(at + 16, &count) || !file.Contains(at + 20, count * kPathPointSize)) {
    return false;
  }
  std::vector<SPathPoint> points(count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint64_t p = at + 20 + i * kPathPointSize;
    file.F32(p, &points[i].x);
    file.F32(p + 4, &points[i].y);
    file.F32(p + 8, &points[i].speed);
  }
  record = recordOffset;
  m_kind = kind;
  m_closed = closed != 0;
  m_precision = precision;
  m_points = std::move(points);
  Rebuild();
  return true;
}

bool Path_Load(const gamedata::View& file, uint32_t dataOffset, uint32_t dataLength) {
  return Path_State().paths.Load(file, dataOffset, dataLength, "PATH");
}

void Path_FreeAll() { Path_State().paths.Free(); }

int32_t Path_Count() { return Path_State().paths.Count(); }
bool Path_Exists(int32_t index) { return Path_State().paths.Exists(index); }
CPath* Path_Get(int32_t index) { return Path_State().paths.Get(index); }
const char* Path_GetName(int32_t index) { return Path_State().paths.GetName(index); }
int32_t Path_Find(const char* name) { return Path_State().paths.Find(name); }

int32_t Path_Add() {
  const std::string name = "__newpath" + std::to_string(Path_Count());
  return Path_State().paths.Add(new CPath(), name.c_str());
}

bool Path_Delete(int32_t index) { return Path_State().paths.Delete(index); }

int32_t Path_Duplicate(int32_t index) {
  const CPath* source = Path_Get(index);
  if (source == nullptr) return -1;
  const int32_t copy = Path_Add();
  Path_Get(copy)->Assign(source);
  return copy;
}

bool Path_Assign(int32_t to, int32_t from) {
  const CPath* source = Path_Get(from);
  if (source == nullptr || to < 0 || to >= Path_Count()) return false;
  if (to == from) {
    Code_ReportError("ERROR: Can not assign a path to itself!");
    return false;
  }
  CPath* target = Path_Get(to);
  if (target == nullptr) {
    // A deleted slot takes a new path.
    target = new CPath();
    Path_State().paths.Fill(to, target);
  }
  target->Assign(source);
  return true;
}
