// The grid: width x height values, cell (x, y) at x + y * width, with whole-region operations over
// rectangles (corners in either order, clipped to the grid) and disks, searches, a row sort and a
// shuffle. Regions are visited column by column: x outside, y inside.
#pragma once

#include <cstdint>
#include <string>

#include "runner/Code/Code_Value.h"

// The cell operations of the Apply rows.
enum : int32_t {
  DS_GRID_SET = 1,
  DS_GRID_ADD = 2,
  DS_GRID_MULTIPLY = 3,
};

// Grids larger than this are refused (16 bytes a cell: 1 GiB).
inline constexpr int64_t kDsGridMaxCells = int64_t{1} << 26;

class CDS_Grid {
 public:
  CDS_Grid(int32_t width, int32_t height);
  ~CDS_Grid();
  CDS_Grid(const CDS_Grid&) = delete;
  CDS_Grid& operator=(const CDS_Grid&) = delete;

  // Sizes a grid may have: neither negative, the cells within the cap (a zero side is an empty grid).
  static bool SizeAllowed(int64_t width, int64_t height);

  // Every cell released; then width x height cells of real 0, or an empty grid when a side is 0, the
  // size is not allowed or its cells cannot be had.
  void SetSize(int32_t width, int32_t height);
  // Keeps the cells inside both sizes; false, nothing changed, for a size that is not allowed or whose
  // cells cannot be had.
  bool Resize(int32_t width, int32_t height);
  void Copy(const CDS_Grid* source);
  void Clear(const SValue* value);
  // No bounds check: the caller gives a cell inside the grid.
  void SetCell(int32_t x, int32_t y, const SValue* value);
  bool Inside(int64_t x, int64_t y) const { return x >= 0 && x < width && y >= 0 && y < height; }
  SValue* Cell(int32_t x, int32_t y) { return &cells[x + static_cast<int64_t>(y) * width]; }

  // The operation on one cell; outside the grid the console gets the out-of-bounds line (naming the
  // handle) and nothing changes.
  void ApplyCell(int32_t handle, int32_t op, int32_t x, int32_t y, const SValue* value);
  void ApplyRegion(int32_t op, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const SValue* value);
  void ApplyDisk(int32_t op, double x, double y, double r, const SValue* value);
  // The source rectangle placed with its lowest corner at (x, y); a region of this grid itself is moved
  // as a memory move would, every source cell read before it is overwritten.
  void ApplyGridRegion(int32_t op, const CDS_Grid* source, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x,
                       int32_t y);

  // Sums and means of the real cells (other kinds skipped); the extremes copy the chosen cell (the
  // result untouched when the area holds no cell); the searches give 1 / 0 or a coordinate / -1.
  void GetSum(SValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
  void GetMean(SValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
  void GetMax(SValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
  void GetMin(SValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
  void GetDiskSum(SValue* result, double x, double y, double r) const;
  void GetDiskMean(SValue* result, double x, double y, double r) const;
  void GetDiskMax(SValue* result, double x, double y, double r) const;
  void GetDiskMin(SValue* result, double x, double y, double r) const;
  void ValueExists(SValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const SValue* value) const;
  void ValueX(SValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const SValue* value) const;
  void ValueY(SValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const SValue* value) const;
  void ValueDiskExists(SValue* result, double x, double y, double r, const SValue* value) const;
  void ValueDiskX(SValue* result, double x, double y, double r, const SValue* value) const;
  void ValueDiskY(SValue* result, double x, double y, double r, const SValue* value) const;

  // Rows reordered by the cells of one column: +1 ascending, -1 descending. Reals order after every
  // other kind and strings after the remaining kinds; equal rows keep their order.
  void Sort(int32_t column, int32_t direction);
  void Shuffle();

  // A new memory-manager text.
  char* Write() const;
  bool Read(const char* text, bool legacy);

  SValue* cells = nullptr;
  int32_t width = 0;
  int32_t height = 0;
};
