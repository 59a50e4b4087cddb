// The "Game" group of built-ins: instances and rooms, collisions and geometry, movement, path
// following, the motion planners and the planning grids. Arguments are checked numbers; coordinates
// pass through single precision, object and instance designators are truncated (rounded where a row
// says so; -1 names the caller, -2 the other instance), flags are true from 0.5, and a missing
// instance is returned as noone (-4).
// The group's list of names keeps its fixed order; a row whose work is another area's is bound, and kept
// in the table, of that area's file (Function_AddInOrder).
#include <algorithm>

#include "runner/Code/Code_Value.h"
#include "runner/Function/Function_Action.h"
#include "runner/Function/Function_Bindings.h"
#include "runner/Function/Function_Builtin.h"
#include "runner/Function/Function_Motion.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/Function/Function_Resource.h"
#include "runner/Graphics/Graphics_Draw.h"
#include "runner/Instance/Instance.h"
#include "runner/Instance/Instance_Placement.h"
#include "runner/Motion/Motion_Geometry.h"
#include "runner/Motion/Motion_Grid.h"
#include "runner/Motion/Motion_Planning.h"
#include "runner/Path/Path_Main.h"

namespace {

BUILTIN(F_Transition) { CodeValue_SetReal(result, -1.0); }

// ---- Geometry ----------------------------------------------------------------------------------------

BUILTIN(F_PointInRectangle) {
  const BuiltinArgs a(argc, args);
  Function_ReturnBool(result, Motion_PointInRectangle(a.Checked(0).Real(), a.Checked(1).Real(), a.Checked(2).Real(),
                                                      a.Checked(3).Real(), a.Checked(4).Real(), a.Checked(5).Real()));
}
BUILTIN(F_PointInTriangle) {
  const BuiltinArgs a(argc, args);
  Function_ReturnBool(result, Motion_PointInTriangle(a.Checked(0).Real(), a.Checked(1).Real(), a.Checked(2).Real(),
                                                     a.Checked(3).Real(), a.Checked(4).Real(), a.Checked(5).Real(),
                                                     a.Checked(6).Real(), a.Checked(7).Real()));
}
BUILTIN(F_PointInCircle) {
  const BuiltinArgs a(argc, args);
  Function_ReturnBool(result, Motion_PointInCircle(a.Checked(0).Real(), a.Checked(1).Real(), a.Checked(2).Real(),
                                                   a.Checked(3).Real(), a.Checked(4).Real()));
}
BUILTIN(F_RectangleInRectangle) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, Motion_RectangleInRectangle(a.Checked(0).Real(), a.Checked(1).Real(), a.Checked(2).Real(),
                                                        a.Checked(3).Real(), a.Checked(4).Real(), a.Checked(5).Real(),
                                                        a.Checked(6).Real(), a.Checked(7).Real()));
}
BUILTIN(F_RectangleInTriangle) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, Motion_RectangleInTriangle(a.Checked(0).Real(), a.Checked(1).Real(), a.Checked(2).Real(),
                                                       a.Checked(3).Real(), a.Checked(4).Real(), a.Checked(5).Real(),
                                                       a.Checked(6).Real(), a.Checked(7).Real(), a.Checked(8).Real(),
                                                       a.Checked(9).Real()));
}
BUILTIN(F_RectangleInCircle) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, Motion_RectangleInCircle(a.Checked(0).Real(), a.Checked(1).Real(), a.Checked(2).Real(),
                                                     a.Checked(3).Real(), a.Checked(4).Real(), a.Checked(5).Real(),
                                                     a.Checked(6).Real()));
}
BUILTIN(F_MotionSet) {
  const BuiltinArgs a(argc, args);
  if (self == nullptr) return;
  self->SetDirection(a.Checked(0).Single());
  self->SetSpeed(a.Checked(1).Single());
}
BUILTIN(F_MotionAdd) {
  const BuiltinArgs a(argc, args);
  if (self != nullptr) self->AddMotion(a.Checked(0).Single(), a.Checked(1).Single());
}

// ---- Planners ----------------------------------------------------------------------------------------

BUILTIN(F_LinearStep) {
  const BuiltinArgs a(argc, args);
  Function_ReturnBool(result, self != nullptr && Motion_LinearStep(self, a.Checked(0).Single(), a.Checked(1).Single(),
                                                                   a.Checked(2).Single(), COLLISION_SET_ALL,
                                                                   a.Checked(3).FlagFromHalf()));
}
BUILTIN(F_LinearStepObject) {
  const BuiltinArgs a(argc, args);
  Function_ReturnBool(
      result,
      self != nullptr && Motion_LinearStep(self, a.Checked(0).Single(), a.Checked(1).Single(), a.Checked(2).Single(),
                                           InstanceCommand_ResolveSet(a.Checked(3).Round(), self, other), true));
}
BUILTIN(F_PotentialStep) {
  const BuiltinArgs a(argc, args);
  Function_ReturnBool(result, self != nullptr && Motion_PotentialStep(self, a.Checked(0).Single(),
                                                                      a.Checked(1).Single(), a.Checked(2).Single(),
                                                                      COLLISION_SET_ALL, a.Checked(3).FlagFromHalf()));
}
BUILTIN(F_PotentialStepObject) {
  const BuiltinArgs a(argc, args);
  Function_ReturnBool(
      result,
      self != nullptr && Motion_PotentialStep(self, a.Checked(0).Single(), a.Checked(1).Single(), a.Checked(2).Single(),
                                              InstanceCommand_ResolveSet(a.Checked(3).Round(), self, other), true));
}
BUILTIN(F_PotentialSettings) {
  const BuiltinArgs a(argc, args);
  Motion_PotentialSettings(a.Checked(0).Single(), a.Checked(1).Single(), a.Checked(2).Single(),
                           a.Checked(3).FlagFromHalf());
}
// The path rows check the path first; a missing one leaves the result as the call prepared it.
BUILTIN(F_LinearPath) {
  const BuiltinArgs a(argc, args);
  CPath* path = Function_PathToFill(a, 0);
  if (path == nullptr) return;
  Function_ReturnBool(result, self != nullptr && Motion_LinearPath(self, path, a.Checked(1).Single(),
                                                                   a.Checked(2).Single(), a.Checked(3).Single(),
                                                                   COLLISION_SET_ALL, a.Checked(4).FlagFromHalf()));
}
BUILTIN(F_LinearPathObject) {
  const BuiltinArgs a(argc, args);
  CPath* path = Function_PathToFill(a, 0);
  if (path == nullptr) return;
  Function_ReturnBool(
      result, self != nullptr &&
                  Motion_LinearPath(self, path, a.Checked(1).Single(), a.Checked(2).Single(), a.Checked(3).Single(),
                                    InstanceCommand_ResolveSet(a.Checked(4).Round(), self, other), true));
}
BUILTIN(F_PotentialPath) {
  const BuiltinArgs a(argc, args);
  CPath* path = Function_PathToFill(a, 0);
  if (path == nullptr) return;
  Function_ReturnBool(
      result, self != nullptr &&
                  Motion_PotentialPath(self, path, a.Checked(1).Single(), a.Checked(2).Single(), a.Checked(3).Single(),
                                       a.Checked(4).Single(), COLLISION_SET_ALL, a.Checked(5).FlagFromHalf()));
}
BUILTIN(F_PotentialPathObject) {
  const BuiltinArgs a(argc, args);
  CPath* path = Function_PathToFill(a, 0);
  if (path == nullptr) return;
  Function_ReturnBool(
      result,
      self != nullptr && Motion_PotentialPath(self, path, a.Checked(1).Single(), a.Checked(2).Single(),
                                              a.Checked(3).Single(), a.Checked(4).Single(),
                                              InstanceCommand_ResolveSet(a.Checked(5).Round(), self, other), true));
}

// ---- Grids -------------------------------------------------------------------------------------------

BUILTIN(F_GridCreate) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, MotionGrid_Create(a.Checked(0).Round(), a.Checked(1).Round(), a.Checked(2).Round(),
                                              a.Checked(3).Round(), a.Checked(4).Round(), a.Checked(5).Round()));
}
BUILTIN(F_GridDestroy) {
  const BuiltinArgs a(argc, args);
  MotionGrid_Destroy(a.Checked(0).Round());
}
BUILTIN(F_GridClearAll) {
  const BuiltinArgs a(argc, args);
  MotionGrid_ClearAll(a.Checked(0).Round());
}
BUILTIN(F_GridClearCell) {
  const BuiltinArgs a(argc, args);
  MotionGrid_ClearCell(a.Checked(0).Round(), a.Checked(1).Round(), a.Checked(2).Round());
}
BUILTIN(F_GridClearRectangle) {
  const BuiltinArgs a(argc, args);
  MotionGrid_ClearRectangle(a.Checked(0).Round(), a.Checked(1).Round(), a.Checked(2).Round(), a.Checked(3).Round(),
                            a.Checked(4).Round());
}
BUILTIN(F_GridAddCell) {
  const BuiltinArgs a(argc, args);
  MotionGrid_AddCell(a.Checked(0).Round(), a.Checked(1).Round(), a.Checked(2).Round());
}
BUILTIN(F_GridGetCell) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, MotionGrid_GetCell(a.Checked(0).Round(), a.Checked(1).Round(), a.Checked(2).Round()));
}
BUILTIN(F_GridAddRectangle) {
  const BuiltinArgs a(argc, args);
  MotionGrid_AddRectangle(a.Checked(0).Round(), a.Checked(1).Round(), a.Checked(2).Round(), a.Checked(3).Round(),
                          a.Checked(4).Round());
}
BUILTIN(F_GridAddInstances) {
  const BuiltinArgs a(argc, args);
  const int32_t grid = a.Checked(0).Round();
  const int32_t set = a.Checked(1).Round();
  const bool precise = a.Checked(2).FlagFromHalf();
  // Self and other are marked as they are, whatever their state; only an id asks for a live instance.
  if (set == -1 || set == -2) {
    if (CInstance* q = set == -1 ? self : other) MotionGrid_AddInstances(grid, q, precise);
    return;
  }
  MotionGrid_AddInstanceSet(grid, set, precise);
}

void DrawGridCell(float x1, float y1, float x2, float y2, uint32_t colour) {
  Draw_RectangleColour(x1, y1, x2, y2, colour, colour, colour, colour, false);
}
BUILTIN(F_GridDraw) {
  const BuiltinArgs a(argc, args);
  MotionGrid_Draw(a.Checked(0).Round(), DrawGridCell);
}
BUILTIN(F_GridToDsGrid) {
  const BuiltinArgs a(argc, args);
  MotionGrid_ToDsGrid(a.Checked(0).Round(), a.Checked(1).Round());
}

constexpr SBuiltinName kMotionBuiltins[] = {
    "instance_create",
    "instance_copy",
    "instance_change",
    "instance_destroy",
    "instance_sprite",
    "instance_exists",
    "instance_number",
    "instance_find",
    "instance_nearest",
    "instance_furthest",
    "position_destroy",
    "position_change",
    "instance_deactivate_all",
    "instance_deactivate_object",
    "instance_deactivate_region",
    "instance_activate_all",
    "instance_activate_object",
    "instance_activate_region",
    "room_goto",
    "room_goto_previous",
    "room_goto_next",
    "room_previous",
    "room_next",
    "room_restart",
    "game_end",
    "game_restart",
    "game_save",
    "game_load",
    "game_save_buffer",
    "game_load_buffer",
    "transition_define",
    "transition_exists",
    "sleep",
    "place_free",
    "place_empty",
    "place_meeting",
    "instance_place",
    "position_empty",
    "position_meeting",
    "instance_position",
    "collision_point",
    "collision_rectangle",
    "collision_ellipse",
    "collision_circle",
    "collision_line",
    "point_in_rectangle",
    "point_in_triangle",
    "point_in_circle",
    "rectangle_in_rectangle",
    "rectangle_in_triangle",
    "rectangle_in_circle",
    "move_random",
    "place_snapped",
    "move_snap",
    "move_towards_point",
    "move_contact_solid",
    "move_contact_all",
    "move_outside_solid",
    "move_outside_all",
    "move_contact",
    "move_bounce_solid",
    "move_bounce",
    "move_bounce_all",
    "move_wrap",
    "motion_set",
    "motion_add",
    "distance_to_point",
    "distance_to_object",
    "path_start",
    "path_end",
    "mp_linear_step",
    "mp_linear_step_object",
    "mp_potential_step",
    "mp_potential_step_object",
    "mp_potential_settings",
    "mp_linear_path",
    "mp_linear_path_object",
    "mp_potential_path",
    "mp_potential_path_object",
    "mp_grid_create",
    "mp_grid_destroy",
    "mp_grid_clear_all",
    "mp_grid_clear_cell",
    "mp_grid_clear_rectangle",
    "mp_grid_add_cell",
    "mp_grid_get_cell",
    "mp_grid_add_rectangle",
    "mp_grid_add_instances",
    "mp_grid_path",
    "mp_grid_draw",
    "mp_grid_to_ds_grid",
};

}  // namespace

void Function_ReturnInstance(SValue* result, const CInstance* found) {
  CodeValue_SetReal(result, found != nullptr ? found->id : kFunctionNoone);
}

void InitMotionFunctions() { Function_AddInOrder(kMotionBuiltins); }

// ---- Rows of the action group (Function_Action.cpp) -------------------------------------------------------

namespace {

constexpr int32_t kAllInstances = -3;

}  // namespace

static BUILTIN(F_ActionLinearStep) {
  const BuiltinArgs a(argc, args);
  if (self == nullptr) return;
  float x, y;
  Function_ActionPoint(a, 0, self, &x, &y);
  Motion_LinearStep(self, x, y, a.Raw(2).Single(), kAllInstances, a.Raw(3).FlagFromHalf());
}
static BUILTIN(F_ActionPotentialStep) {
  const BuiltinArgs a(argc, args);
  if (self == nullptr) return;
  float x, y;
  Function_ActionPoint(a, 0, self, &x, &y);
  Motion_PotentialStep(self, x, y, a.Raw(2).Single(), kAllInstances, a.Raw(3).FlagFromHalf());
}

namespace {

// The rows of this file's built-ins in the groups that interleave several files' bindings.
constexpr SBuiltinEntry kMotionBindings[] = {
    // kActionFunctions (Function_Action.cpp)
    {"action_linear_step", F_ActionLinearStep, 4},
    {"action_potential_step", F_ActionPotentialStep, 4},
    // kMotionBuiltins (Function_Motion.cpp)
    {"transition_define", F_Transition, 2},
    {"transition_exists", F_Transition, 1},
    {"point_in_rectangle", F_PointInRectangle, 6},
    {"point_in_triangle", F_PointInTriangle, 8},
    {"point_in_circle", F_PointInCircle, 5},
    {"rectangle_in_rectangle", F_RectangleInRectangle, 8},
    {"rectangle_in_triangle", F_RectangleInTriangle, 10},
    {"rectangle_in_circle", F_RectangleInCircle, 7},
    {"motion_set", F_MotionSet, 2},
    {"motion_add", F_MotionAdd, 2},
    {"mp_linear_step", F_LinearStep, 4},
    {"mp_linear_step_object", F_LinearStepObject, 4},
    {"mp_potential_step", F_PotentialStep, 4},
    {"mp_potential_step_object", F_PotentialStepObject, 4},
    {"mp_potential_settings", F_PotentialSettings, 4},
    {"mp_linear_path", F_LinearPath, 5},
    {"mp_linear_path_object", F_LinearPathObject, 5},
    {"mp_potential_path", F_PotentialPath, 6},
    {"mp_potential_path_object", F_PotentialPathObject, 6},
    {"mp_grid_create", F_GridCreate, 6},
    {"mp_grid_destroy", F_GridDestroy, 1},
    {"mp_grid_clear_all", F_GridClearAll, 1},
    {"mp_grid_clear_cell", F_GridClearCell, 3},
    {"mp_grid_clear_rectangle", F_GridClearRectangle, 5},
    {"mp_grid_add_cell", F_GridAddCell, 3},
    {"mp_grid_get_cell", F_GridGetCell, 3},
    {"mp_grid_add_rectangle", F_GridAddRectangle, 5},
    {"mp_grid_add_instances", F_GridAddInstances, 3},
    {"mp_grid_draw", F_GridDraw, 1},
    {"mp_grid_to_ds_grid", F_GridToDsGrid, 2},
};

}  // namespace

std::span<const SBuiltinEntry> Function_MotionBindings() { return kMotionBindings; }
