// The "Game" group of built-ins: instances and rooms, collisions and geometry, movement, path
// following, the motion planners and the planning grids. Arguments are checked numbers; coordinates
// pass through single precision, object and instance designators are truncated (rounded where a row
// says so; -1 names the caller, -2 the other instance), flags are true from 0.5, and a missing
// instance is returned as noone (-4).
// The table keeps the group's fixed order; a row whose work is another area's has its binding in that
// area's file, declared in Function_Bindings.h.
#include <algorithm>

#include "runner/Code/Code_Value.h"
#include "runner/Function/Function_Action.h"
#include "runner/Function/Function_Bindings.h"
#include "runner/Function/Function_Builtin.h"
#include "runner/Function/Function_Motion.h"
#include "runner/Function/Function_Registrars.h"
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
                                           InstanceCommand_ResolveSet(a.Checked(3).Round(), self, other), false));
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
                                              InstanceCommand_ResolveSet(a.Checked(3).Round(), self, other), false));
}
BUILTIN(F_PotentialSettings) {
  const BuiltinArgs a(argc, args);
  Motion_PotentialSettings(a.Checked(0).Single(), a.Checked(1).Single(), a.Checked(2).Single(),
                           a.Checked(3).FlagFromHalf());
}
BUILTIN(F_LinearPath) {
  const BuiltinArgs a(argc, args);
  Function_ReturnBool(
      result, self != nullptr &&
                  Motion_LinearPath(self, Path_Get(a.Checked(0).Round()), a.Checked(1).Single(), a.Checked(2).Single(),
                                    a.Checked(3).Single(), COLLISION_SET_ALL, a.Checked(4).FlagFromHalf()));
}
BUILTIN(F_LinearPathObject) {
  const BuiltinArgs a(argc, args);
  Function_ReturnBool(
      result,
      self != nullptr && Motion_LinearPath(self, Path_Get(a.Checked(0).Round()), a.Checked(1).Single(),
                                           a.Checked(2).Single(), a.Checked(3).Single(),
                                           InstanceCommand_ResolveSet(a.Checked(4).Round(), self, other), false));
}
BUILTIN(F_PotentialPath) {
  const BuiltinArgs a(argc, args);
  Function_ReturnBool(result, self != nullptr && Motion_PotentialPath(self, Path_Get(a.Checked(0).Round()),
                                                                      a.Checked(1).Single(), a.Checked(2).Single(),
                                                                      a.Checked(3).Single(), a.Checked(4).Single(),
                                                                      COLLISION_SET_ALL, a.Checked(5).FlagFromHalf()));
}
BUILTIN(F_PotentialPathObject) {
  const BuiltinArgs a(argc, args);
  Function_ReturnBool(
      result,
      self != nullptr && Motion_PotentialPath(self, Path_Get(a.Checked(0).Round()), a.Checked(1).Single(),
                                              a.Checked(2).Single(), a.Checked(3).Single(), a.Checked(4).Single(),
                                              InstanceCommand_ResolveSet(a.Checked(5).Round(), self, other), false));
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
  const int32_t set = InstanceCommand_ResolveSet(a.Checked(1).Round(), self, other);
  MotionGrid_AddInstanceSet(grid, set, a.Checked(2).FlagFromHalf());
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

constexpr SBuiltinEntry kMotionBuiltins[] = {
    {"instance_create", F_InstanceCreate, 3},
    {"instance_copy", F_InstanceCopy, 1},
    {"instance_change", F_InstanceChange, 2},
    {"instance_destroy", F_InstanceDestroy, 0},
    {"instance_sprite", F_InstanceSprite, 1},
    {"instance_exists", F_InstanceExists, 1},
    {"instance_number", F_InstanceNumber, 1},
    {"instance_find", F_InstanceFind, 2},
    {"instance_nearest", F_InstanceNearest, 3},
    {"instance_furthest", F_InstanceFurthest, 3},
    {"position_destroy", F_PositionDestroy, 2},
    {"position_change", F_PositionChange, 4},
    {"instance_deactivate_all", F_InstanceDeactivateAll, 1},
    {"instance_deactivate_object", F_InstanceDeactivateObject, 1},
    {"instance_deactivate_region", F_InstanceDeactivateRegion, 6},
    {"instance_activate_all", F_InstanceActivateAll, 0},
    {"instance_activate_object", F_InstanceActivateObject, 1},
    {"instance_activate_region", F_InstanceActivateRegion, 5},
    {"room_goto", F_RoomGoto, 1},
    {"room_goto_previous", F_RoomGotoPrevious, 0},
    {"room_goto_next", F_RoomGotoNext, 0},
    {"room_previous", F_RoomPrevious, 1},
    {"room_next", F_RoomNext, 1},
    {"room_restart", F_RoomRestart, 0},
    {"game_end", F_GameEnd, 0},
    {"game_restart", F_GameRestart, 0},
    {"game_save", F_GameSave, 1},
    {"game_load", F_GameLoad, 1},
    {"game_save_buffer", F_GameSaveBuffer, 1},
    {"game_load_buffer", F_GameLoadBuffer, 1},
    {"transition_define", F_Transition, 2},
    {"transition_exists", F_Transition, 1},
    {"sleep", F_Sleep, 1},
    {"place_free", F_PlaceFree, 2},
    {"place_empty", F_PlaceEmpty, 2},
    {"place_meeting", F_PlaceMeeting, 3},
    {"instance_place", F_InstancePlace, 3},
    {"position_empty", F_PositionEmpty, 2},
    {"position_meeting", F_PositionMeeting, 3},
    {"instance_position", F_InstancePosition, 3},
    {"collision_point", F_CollisionPoint, 5},
    {"collision_rectangle", F_CollisionRectangle, 7},
    {"collision_ellipse", F_CollisionEllipse, 7},
    {"collision_circle", F_CollisionCircle, 6},
    {"collision_line", F_CollisionLine, 7},
    {"point_in_rectangle", F_PointInRectangle, 6},
    {"point_in_triangle", F_PointInTriangle, 8},
    {"point_in_circle", F_PointInCircle, 5},
    {"rectangle_in_rectangle", F_RectangleInRectangle, 8},
    {"rectangle_in_triangle", F_RectangleInTriangle, 10},
    {"rectangle_in_circle", F_RectangleInCircle, 7},
    {"move_random", F_MoveRandom, 2},
    {"place_snapped", F_PlaceSnapped, 2},
    {"move_snap", F_MoveSnap, 2},
    {"move_towards_point", F_MoveTowardsPoint, 3},
    {"move_contact_solid", F_MoveContactSolid, 2},
    {"move_contact_all", F_MoveContactAll, 2},
    {"move_outside_solid", F_MoveOutsideSolid, 2},
    {"move_outside_all", F_MoveOutsideAll, 2},
    {"move_contact", F_MoveContact, 1},
    {"move_bounce_solid", F_MoveBounceSolid, 1},
    {"move_bounce", F_MoveBounceSolid, 1},
    {"move_bounce_all", F_MoveBounceAll, 1},
    {"move_wrap", F_MoveWrap, 3},
    {"motion_set", F_MotionSet, 2},
    {"motion_add", F_MotionAdd, 2},
    {"distance_to_point", F_DistanceToPoint, 2},
    {"distance_to_object", F_DistanceToObject, 1},
    {"path_start", F_PathStart, 4},
    {"path_end", F_PathEnd, 0},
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
    {"mp_grid_path", F_GridPath, 7},
    {"mp_grid_draw", F_GridDraw, 1},
    {"mp_grid_to_ds_grid", F_GridToDsGrid, 2},
};

}  // namespace

void Function_ReturnInstance(SValue* result, const CInstance* found) {
  CodeValue_SetReal(result, found != nullptr ? found->id : kFunctionNoone);
}

void InitMotionFunctions() { Function_AddTable(kMotionBuiltins); }

// ---- Rows of the action group (Function_Action.cpp) -------------------------------------------------------

namespace {

constexpr int32_t kAllInstances = -3;

}  // namespace

BUILTIN(F_ActionLinearStep) {
  const BuiltinArgs a(argc, args);
  if (self == nullptr) return;
  float x, y;
  Function_ActionPoint(a, 0, self, &x, &y);
  Motion_LinearStep(self, x, y, a.Raw(2).Single(), kAllInstances, a.Raw(3).FlagFromHalf());
}
BUILTIN(F_ActionPotentialStep) {
  const BuiltinArgs a(argc, args);
  if (self == nullptr) return;
  float x, y;
  Function_ActionPoint(a, 0, self, &x, &y);
  Motion_PotentialStep(self, x, y, a.Raw(2).Single(), kAllInstances, a.Raw(3).FlagFromHalf());
}
