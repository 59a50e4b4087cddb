// The grids of the mp_grid_* built-ins: a rectangle of the room cut into equal cells, each free (0) or
// forbidden (-1), searched breadth-first for a shortest cell path written into a path resource. The
// index in the grid table is the script's grid id; rooms do not own grids.
#pragma once

#include <cstdint>

class CInstance;
class CPath;

class CGrid {
 public:
  virtual ~CGrid();
  int32_t left = 0;
  int32_t top = 0;
  int32_t cellWidth = 0;
  int32_t cellHeight = 0;
  int32_t hcells = 0;
  int32_t vcells = 0;
  int32_t* cells = nullptr;  // column-major: cell (x, y) at x * vcells + y
  int32_t cellCount = 0;
};

inline constexpr int32_t MOTION_GRID_FORBIDDEN = -1;

// The new grid's index (the first free slot), or -1 when the cell count does not fit in 32 bits.
// Negative cell counts make an empty grid.
int32_t MotionGrid_Create(int32_t left, int32_t top, int32_t hcells, int32_t vcells, int32_t cellWidth,
                          int32_t cellHeight);
void MotionGrid_Destroy(int32_t i);
// Null for an index outside the table or a free slot.
CGrid* MotionGrid_Get(int32_t i);
void MotionGrid_ClearAll(int32_t i);
// Every cell's value as a real into the data-structure grid of the same size; a size mismatch or a
// missing grid on either side is reported.
void MotionGrid_ToDsGrid(int32_t i, int32_t dsGrid);
void MotionGrid_ClearCell(int32_t i, int32_t x, int32_t y);
void MotionGrid_AddCell(int32_t i, int32_t x, int32_t y);
// -1 outside the grid or for an invalid grid.
int32_t MotionGrid_GetCell(int32_t i, int32_t x, int32_t y);
void MotionGrid_ClearRectangle(int32_t i, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void MotionGrid_AddRectangle(int32_t i, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Forbids the cells the instance's box covers; with `precise` only those its mask meets.
void MotionGrid_AddInstances(int32_t i, CInstance* instance, bool precise);
// The same for a set: every instance listed for all (-3) or for an object index (the object and its
// descendants), destroyed or deactivated ones included; a live, active instance for an id; other
// negative sets add nothing.
void MotionGrid_AddInstanceSet(int32_t i, int32_t set, bool precise);
// Searches from the start cell to the goal cell and, when found, fills the path (start, cell centres,
// goal; straight and open). False, with the path untouched, when either point is outside the grid or
// on a forbidden cell, or no route exists.
bool MotionGrid_Path(int32_t i, CPath* path, double xstart, double ystart, double xgoal, double ygoal,
                     bool allowDiagonal);
// Draws every cell as a filled rectangle: red (0xBBGGRR 255) when forbidden, else green (0x8000).
using MotionGridRectangleFn = void (*)(float x1, float y1, float x2, float y2, uint32_t colour);
void MotionGrid_Draw(int32_t i, MotionGridRectangleFn drawRectangle);
// Shut-down: every grid and the table.
void MotionGrid_FreeAll();
