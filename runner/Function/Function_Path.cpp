// The path rows: path resources, their points and transformations, path following and drawing, and
// the planning grid's paths.
#include <algorithm>
#include <cstdint>
#include <iterator>

#include "runner/Code/Code_RuntimeError.h"
#include "runner/Code/Code_Value.h"
#include "runner/Function/Function_Bindings.h"
#include "runner/Function/Function_Builtin.h"
#include "runner/Function/Function_Resource.h"
#include "runner/Instance/Instance.h"
#include "runner/Motion/Motion_Grid.h"
#include "runner/Path/Path_Draw.h"
#include "runner/Path/Path_Follow.h"
#include "runner/Path/Path_Main.h"

// ---- Rows of the action group (Function_Action.cpp) -------------------------------------------------------

static BUILTIN(F_ActionPath) {
  const BuiltinArgs a(argc, args);
  if (self != nullptr) {
    Path_Start(self, a.Raw(0).Round(), a.Raw(1).Single(), 1.0f, 0.0f, !a.Raw(3).FlagFromHalf(), a.Raw(2).Round());
  }
}
static BUILTIN(F_ActionPathEnd) {
  if (self != nullptr) Path_Start(self, -1, 0.0f, 1.0f, 0.0f, true, 0);
}

// ---- Rows of the primitive drawing group (Function_Graphics_Primitives.cpp) -------------------------------

static BUILTIN(F_DrawPath) {
  const BuiltinArgs a(argc, args);
  const int32_t index = a.Raw(0).Round();
  const CPath* path = Path_Exists(index) ? Path_Get(index) : nullptr;
  if (path == nullptr) {
    Code_ReportError("Trying to drawn non-existing path.");
    return;
  }
  Path_Draw(path, a.Raw(1).Single(), a.Raw(2).Single(), a.Raw(3).FlagFromHalf());
}

// ---- Rows of the game group (Function_Motion.cpp) ---------------------------------------------------------

// ---- Paths -------------------------------------------------------------------------------------------

static BUILTIN(F_PathStart) {
  const BuiltinArgs a(argc, args);
  // Relative below 0.5 (not "not from 0.5": NaN is absolute).
  if (self != nullptr) {
    Path_Start(self, a.Checked(0).Round(), a.Checked(1).Single(), 1.0f, 0.0f, a.Checked(3).Real() < 0.5,
               a.Checked(2).Round());
  }
}
static BUILTIN(F_PathEnd) {
  if (self == nullptr) return;
  Path_Start(self, -1, 0.0f, 1.0f, 0.0f, false, 0);
  self->path_speed = 0.0f;
}
CPath* Function_PathToFill(const BuiltinArgs& a, int32_t i) {
  CPath* path = Path_Get(a.Checked(i).Round());
  if (path == nullptr) Code_ReportError("Trying to assign to a non-existing path.");
  return path;
}
static BUILTIN(F_GridPath) {
  const BuiltinArgs a(argc, args);
  CPath* path = Function_PathToFill(a, 1);
  if (path == nullptr) return;
  Function_ReturnBool(result, MotionGrid_Path(a.Checked(0).Round(), path, a.Checked(2).Real(), a.Checked(3).Real(),
                                              a.Checked(4).Real(), a.Checked(5).Real(), a.Checked(6).FlagFromHalf()));
}

// ---- Rows of the resource group (Function_Resource.cpp) ---------------------------------------------------

static BUILTIN(F_PathExists) {
  CodeValue_SetReal(result, Path_Exists(Function_ResourceIndex(BuiltinArgs(argc, args), 0)) ? 1.0 : 0.0);
}
static BUILTIN(F_PathName) {
  CodeValue_SetString(result, Path_GetName(Function_ResourceIndex(BuiltinArgs(argc, args), 0)));
}
static BUILTIN(F_PathSetKind) {
  const BuiltinArgs a(argc, args);
  if (CPath* p = Function_PathArg(a)) p->SetKind(a.Raw(1).Round());
}
static BUILTIN(F_PathSetClosed) {
  const BuiltinArgs a(argc, args);
  if (CPath* p = Function_PathArg(a)) p->SetClosed(a.Raw(1).FlagFromHalf());
}
static BUILTIN(F_PathSetPrecision) {
  const BuiltinArgs a(argc, args);
  if (CPath* p = Function_PathArg(a)) p->SetPrecision(a.Raw(1).Round());
}
static BUILTIN(F_PathAdd) { CodeValue_SetReal(result, Path_Add()); }
static BUILTIN(F_PathDuplicate) {
  const int32_t copy = Path_Duplicate(Function_ResourceIndex(BuiltinArgs(argc, args), 0));
  if (copy < 0) Code_ReportError("Trying to duplicate non-existing path.");
  CodeValue_SetReal(result, copy < 0 ? 0 : copy);
}
static BUILTIN(F_PathAssign) {
  const BuiltinArgs a(argc, args);
  // A path given as its own source is named first by the assignment itself, then failed here like any other.
  if (!Path_Assign(Function_ResourceIndex(a, 0), Function_ResourceIndex(a, 1))) {
    Code_ReportError("Error assigning a path.");
  }
}
static BUILTIN(F_PathAppend) {
  const BuiltinArgs a(argc, args);
  CPath* to = Path_Get(Function_ResourceIndex(a, 0));
  const CPath* from = Path_Get(Function_ResourceIndex(a, 1));
  if (to == nullptr) return Code_ReportError("Appending to non-existing path.");
  if (from == nullptr) return Code_ReportError("Appending a non-existing path.");
  to->Append(from);
}
static BUILTIN(F_PathDelete) {
  const bool deleted = Path_Delete(Function_ResourceIndex(BuiltinArgs(argc, args), 0));
  if (!deleted) Code_ReportError("Trying to delete non-existing path.");
  CodeValue_SetReal(result, deleted ? 1.0 : 0.0);
}
static BUILTIN(F_PathAddPoint) {
  const BuiltinArgs a(argc, args);
  if (CPath* p = Function_PathArg(a)) p->AddPoint(a.Raw(1).Single(), a.Raw(2).Single(), a.Raw(3).Single());
}
static BUILTIN(F_PathInsertPoint) {
  const BuiltinArgs a(argc, args);
  if (CPath* p = Function_PathArg(a))
    p->InsertPoint(a.Raw(1).Round(), a.Raw(2).Single(), a.Raw(3).Single(), a.Raw(4).Single());
}
static BUILTIN(F_PathChangePoint) {
  const BuiltinArgs a(argc, args);
  if (CPath* p = Function_PathArg(a))
    p->ChangePoint(a.Raw(1).Round(), a.Raw(2).Single(), a.Raw(3).Single(), a.Raw(4).Single());
}
static BUILTIN(F_PathDeletePoint) {
  const BuiltinArgs a(argc, args);
  if (CPath* p = Function_PathArg(a)) p->DeletePoint(a.Raw(1).Round());
}
static BUILTIN(F_PathRotate) {
  const BuiltinArgs a(argc, args);
  if (CPath* p = Function_PathArg(a)) p->Rotate(a.Raw(1).Single());
}
static BUILTIN(F_PathRescale) {
  const BuiltinArgs a(argc, args);
  if (CPath* p = Function_PathArg(a)) p->Rescale(a.Raw(1).Single(), a.Raw(2).Single());
}
static BUILTIN(F_PathShift) {
  const BuiltinArgs a(argc, args);
  if (CPath* p = Function_PathArg(a)) p->Shift(a.Raw(1).Single(), a.Raw(2).Single());
}

namespace {

// The rows of this file's built-ins in the groups that interleave several files' bindings.
constexpr SBuiltinEntry kPathBindings[] = {
    // kActionFunctions (Function_Action.cpp)
    {"action_path", F_ActionPath, 4},
    {"action_path_end", F_ActionPathEnd, 0},
    // kPrimitivesBuiltins (Function_Graphics_Primitives.cpp)
    {"draw_path", F_DrawPath, 4},
    // kMotionBuiltins (Function_Motion.cpp)
    {"path_start", F_PathStart, 4},
    {"path_end", F_PathEnd, 0},
    {"mp_grid_path", F_GridPath, 7},
    // kPathScriptBuiltins (Function_Resource.cpp)
    {"path_exists", F_PathExists, 1},
    {"path_name", F_PathName, 1},
    {"path_get_name", F_PathName, 1},
    {"path_set_kind", F_PathSetKind, 2},
    {"path_set_closed", F_PathSetClosed, 2},
    {"path_set_precision", F_PathSetPrecision, 2},
    {"path_add", F_PathAdd, 0},
    {"path_duplicate", F_PathDuplicate, 1},
    {"path_assign", F_PathAssign, 2},
    {"path_append", F_PathAppend, 2},
    {"path_delete", F_PathDelete, 1},
    {"path_add_point", F_PathAddPoint, 4},
    {"path_insert_point", F_PathInsertPoint, 5},
    {"path_change_point", F_PathChangePoint, 5},
    {"path_delete_point", F_PathDeletePoint, 2},
    {"path_rotate", F_PathRotate, 2},
    {"path_rescale", F_PathRescale, 3},
    {"path_shift", F_PathShift, 3},
};

}  // namespace

std::span<const SBuiltinEntry> Function_PathBindings() { return kPathBindings; }
