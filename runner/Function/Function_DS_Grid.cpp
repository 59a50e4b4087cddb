// The grid built-ins, registered after the other data-structure rows, and the swap of ds_grid_set and
// ds_grid_get between their checked and release-mode forms.
#include <iterator>

#include "runner/Code/Code_Error.h"
#include "runner/Code/Code_Value.h"
#include "runner/DS/DS_Grid.h"
#include "runner/DS/DS_Handles.h"
#include "runner/DS/DS_Native.h"
#include "runner/DS/DS_State.h"
#include "runner/DS/DS_Value.h"
#include "runner/Function/Function_Builtin.h"
#include "runner/Function/Function_DS.h"
#include "runner/Function/Function_Registrars.h"

namespace {

// The table read in line, without the accessor's call.
[[gnu::always_inline]] inline DsHandleTable<CDS_Grid>& Grids() { return DS_State().grids; }

int32_t GridHandle(const BuiltinArgs& a, int32_t i) { return a.Number(i).Round(); }

// Destination and source, both checked (one report).
bool DSGridPair(const BuiltinArgs& a, CDS_Grid** destination, CDS_Grid** source) {
  *destination = Grids().Get(GridHandle(a, 0));
  *source = Grids().Get(GridHandle(a, 1));
  if (*destination != nullptr && *source != nullptr) return true;
  DS_ReportMissing();
  return false;
}

bool GridLegacy(const BuiltinArgs& a) { return a.Count() > 2 && a.CheckedInt(2) > 0; }

CDS_Grid* GridArg(const BuiltinArgs& a) { return DS_Lookup(Grids(), GridHandle(a, 0)); }
int32_t Coord(const BuiltinArgs& a, int32_t i) { return a.Number(i).Round(); }
double Real(const BuiltinArgs& a, int32_t i) { return a.Number(i).Real(); }

BUILTIN(F_DsGridCreate) {
  const BuiltinArgs a(argc, args);
  const int32_t w = a.Number(0).Round();
  const int32_t h = a.Number(1).Round();
  // A size that cannot exist, or whose cells cannot be had, makes no grid at all.
  CodeValue_SetReal(result, -1);
  if (!CDS_Grid::SizeAllowed(w, h)) return;
  auto* grid = new CDS_Grid(w, h);
  if (w > 0 && h > 0 && grid->width != w) {
    delete grid;
    return;
  }
  CodeValue_SetReal(result, Grids().Add(grid));
}
BUILTIN(F_DsGridDestroy) {
  if (!DS_Destroy(DS_KIND_GRID, GridHandle(BuiltinArgs(argc, args), 0))) DS_ReportMissing();
}
BUILTIN(F_DsGridCopy) {
  CDS_Grid* d = nullptr;
  CDS_Grid* s = nullptr;
  if (DSGridPair(BuiltinArgs(argc, args), &d, &s)) d->Copy(s);
}
BUILTIN(F_DsGridResize) {
  const BuiltinArgs a(argc, args);
  CDS_Grid* g = GridArg(a);
  if (g == nullptr) return;
  const int32_t w = a.Number(1).Round();
  const int32_t h = a.Number(2).Round();
  if (w <= 0 || h <= 0) return Code_Error_Report("Error: Can not resize a grid with a dimension of 0\n", true);
  g->Resize(w, h);
}
BUILTIN(F_DsGridWidth) {
  CodeValue_SetReal(result, 0);
  if (CDS_Grid* g = GridArg(BuiltinArgs(argc, args))) CodeValue_SetReal(result, g->width);
}
BUILTIN(F_DsGridHeight) {
  CodeValue_SetReal(result, 0);
  if (CDS_Grid* g = GridArg(BuiltinArgs(argc, args))) CodeValue_SetReal(result, g->height);
}
BUILTIN(F_DsGridClear) {
  if (CDS_Grid* g = GridArg(BuiltinArgs(argc, args))) g->Clear(&args[1]);
}
void GridSet(SValue* result, int32_t argc, SValue* args, DsGridReturn give) {
  const BuiltinArgs a(argc, args);
  const int32_t h = GridHandle(a, 0);
  if (CDS_Grid* g = DS_Lookup(Grids(), h)) DsGrid_SetChecked(h, g, Coord(a, 1), Coord(a, 2), &args[3], give, result);
}
GENERAL_ROW(DsGridSet) { GridSet(result, argc, args, DsGridReturn::None); }
// The quick cell of the two rows: inside the grid, by whole real coordinates.
[[gnu::always_inline]] inline SValue* QuickCell(const SValue* args) {
  CDS_Grid* g = Function_QuickHandle(Grids(), args[0]);
  int32_t x;
  int32_t y;
  if (g == nullptr || !Function_WholeArg(args[1], &x) || !Function_WholeArg(args[2], &y) || !g->Inside(x, y))
    return nullptr;
  return g->Cell(x, y);
}
BUILTIN(F_DsGridSet) {
  // A plain number over a cell holding one.
  if (SValue* cell = argc >= 4 ? QuickCell(args) : nullptr;
      cell != nullptr && DS_IsBareValue(&args[3]) && !DS_OwnsPayload(cell)) {
    DS_StoreBare(cell, &args[3]);
    return;
  }
  DsGridSet(result, self, other, argc, args);
}
BUILTIN(F_DsGridSetPre) { GridSet(result, argc, args, DsGridReturn::Pre); }
BUILTIN(F_DsGridSetPost) { GridSet(result, argc, args, DsGridReturn::Post); }
GENERAL_ROW(DsGridGet) {
  const BuiltinArgs a(argc, args);
  if (CDS_Grid* g = GridArg(a)) DsGrid_GetChecked(g, Coord(a, 1), Coord(a, 2), result);
}
BUILTIN(F_DsGridGet) {
  // A plain number into a result that owns nothing: the kind word whole, as the shared copy gives it.
  if (const SValue* cell = argc >= 3 ? QuickCell(args) : nullptr;
      cell != nullptr && DS_IsBareKind(CodeValue_Kind(cell)) && !DS_OwnsPayload(result)) {
    result->v64 = cell->v64;
    result->kind = cell->kind;
    return;
  }
  DsGridGet(result, self, other, argc, args);
}
// Their quick forms (TQuickRoutine), which the checked rows have: the same cases.
bool Q_DsGridSet(const SValue* args, int32_t argc, SValue* out) {
  SValue* cell = argc == 4 ? QuickCell(args) : nullptr;
  if (cell == nullptr || !DS_IsBareValue(&args[3]) || DS_OwnsPayload(cell)) return false;
  DS_StoreBare(cell, &args[3]);
  DS_SetZero(out);
  return true;
}
bool Q_DsGridGet(const SValue* args, int32_t argc, SValue* out) {
  const SValue* cell = argc == 3 ? QuickCell(args) : nullptr;
  if (cell == nullptr || !DS_IsBareKind(CodeValue_Kind(cell))) return false;
  const uint64_t bits = cell->v64;
  const uint32_t kind = cell->kind;
  out->v64 = bits;
  out->flags = 0;
  out->kind = kind;
  return true;
}
// ds_grid_add of a real to a cell holding one, as ApplyCell adds them.
bool Q_DsGridAdd(const SValue* args, int32_t argc, SValue* out) {
  SValue* cell = argc == 4 ? QuickCell(args) : nullptr;
  if (cell == nullptr || cell->kind != VALUE_REAL || args[3].kind != VALUE_REAL) return false;
  cell->val += args[3].val;
  DS_SetZero(out);
  return true;
}
// The release-mode forms: no report and no message; a call that would reach outside any grid is
// ignored rather than trusted.
BUILTIN(F_DsGridSetUnchecked) {
  const BuiltinArgs a(argc, args);
  CDS_Grid* g = Grids().Get(GridHandle(a, 0));
  const int32_t x = Coord(a, 1);
  const int32_t y = Coord(a, 2);
  if (g != nullptr && g->Inside(x, y)) g->SetCell(x, y, &args[3]);
}
BUILTIN(F_DsGridGetUnchecked) {
  const BuiltinArgs a(argc, args);
  CDS_Grid* g = Grids().Get(GridHandle(a, 0));
  const int32_t x = Coord(a, 1);
  const int32_t y = Coord(a, 2);
  if (g != nullptr && g->Inside(x, y)) {
    Value_Free(result);
    Value_CopyShared(result, g->Cell(x, y));
  }
}
void GridCell(int32_t argc, SValue* args, int32_t op) {
  const BuiltinArgs a(argc, args);
  const int32_t h = GridHandle(a, 0);
  if (CDS_Grid* g = DS_Lookup(Grids(), h)) g->ApplyCell(h, op, Coord(a, 1), Coord(a, 2), &args[3]);
}
BUILTIN(F_DsGridAdd) { GridCell(argc, args, DS_GRID_ADD); }
BUILTIN(F_DsGridMultiply) { GridCell(argc, args, DS_GRID_MULTIPLY); }
void GridRegion(int32_t argc, SValue* args, int32_t op) {
  const BuiltinArgs a(argc, args);
  if (CDS_Grid* g = GridArg(a)) g->ApplyRegion(op, Coord(a, 1), Coord(a, 2), Coord(a, 3), Coord(a, 4), &args[5]);
}
BUILTIN(F_DsGridSetRegion) { GridRegion(argc, args, DS_GRID_SET); }
BUILTIN(F_DsGridAddRegion) { GridRegion(argc, args, DS_GRID_ADD); }
BUILTIN(F_DsGridMultiplyRegion) { GridRegion(argc, args, DS_GRID_MULTIPLY); }
void GridDisk(int32_t argc, SValue* args, int32_t op) {
  const BuiltinArgs a(argc, args);
  if (CDS_Grid* g = GridArg(a)) g->ApplyDisk(op, Real(a, 1), Real(a, 2), Real(a, 3), &args[4]);
}
BUILTIN(F_DsGridSetDisk) { GridDisk(argc, args, DS_GRID_SET); }
BUILTIN(F_DsGridAddDisk) { GridDisk(argc, args, DS_GRID_ADD); }
BUILTIN(F_DsGridMultiplyDisk) { GridDisk(argc, args, DS_GRID_MULTIPLY); }
void GridGridRegion(int32_t argc, SValue* args, int32_t op) {
  CDS_Grid* d = nullptr;
  CDS_Grid* s = nullptr;
  const BuiltinArgs a(argc, args);
  if (!DSGridPair(a, &d, &s)) return;
  d->ApplyGridRegion(op, s, Coord(a, 2), Coord(a, 3), Coord(a, 4), Coord(a, 5), Coord(a, 6), Coord(a, 7));
}
BUILTIN(F_DsGridSetGridRegion) { GridGridRegion(argc, args, DS_GRID_SET); }
BUILTIN(F_DsGridAddGridRegion) { GridGridRegion(argc, args, DS_GRID_ADD); }
BUILTIN(F_DsGridMultiplyGridRegion) { GridGridRegion(argc, args, DS_GRID_MULTIPLY); }

using RectRead = void (CDS_Grid::*)(SValue*, int32_t, int32_t, int32_t, int32_t) const;
void GridRect(SValue* result, int32_t argc, SValue* args, RectRead read) {
  const BuiltinArgs a(argc, args);
  if (CDS_Grid* g = GridArg(a)) (g->*read)(result, Coord(a, 1), Coord(a, 2), Coord(a, 3), Coord(a, 4));
}
BUILTIN(F_DsGridGetSum) { GridRect(result, argc, args, &CDS_Grid::GetSum); }
BUILTIN(F_DsGridGetMax) { GridRect(result, argc, args, &CDS_Grid::GetMax); }
BUILTIN(F_DsGridGetMin) { GridRect(result, argc, args, &CDS_Grid::GetMin); }
BUILTIN(F_DsGridGetMean) { GridRect(result, argc, args, &CDS_Grid::GetMean); }
using DiskRead = void (CDS_Grid::*)(SValue*, double, double, double) const;
void GridDiskRead(SValue* result, int32_t argc, SValue* args, DiskRead read) {
  const BuiltinArgs a(argc, args);
  if (CDS_Grid* g = GridArg(a)) (g->*read)(result, Real(a, 1), Real(a, 2), Real(a, 3));
}
BUILTIN(F_DsGridGetDiskSum) { GridDiskRead(result, argc, args, &CDS_Grid::GetDiskSum); }
BUILTIN(F_DsGridGetDiskMin) { GridDiskRead(result, argc, args, &CDS_Grid::GetDiskMin); }
BUILTIN(F_DsGridGetDiskMax) { GridDiskRead(result, argc, args, &CDS_Grid::GetDiskMax); }
BUILTIN(F_DsGridGetDiskMean) { GridDiskRead(result, argc, args, &CDS_Grid::GetDiskMean); }
using RectFind = void (CDS_Grid::*)(SValue*, int32_t, int32_t, int32_t, int32_t, const SValue*) const;
void GridRectFind(SValue* result, int32_t argc, SValue* args, RectFind find) {
  const BuiltinArgs a(argc, args);
  if (CDS_Grid* g = GridArg(a)) (g->*find)(result, Coord(a, 1), Coord(a, 2), Coord(a, 3), Coord(a, 4), &args[5]);
}
BUILTIN(F_DsGridValueExists) { GridRectFind(result, argc, args, &CDS_Grid::ValueExists); }
BUILTIN(F_DsGridValueX) { GridRectFind(result, argc, args, &CDS_Grid::ValueX); }
BUILTIN(F_DsGridValueY) { GridRectFind(result, argc, args, &CDS_Grid::ValueY); }
using DiskFind = void (CDS_Grid::*)(SValue*, double, double, double, const SValue*) const;
void GridDiskFind(SValue* result, int32_t argc, SValue* args, DiskFind find) {
  const BuiltinArgs a(argc, args);
  if (CDS_Grid* g = GridArg(a)) (g->*find)(result, Real(a, 1), Real(a, 2), Real(a, 3), &args[4]);
}
BUILTIN(F_DsGridValueDiskExists) { GridDiskFind(result, argc, args, &CDS_Grid::ValueDiskExists); }
BUILTIN(F_DsGridValueDiskX) { GridDiskFind(result, argc, args, &CDS_Grid::ValueDiskX); }
BUILTIN(F_DsGridValueDiskY) { GridDiskFind(result, argc, args, &CDS_Grid::ValueDiskY); }
BUILTIN(F_DsGridShuffle) {
  if (CDS_Grid* g = GridArg(BuiltinArgs(argc, args))) g->Shuffle();
}
BUILTIN(F_DsGridWrite) {
  if (CDS_Grid* g = GridArg(BuiltinArgs(argc, args))) CodeValue_TakeString(result, g->Write());
}
BUILTIN(F_DsGridRead) {
  const BuiltinArgs a(argc, args);
  CDS_Grid* g = GridArg(a);
  if (g == nullptr) return;
  if (const char* text = a.CheckedText(1)) g->Read(text, GridLegacy(a));
}
BUILTIN(F_DsGridSort) {
  const BuiltinArgs a(argc, args);
  if (argc != 3 || !a.IsReal(0) || !a.IsReal(1) || !a.IsReal(2)) return;
  if (CDS_Grid* g = DS_Lookup(Grids(), a.Number(0).Trunc())) {
    g->Sort(a.Number(1).Trunc(), a.Number(2).Real() > 0.5 ? 1 : -1);
  }
}

constexpr SBuiltinEntry kGridBuiltins[] = {
    {"ds_grid_create", F_DsGridCreate, 2},
    {"ds_grid_destroy", F_DsGridDestroy, 1},
    {"ds_grid_copy", F_DsGridCopy, 2},
    {"ds_grid_resize", F_DsGridResize, 3},
    {"ds_grid_width", F_DsGridWidth, 1},
    {"ds_grid_height", F_DsGridHeight, 1},
    {"ds_grid_clear", F_DsGridClear, 2},
    {"ds_grid_set", F_DsGridSet, 4},
    {"ds_grid_set_pre", F_DsGridSetPre, 4},
    {"ds_grid_set_post", F_DsGridSetPost, 4},
    {"ds_grid_get", F_DsGridGet, 3},
    {"ds_grid_add", F_DsGridAdd, 4},
    {"ds_grid_multiply", F_DsGridMultiply, 4},
    {"ds_grid_set_region", F_DsGridSetRegion, 6},
    {"ds_grid_add_region", F_DsGridAddRegion, 6},
    {"ds_grid_multiply_region", F_DsGridMultiplyRegion, 6},
    {"ds_grid_set_disk", F_DsGridSetDisk, 5},
    {"ds_grid_add_disk", F_DsGridAddDisk, 5},
    {"ds_grid_multiply_disk", F_DsGridMultiplyDisk, 5},
    {"ds_grid_set_grid_region", F_DsGridSetGridRegion, 8},
    {"ds_grid_add_grid_region", F_DsGridAddGridRegion, 8},
    {"ds_grid_multiply_grid_region", F_DsGridMultiplyGridRegion, 8},
    {"ds_grid_get_sum", F_DsGridGetSum, 5},
    {"ds_grid_get_max", F_DsGridGetMax, 5},
    {"ds_grid_get_min", F_DsGridGetMin, 5},
    {"ds_grid_get_mean", F_DsGridGetMean, 5},
    {"ds_grid_get_disk_sum", F_DsGridGetDiskSum, 4},
    {"ds_grid_get_disk_min", F_DsGridGetDiskMin, 4},
    {"ds_grid_get_disk_max", F_DsGridGetDiskMax, 4},
    {"ds_grid_get_disk_mean", F_DsGridGetDiskMean, 4},
    {"ds_grid_value_exists", F_DsGridValueExists, 6},
    {"ds_grid_value_x", F_DsGridValueX, 6},
    {"ds_grid_value_y", F_DsGridValueY, 6},
    {"ds_grid_value_disk_exists", F_DsGridValueDiskExists, 5},
    {"ds_grid_value_disk_x", F_DsGridValueDiskX, 5},
    {"ds_grid_value_disk_y", F_DsGridValueDiskY, 5},
    {"ds_grid_shuffle", F_DsGridShuffle, 1},
    {"ds_grid_write", Function_SizedByData<F_DsGridWrite>, 1},
    {"ds_grid_read", Function_SizedByData<F_DsGridRead>, 2},
    {"ds_grid_sort", F_DsGridSort, 3},
};
static_assert(std::size(kGridBuiltins) == 40);

constexpr SQuickForm kGridQuickForms[] = {
    {Function_RowOf(kGridBuiltins, "ds_grid_set"), Q_DsGridSet},
    {Function_RowOf(kGridBuiltins, "ds_grid_get"), Q_DsGridGet},
    {Function_RowOf(kGridBuiltins, "ds_grid_add"), Q_DsGridAdd},
};

}  // namespace

void Function_RegisterDsGrid() { Function_AddTable(kGridBuiltins, kGridQuickForms); }

void DsGrid_SetChecking(bool checked) {
  DS_State().gridChecking = checked;
  Function_Replace("ds_grid_set", checked ? F_DsGridSet : F_DsGridSetUnchecked, checked ? Q_DsGridSet : nullptr);
  Function_Replace("ds_grid_get", checked ? F_DsGridGet : F_DsGridGetUnchecked, checked ? Q_DsGridGet : nullptr);
}
