#include "runner/Motion/Motion_Grid.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "runner/Code/Code_RuntimeError.h"
#include "runner/DS/DS_Grid.h"
#include "runner/DS/DS_Handles.h"
#include "runner/Instance/Instance.h"
#include "runner/Instance/Instance_Collision.h"
#include "runner/Instance/Instance_Placement.h"
#include "runner/Instance/Instance_World.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/Motion/Motion_State.h"
#include "runner/Path/Path_Main.h"

namespace {

constexpr float kPointSpeed = 100.0f;
constexpr uint32_t kForbiddenColour = 0x0000FF;
constexpr uint32_t kFreeColour = 0x008000;
constexpr int32_t kQueueStart = 4096;

int32_t& Cell(CGrid* g, int32_t x, int32_t y) { return g->cells[static_cast<int64_t>(x) * g->vcells + y]; }

// The cell range (inclusive) that a room interval covers on one axis: the upper end is limited to the
// last cell and the lower end to 0, so a range wholly past either side is empty. False when empty or
// when the axis has no cells or no size.
bool CellRange(int64_t a, int64_t b, int32_t origin, int32_t size, int32_t cells, int32_t* lo, int32_t* hi) {
  if (size <= 0 || cells <= 0) return false;
  const int64_t from = std::max<int64_t>((std::min(a, b) - origin) / size, 0);  // truncating division
  const int64_t to = std::min<int64_t>((std::max(a, b) - origin) / size, cells - 1);
  if (from > to) return false;
  *lo = static_cast<int32_t>(from);
  *hi = static_cast<int32_t>(to);
  return true;
}

void SetRectangle(int32_t i, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t value) {
  CGrid* g = MotionGrid_Get(i);
  int32_t xl, xh, yl, yh;
  if (g == nullptr || !CellRange(x1, x2, g->left, g->cellWidth, g->hcells, &xl, &xh) ||
      !CellRange(y1, y2, g->top, g->cellHeight, g->vcells, &yl, &yh)) {
    return;
  }
  for (int32_t x = xl; x <= xh; ++x)
    for (int32_t y = yl; y <= yh; ++y) Cell(g, x, y) = value;
}

// The cell holding a room point, or false when the point is outside the grid.
bool PointCell(const CGrid* g, double px, double py, int32_t* cx, int32_t* cy) {
  if (g->cellWidth <= 0 || g->cellHeight <= 0) return false;
  const double right = g->left + static_cast<double>(g->cellWidth) * g->hcells;
  const double bottom = g->top + static_cast<double>(g->cellHeight) * g->vcells;
  if (!(px >= g->left && px < right && py >= g->top && py < bottom)) return false;
  *cx = std::min(static_cast<int32_t>((px - g->left) / g->cellWidth), g->hcells - 1);
  *cy = std::min(static_cast<int32_t>((py - g->top) / g->cellHeight), g->vcells - 1);
  return true;
}

void ResetWave(CGrid* g) {
  for (int32_t c = 0; c < g->cellCount; ++c)
    if (g->cells[c] > 0) g->cells[c] = 0;
}

// The breadth-first wave from the start; true when it reached the goal.
bool Wave(CGrid* g, int32_t startCell, int32_t goalCell, bool diagonal) {
  SMotionState& s = Motion_State();
  const int32_t vc = g->vcells, hc = g->hcells;
  s.queue.Clear();
  g->cells[startCell] = 1;
  s.queue.Push(startCell);
  while (s.queue.count > 0) {
    const int32_t c = s.queue.Pop();
    if (c == goalCell) return true;
    const int32_t x = c / vc, y = c % vc;
    const int32_t w = g->cells[c];
    // The neighbours as they were before this cell marked any of them.
    const bool left = x > 0 && g->cells[c - vc] == 0;
    const bool right = x < hc - 1 && g->cells[c + vc] == 0;
    const bool up = y > 0 && g->cells[c - 1] == 0;
    const bool down = y < vc - 1 && g->cells[c + 1] == 0;
    auto visit = [&](bool free, int32_t n) {
      if (!free) return;
      g->cells[n] = w + 1;
      s.queue.Push(n);
    };
    visit(left, c - vc);
    visit(right, c + vc);
    visit(up, c - 1);
    visit(down, c + 1);
    if (!diagonal) continue;
    visit(left && down && g->cells[c - vc + 1] == 0, c - vc + 1);
    visit(left && up && g->cells[c - vc - 1] == 0, c - vc - 1);
    visit(right && down && g->cells[c + vc + 1] == 0, c + vc + 1);
    visit(right && up && g->cells[c + vc - 1] == 0, c + vc - 1);
  }
  return false;
}

}  // namespace

void SCellQueue::Grow() {
  const int32_t bigger = capacity == 0 ? kQueueStart : capacity * 2;
  auto* fresh = static_cast<int32_t*>(MEM_ALLOC(sizeof(int32_t) * static_cast<size_t>(bigger)));
  for (int32_t i = 0; i < count; ++i) fresh[i] = items[(head + i) & (capacity - 1)];
  if (items != nullptr) MEM_FREE(items);
  items = fresh;
  capacity = bigger;
  head = 0;
}

void SCellQueue::Free() {
  if (items != nullptr) MEM_FREE(items);
  *this = SCellQueue{};
}

CGrid::~CGrid() {
  if (cells != nullptr) MEM_FREE(cells);
}

int32_t MotionGrid_Create(int32_t left, int32_t top, int32_t hcells, int32_t vcells, int32_t cellWidth,
                          int32_t cellHeight) {
  hcells = std::max(hcells, 0);
  vcells = std::max(vcells, 0);
  const int64_t count = static_cast<int64_t>(hcells) * vcells;
  if (count > INT32_MAX / static_cast<int64_t>(sizeof(int32_t))) return -1;
  // Zero-filled: every cell starts free. Memory running out fails the grid, not the program.
  auto* cells =
      static_cast<int32_t*>(MEM_TRY_ALLOC(sizeof(int32_t) * static_cast<size_t>(std::max<int64_t>(count, 1))));
  if (cells == nullptr) return -1;
  auto* g = new CGrid();
  g->left = left;
  g->top = top;
  g->cellWidth = cellWidth;
  g->cellHeight = cellHeight;
  g->hcells = hcells;
  g->vcells = vcells;
  g->cellCount = static_cast<int32_t>(count);
  g->cells = cells;
  std::vector<CGrid*>& grids = Motion_State().grids;
  for (size_t i = 0; i < grids.size(); ++i) {
    if (grids[i] == nullptr) {
      grids[i] = g;
      return static_cast<int32_t>(i);
    }
  }
  grids.push_back(g);
  return static_cast<int32_t>(grids.size() - 1);
}

CGrid* MotionGrid_Get(int32_t i) {
  SMotionState& s = Motion_State();
  return i >= 0 && static_cast<size_t>(i) < s.grids.size() ? s.grids[static_cast<size_t>(i)] : nullptr;
}

void MotionGrid_Destroy(int32_t i) {
  if (CGrid* g = MotionGrid_Get(i)) {
    delete g;
    Motion_State().grids[static_cast<size_t>(i)] = nullptr;
  }
}

void MotionGrid_ClearAll(int32_t i) {
  if (CGrid* g = MotionGrid_Get(i))
    for (int32_t c = 0; c < g->cellCount; ++c) g->cells[c] = 0;
}

void MotionGrid_ClearCell(int32_t i, int32_t x, int32_t y) {
  CGrid* g = MotionGrid_Get(i);
  if (g != nullptr && x >= 0 && x < g->hcells && y >= 0 && y < g->vcells) Cell(g, x, y) = 0;
}

void MotionGrid_AddCell(int32_t i, int32_t x, int32_t y) {
  CGrid* g = MotionGrid_Get(i);
  if (g != nullptr && x >= 0 && x < g->hcells && y >= 0 && y < g->vcells) Cell(g, x, y) = MOTION_GRID_FORBIDDEN;
}

int32_t MotionGrid_GetCell(int32_t i, int32_t x, int32_t y) {
  CGrid* g = MotionGrid_Get(i);
  if (g == nullptr || x < 0 || x >= g->hcells || y < 0 || y >= g->vcells) return MOTION_GRID_FORBIDDEN;
  return Cell(g, x, y);
}

void MotionGrid_ClearRectangle(int32_t i, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  SetRectangle(i, x1, y1, x2, y2, 0);
}

void MotionGrid_AddRectangle(int32_t i, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  SetRectangle(i, x1, y1, x2, y2, MOTION_GRID_FORBIDDEN);
}

void MotionGrid_AddInstances(int32_t i, CInstance* instance, bool precise) {
  CGrid* g = MotionGrid_Get(i);
  if (g == nullptr || instance == nullptr) return;
  instance->UpdateBoundingBox();
  int32_t xl, xh, yl, yh;
  if (!CellRange(instance->bbox_left, instance->bbox_right, g->left, g->cellWidth, g->hcells, &xl, &xh) ||
      !CellRange(instance->bbox_top, instance->bbox_bottom, g->top, g->cellHeight, g->vcells, &yl, &yh)) {
    return;
  }
  for (int32_t x = xl; x <= xh; ++x) {
    for (int32_t y = yl; y <= yh; ++y) {
      int32_t& cell = Cell(g, x, y);
      if (!precise) {
        cell = MOTION_GRID_FORBIDDEN;
        continue;
      }
      if (cell == MOTION_GRID_FORBIDDEN) continue;
      const double x1 = g->left + static_cast<double>(x) * g->cellWidth;
      const double y1 = g->top + static_cast<double>(y) * g->cellHeight;
      if (Instance_CollisionRectangle(instance, static_cast<float>(x1), static_cast<float>(y1),
                                      static_cast<float>(x1 + g->cellWidth - 1),
                                      static_cast<float>(y1 + g->cellHeight - 1), true)) {
        cell = MOTION_GRID_FORBIDDEN;
      }
    }
  }
}

void MotionGrid_AddInstanceSet(int32_t i, int32_t set, bool precise) {
  // All and a family take every instance still listed, those destroyed or deactivated in this step
  // included; one id takes a live instance only.
  auto add = [&](CInstance* q) {
    MotionGrid_AddInstances(i, q, precise);
    return true;
  };
  if (set == COLLISION_SET_ALL) {
    Instance_ForEachInRoom(add);
  } else if (set >= COLLISION_FIRST_ID) {
    CInstance* q = Instance_World().FindById(set);
    if (q != nullptr && q->IsLiveActive()) add(q);
  } else if (set >= 0) {
    Instance_ForEachOfFamily(set, add);
  }
}

bool MotionGrid_Path(int32_t i, CPath* path, double xstart, double ystart, double xgoal, double ygoal,
                     bool allowDiagonal) {
  CGrid* g = MotionGrid_Get(i);
  if (g == nullptr || path == nullptr) return false;
  Motion_State().queue.Clear();
  int32_t sx, sy, gx, gy;
  if (!PointCell(g, xstart, ystart, &sx, &sy) || Cell(g, sx, sy) == MOTION_GRID_FORBIDDEN ||
      !PointCell(g, xgoal, ygoal, &gx, &gy) || Cell(g, gx, gy) == MOTION_GRID_FORBIDDEN) {
    return false;
  }
  const int32_t vc = g->vcells, hc = g->hcells;
  const int32_t startCell = sx * vc + sy, goalCell = gx * vc + gy;
  const bool found = Wave(g, startCell, goalCell, allowDiagonal);
  if (found) {
    path->Clear();
    path->SetKind(PATH_KIND_STRAIGHT);
    path->SetClosed(false);
    path->AddPoint(static_cast<float>(xgoal), static_cast<float>(ygoal), kPointSpeed);
    int32_t x = gx, y = gy;
    while (x != sx || y != sy) {
      const int32_t want = Cell(g, x, y) - 1;
      auto is = [&](int32_t nx, int32_t ny) {
        return nx >= 0 && nx < hc && ny >= 0 && ny < vc && Cell(g, nx, ny) == want;
      };
      static constexpr int32_t kOrthogonal[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
      static constexpr int32_t kDiagonal[4][2] = {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
      bool moved = false;
      for (const auto& d : kOrthogonal) {
        if (is(x + d[0], y + d[1])) {
          x += d[0];
          y += d[1];
          moved = true;
          break;
        }
      }
      for (int32_t k = 0; !moved && allowDiagonal && k < 4; ++k) {
        if (is(x + kDiagonal[k][0], y + kDiagonal[k][1])) {
          x += kDiagonal[k][0];
          y += kDiagonal[k][1];
          moved = true;
        }
      }
      if (!moved) break;  // cannot happen on a finished wave; guards the walk all the same
      if (x == sx && y == sy) break;
      const int64_t centreX = g->left + static_cast<int64_t>(x) * g->cellWidth + g->cellWidth / 2;
      const int64_t centreY = g->top + static_cast<int64_t>(y) * g->cellHeight + g->cellHeight / 2;
      path->AddPoint(static_cast<float>(centreX), static_cast<float>(centreY), kPointSpeed);
    }
    path->AddPoint(static_cast<float>(xstart), static_cast<float>(ystart), kPointSpeed);
    path->Reverse();
  }
  ResetWave(g);
  return found;
}

void MotionGrid_Draw(int32_t i, MotionGridRectangleFn drawRectangle) {
  CGrid* g = MotionGrid_Get(i);
  if (g == nullptr || drawRectangle == nullptr) return;
  for (int32_t x = 0; x < g->hcells; ++x) {
    for (int32_t y = 0; y < g->vcells; ++y) {
      const double x1 = g->left + static_cast<double>(x) * g->cellWidth;
      const double y1 = g->top + static_cast<double>(y) * g->cellHeight;
      const uint32_t colour = Cell(g, x, y) == MOTION_GRID_FORBIDDEN ? kForbiddenColour : kFreeColour;
      drawRectangle(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x1 + g->cellWidth),
                    static_cast<float>(y1 + g->cellHeight), colour);
    }
  }
}

void MotionGrid_FreeAll() {
  SMotionState& s = Motion_State();
  for (CGrid* g : s.grids) delete g;
  s.grids.clear();
  s.grids.shrink_to_fit();
  s.queue.Free();
}

void MotionGrid_ToDsGrid(int32_t i, int32_t dsGrid) {
  const CGrid* grid = MotionGrid_Get(i);
  int32_t count = 0;
  CDS_Grid** table = DsGrid_GetTable(&count);
  CDS_Grid* target = dsGrid >= 0 && dsGrid < count ? table[dsGrid] : nullptr;
  if (grid == nullptr || target == nullptr) return Code_ReportError("Invalid source or destination grid");
  if (target->width != grid->hcells || target->height != grid->vcells) {
    return Code_ReportError("Error, grid sizes do not match (mp_grid_to_ds_grid) ");
  }
  SValue cell = CodeValue_Undefined();
  for (int32_t x = 0; x < grid->hcells; ++x) {
    for (int32_t y = 0; y < grid->vcells; ++y) {
      CodeValue_SetReal(&cell, grid->cells[x * grid->vcells + y]);
      target->SetCell(x, y, &cell);
    }
  }
}
