#include "runner/DS/DS_Grid.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <vector>

#include "runner/Base/Base_Random.h"
#include "runner/Code/Code_Text.h"
#include "runner/Core/Core_Console.h"
#include "runner/DS/DS_Slots.h"
#include "runner/DS/DS_Value.h"
#include "runner/Memory/Memory_Manager.h"

namespace {

// Strings order by unsigned bytes; a missing text before every text.
int CompareTexts(const char* a, const char* b) {
  if (a == nullptr || b == nullptr) return (a != nullptr) - (b != nullptr);
  const int c = Code_TextCompare(a, b);
  return (c > 0) - (c < 0);
}

void ApplyOp(int32_t op, SValue* cell, const SValue* value) {
  const bool reals = cell->kind == VALUE_REAL && value->kind == VALUE_REAL;
  switch (op) {
    case DS_GRID_ADD:
      if (reals) {
        cell->val += value->val;
        return;
      }
      if (cell->kind == VALUE_STRING && value->kind == VALUE_STRING) {
        // Joined in a text of its own, so any length fits and a cell added to itself reads its text
        // before it is replaced.
        char* joined = cell->str != nullptr || value->str != nullptr ? Code_TextConcat(cell->str, value->str) : nullptr;
        CodeValue_TakeText(cell, joined);
        return;
      }
      DS_Store(cell, value);
      return;
    case DS_GRID_MULTIPLY:
      if (reals) cell->val *= value->val;
      return;
    case DS_GRID_SET: DS_Store(cell, value); return;
    default: return;
  }
}

}  // namespace

// ---- Visiting rectangles and disks (x outside, y inside) ---------------------------------------------

namespace {

template <typename Grid, typename F>
void VisitRect(Grid* g, int32_t x1, int32_t y1, int32_t x2, int32_t y2, F&& f) {
  const int64_t xa = std::max<int64_t>(0, std::min(x1, x2));
  const int64_t xb = std::min<int64_t>(g->width - 1, std::max(x1, x2));
  const int64_t ya = std::max<int64_t>(0, std::min(y1, y2));
  const int64_t yb = std::min<int64_t>(g->height - 1, std::max(y1, y2));
  for (int64_t x = xa; x <= xb; ++x) {
    for (int64_t y = ya; y <= yb; ++y) {
      if (!f(static_cast<int32_t>(x), static_cast<int32_t>(y), &g->cells[x + y * g->width])) return;
    }
  }
}

template <typename Grid, typename F>
void VisitDisk(Grid* g, double x, double y, double r, F&& f) {
  // Bounds in reals, so far-away or huge figures clip instead of overflowing a conversion.
  const double xa = std::max(0.0, std::floor(x - r));
  const double xb = std::min(g->width - 1.0, std::ceil(x + r));
  const double ya = std::max(0.0, std::floor(y - r));
  const double yb = std::min(g->height - 1.0, std::ceil(y + r));
  if (!(xa <= xb) || !(ya <= yb)) return;
  const double r2 = r * r;
  for (auto i = static_cast<int64_t>(xa); i <= static_cast<int64_t>(xb); ++i) {
    for (auto j = static_cast<int64_t>(ya); j <= static_cast<int64_t>(yb); ++j) {
      const double dx = static_cast<double>(i) - x;
      const double dy = static_cast<double>(j) - y;
      if (dx * dx + dy * dy <= r2) {
        if (!f(static_cast<int32_t>(i), static_cast<int32_t>(j), &g->cells[i + j * g->width])) return;
      }
    }
  }
}

template <typename Visit>
void Sum(SValue* result, bool mean, Visit&& visit) {
  double sum = 0.0;
  int64_t n = 0;
  visit([&](int32_t, int32_t, const SValue* c) {
    if (c->kind == VALUE_REAL) {
      sum += c->val;
      ++n;
    }
    return true;
  });
  CodeValue_SetReal(result, mean ? (n > 0 ? sum / static_cast<double>(n) : 0.0) : sum);
}

// The first cell is the candidate whatever its kind; later ones of the same kind word replace it when
// strictly beyond it (sign +1 for the largest, -1 for the smallest).
template <typename Visit>
void Extreme(SValue* result, int sign, Visit&& visit) {
  const SValue* best = nullptr;
  visit([&](int32_t, int32_t, const SValue* c) {
    if (best == nullptr) {
      best = c;
    } else if (c->kind == best->kind) {
      if (c->kind == VALUE_REAL) {
        if (sign > 0 ? c->val > best->val : c->val < best->val) best = c;
      } else if (c->kind == VALUE_STRING) {
        if (CompareTexts(c->str, best->str) * sign > 0) best = c;
      }
    }
    return true;
  });
  if (best != nullptr) DS_Store(result, best);
}

// 0: exists (1 / 0); 1: x; 2: y (-1 when absent).
template <typename Visit>
void Search(SValue* result, int what, const SValue* value, Visit&& visit) {
  double answer = what == 0 ? 0.0 : -1.0;
  const auto found = [&](int32_t x, int32_t y) {
    answer = what == 0 ? 1.0 : (what == 1 ? x : y);
    return false;
  };
  if (value->kind == VALUE_REAL) {
    // A real is equal only to a real cell within the precision: compared in line, without a call for
    // each cell.
    const double precision = DS_GetPrecision();
    visit([&](int32_t x, int32_t y, const SValue* c) {
      if (c->kind != VALUE_REAL || !(precision > std::fabs(DS_RealDifference(c->val, value->val)))) return true;
      return found(x, y);
    });
  } else {
    visit([&](int32_t x, int32_t y, const SValue* c) { return DS_CompareValues(c, value) != 0 || found(x, y); });
  }
  CodeValue_SetReal(result, answer);
}

}  // namespace

// ---- Sizes -------------------------------------------------------------------------------------------

bool CDS_Grid::SizeAllowed(int64_t w, int64_t h) { return w >= 0 && h >= 0 && w * h <= kDsGridMaxCells; }

CDS_Grid::CDS_Grid(int32_t w, int32_t h) { SetSize(w, h); }

CDS_Grid::~CDS_Grid() { SetSize(0, 0); }

void CDS_Grid::SetSize(int32_t w, int32_t h) {
  DS_ReleaseSlots(cells, 0, static_cast<int64_t>(width) * height);
  if (w <= 0 || h <= 0 || !SizeAllowed(w, h)) {
    if (cells != nullptr) MEM_FREE(cells);
    cells = nullptr;
    width = height = 0;
    return;
  }
  const auto bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * sizeof(SValue);
  if (cells != nullptr) MEM_FREE(cells);
  cells = static_cast<SValue*>(MEM_TRY_ALLOC(bytes));  // zero: real 0
  const bool had = cells != nullptr;
  width = had ? w : 0;
  height = had ? h : 0;
}

bool CDS_Grid::Resize(int32_t w, int32_t h) {
  if (!SizeAllowed(w, h)) return false;
  const int64_t n = static_cast<int64_t>(w) * h;
  SValue* fresh = n > 0 ? static_cast<SValue*>(MEM_TRY_ALLOC(static_cast<size_t>(n) * sizeof(SValue))) : nullptr;
  if (n > 0 && fresh == nullptr) return false;
  const int32_t keepW = std::min(w, width);
  const int32_t keepH = std::min(h, height);
  for (int32_t x = 0; x < keepW; ++x) {
    for (int32_t y = 0; y < keepH; ++y) DS_Store(&fresh[x + static_cast<int64_t>(y) * w], Cell(x, y));
  }
  SetSize(0, 0);
  if (n > 0) {
    cells = fresh;
    width = w;
    height = h;
  }
  return true;
}

void CDS_Grid::Copy(const CDS_Grid* source) {
  if (source == this || source == nullptr) return;
  SetSize(source->width, source->height);
  const int64_t n = static_cast<int64_t>(width) * height;
  for (int64_t i = 0; i < n; ++i) DS_Store(&cells[i], &source->cells[i]);
}

void CDS_Grid::Clear(const SValue* value) {
  for (int32_t x = 0; x < width; ++x) {
    for (int32_t y = 0; y < height; ++y) SetCell(x, y, value);
  }
}

void CDS_Grid::SetCell(int32_t x, int32_t y, const SValue* value) { DS_Store(Cell(x, y), value); }

// ---- Operations ----------------------------------------------------------------------------------------

void CDS_Grid::ApplyCell(int32_t handle, int32_t op, int32_t x, int32_t y, const SValue* value) {
  if (!Inside(x, y)) {
    DebugConsole.Output("Grid %d, index out of bounds writing [%d,%d] - size is [%d,%d]\n", handle, x, y, width,
                        height);
    return;
  }
  ApplyOp(op, Cell(x, y), value);
}

void CDS_Grid::ApplyRegion(int32_t op, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const SValue* value) {
  VisitRect(this, x1, y1, x2, y2, [&](int32_t, int32_t, SValue* c) {
    ApplyOp(op, c, value);
    return true;
  });
}

void CDS_Grid::ApplyDisk(int32_t op, double x, double y, double r, const SValue* value) {
  VisitDisk(this, x, y, r, [&](int32_t, int32_t, SValue* c) {
    ApplyOp(op, c, value);
    return true;
  });
}

void CDS_Grid::ApplyGridRegion(int32_t op, const CDS_Grid* source, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                               int32_t x, int32_t y) {
  // 64-bit throughout: the offsets come from scripts and may be anywhere in 32 bits.
  int64_t sx0 = std::max<int64_t>(0, std::min(x1, x2));
  int64_t sx1 = std::min<int64_t>(source->width - 1, std::max(x1, x2));
  int64_t sy0 = std::max<int64_t>(0, std::min(y1, y2));
  int64_t sy1 = std::min<int64_t>(source->height - 1, std::max(y1, y2));
  int64_t dx = x;
  int64_t dy = y;
  if (dx < 0) {
    sx0 -= dx;
    dx = 0;
  }
  if (dy < 0) {
    sy0 -= dy;
    dy = 0;
  }
  if (sx1 + dx - sx0 > width - 1) sx1 = width - 1 + sx0 - dx;
  if (sy1 + dy - sy0 > height - 1) sy1 = height - 1 + sy0 - dy;
  if (sx0 > sx1 || sy0 > sy1) return;
  const bool xDown = sx0 < dx;
  const bool yDown = sy0 < dy;
  for (int64_t ci = 0; ci <= sx1 - sx0; ++ci) {
    const int64_t i = xDown ? sx1 - ci : sx0 + ci;
    for (int64_t cj = 0; cj <= sy1 - sy0; ++cj) {
      const int64_t j = yDown ? sy1 - cj : sy0 + cj;
      const int64_t ti = i + dx - sx0;
      const int64_t tj = j + dy - sy0;
      if (!source->Inside(i, j) || !Inside(ti, tj)) continue;
      ApplyOp(op, &cells[ti + tj * width], &source->cells[i + j * source->width]);
    }
  }
}

// ---- Queries --------------------------------------------------------------------------------------------

#define DS_RECT(x1, y1, x2, y2) [&](auto&& f) { VisitRect(this, x1, y1, x2, y2, f); }
#define DS_DISK(x, y, r) [&](auto&& f) { VisitDisk(this, x, y, r, f); }

void CDS_Grid::GetSum(SValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
  Sum(result, false, DS_RECT(x1, y1, x2, y2));
}
void CDS_Grid::GetMean(SValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
  Sum(result, true, DS_RECT(x1, y1, x2, y2));
}
void CDS_Grid::GetMax(SValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
  Extreme(result, 1, DS_RECT(x1, y1, x2, y2));
}
void CDS_Grid::GetMin(SValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
  Extreme(result, -1, DS_RECT(x1, y1, x2, y2));
}
void CDS_Grid::GetDiskSum(SValue* result, double x, double y, double r) const { Sum(result, false, DS_DISK(x, y, r)); }
void CDS_Grid::GetDiskMean(SValue* result, double x, double y, double r) const { Sum(result, true, DS_DISK(x, y, r)); }
void CDS_Grid::GetDiskMax(SValue* result, double x, double y, double r) const { Extreme(result, 1, DS_DISK(x, y, r)); }
void CDS_Grid::GetDiskMin(SValue* result, double x, double y, double r) const { Extreme(result, -1, DS_DISK(x, y, r)); }
void CDS_Grid::ValueExists(SValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const SValue* v) const {
  Search(result, 0, v, DS_RECT(x1, y1, x2, y2));
}
void CDS_Grid::ValueX(SValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const SValue* v) const {
  Search(result, 1, v, DS_RECT(x1, y1, x2, y2));
}
void CDS_Grid::ValueY(SValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const SValue* v) const {
  Search(result, 2, v, DS_RECT(x1, y1, x2, y2));
}
void CDS_Grid::ValueDiskExists(SValue* result, double x, double y, double r, const SValue* v) const {
  Search(result, 0, v, DS_DISK(x, y, r));
}
void CDS_Grid::ValueDiskX(SValue* result, double x, double y, double r, const SValue* v) const {
  Search(result, 1, v, DS_DISK(x, y, r));
}
void CDS_Grid::ValueDiskY(SValue* result, double x, double y, double r, const SValue* v) const {
  Search(result, 2, v, DS_DISK(x, y, r));
}

#undef DS_RECT
#undef DS_DISK

// ---- Reordering -----------------------------------------------------------------------------------------

namespace {

// A total order on cells (ascending), so the sort is well defined whatever the grid holds: other kinds
// (by kind word), then strings, then reals (a NaN after every number).
int RowOrder(const SValue* a, const SValue* b) {
  auto rank = [](const SValue* v) { return v->kind == VALUE_REAL ? 2 : (v->kind == VALUE_STRING ? 1 : 0); };
  const int ra = rank(a);
  const int rb = rank(b);
  if (ra != rb) return ra < rb ? -1 : 1;
  if (ra == 2) {
    const bool na = std::isnan(a->val);
    const bool nb = std::isnan(b->val);
    if (na || nb) return na == nb ? 0 : (na ? 1 : -1);
    return (a->val > b->val) - (a->val < b->val);
  }
  if (ra == 1) return CompareTexts(a->str, b->str);
  return (a->kind > b->kind) - (a->kind < b->kind);
}

}  // namespace

void CDS_Grid::Sort(int32_t column, int32_t direction) {
  if (column < 0 || column >= width || height <= 1) return;
  std::vector<int32_t> order(static_cast<size_t>(height));
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](int32_t a, int32_t b) { return RowOrder(Cell(column, a), Cell(column, b)) * direction < 0; });
  // Whole rows are moved as raw bytes from a copy: every value ends in exactly one place.
  const size_t rowBytes = sizeof(SValue) * static_cast<size_t>(width);
  std::vector<SValue> copy(cells, cells + static_cast<int64_t>(width) * height);
  for (int32_t i = 0; i < height; ++i) {
    const int32_t r = order[static_cast<size_t>(i)];
    if (r != i) std::memcpy(&cells[static_cast<int64_t>(i) * width], &copy[static_cast<size_t>(r) * width], rowBytes);
  }
}

void CDS_Grid::Shuffle() {
  const int64_t rounds = 8 * static_cast<int64_t>(width) * height;
  for (int64_t k = 0; k < rounds; ++k) {
    const int32_t x1 = Random_Below(width);
    const int32_t x2 = Random_Below(width);
    const int32_t y1 = Random_Below(height);
    const int32_t y2 = Random_Below(height);
    if (x1 == x2 && y1 == y2) continue;
    std::swap(*Cell(x1, y1), *Cell(x2, y2));
  }
}
