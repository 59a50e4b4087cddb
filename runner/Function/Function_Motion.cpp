// The "Game" group of built-ins that this area answers: collisions and placement, path following,
// the motion planners and the planning grids. Arguments are checked numbers; coordinates pass through
// single precision, indices and sets are rounded (-1 names the caller, -2 the other instance), flags
// are true from 0.5, and a missing instance is returned as noone (-4).
#include "runner/Code/Code_Error.h"
#include "runner/Code/Value.h"
#include "runner/Function/Function_Builtin.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/Instance/Instance.h"
#include "runner/Instance/Instance_Placement.h"
#include "runner/Motion/Motion_Grid.h"
#include "runner/Motion/Motion_Planning.h"
#include "runner/Path/Path_Follow.h"
#include "runner/Path/Path_Main.h"
#include "runner/Room/Room_InstanceCommands.h"

namespace {

constexpr int32_t kNoone = -4;

void ReturnInstance(SValue* result, const CInstance* found) {
  Value_SetReal(result, found != nullptr ? found->id : kNoone);
}
void ReturnBool(SValue* result, bool b) { Value_SetReal(result, b ? 1.0 : 0.0); }

// ---- Collisions and placement ------------------------------------------------------------------------

BUILTIN(F_CollisionPoint) {
  const BuiltinArgs a(argc, args);
  ReturnInstance(result, Command_CollisionPoint(self, a.Checked(0).Single(), a.Checked(1).Single(),
                                                Command_ResolveSet(a.Checked(2).Round(), self, other),
                                                a.Checked(3).FlagFromHalf(), a.Checked(4).FlagFromHalf()));
}
BUILTIN(F_CollisionRectangle) {
  const BuiltinArgs a(argc, args);
  ReturnInstance(result, Command_CollisionRectangle(
                             self, a.Checked(0).Single(), a.Checked(1).Single(), a.Checked(2).Single(),
                             a.Checked(3).Single(), Command_ResolveSet(a.Checked(4).Round(), self, other),
                             a.Checked(5).FlagFromHalf(), a.Checked(6).FlagFromHalf()));
}
BUILTIN(F_CollisionCircle) {
  const BuiltinArgs a(argc, args);
  ReturnInstance(result, Command_CollisionCircle(self, a.Checked(0).Single(), a.Checked(1).Single(),
                                                 a.Checked(2).Single(),
                                                 Command_ResolveSet(a.Checked(3).Round(), self, other),
                                                 a.Checked(4).FlagFromHalf(), a.Checked(5).FlagFromHalf()));
}
BUILTIN(F_CollisionEllipse) {
  const BuiltinArgs a(argc, args);
  ReturnInstance(result, Command_CollisionEllipse(self, a.Checked(0).Single(), a.Checked(1).Single(),
                                                  a.Checked(2).Single(), a.Checked(3).Single(),
                                                  Command_ResolveSet(a.Checked(4).Round(), self, other),
                                                  a.Checked(5).FlagFromHalf(), a.Checked(6).FlagFromHalf()));
}
BUILTIN(F_CollisionLine) {
  const BuiltinArgs a(argc, args);
  ReturnInstance(result, Command_CollisionLine(self, a.Checked(0).Single(), a.Checked(1).Single(),
                                               a.Checked(2).Single(), a.Checked(3).Single(),
                                               Command_ResolveSet(a.Checked(4).Round(), self, other),
                                               a.Checked(5).FlagFromHalf(), a.Checked(6).FlagFromHalf()));
}
BUILTIN(F_InstanceNumber) {
  const BuiltinArgs a(argc, args);
  Value_SetReal(result, Command_InstanceNumber(a.Checked(0).Round()));
}
BUILTIN(F_InstancePosition) {
  const BuiltinArgs a(argc, args);
  ReturnInstance(result, Command_InstancePosition(a.Checked(0).Single(), a.Checked(1).Single(),
                                                  Command_ResolveSet(a.Checked(2).Round(), self, other)));
}
BUILTIN(F_InstanceNearest) {
  const BuiltinArgs a(argc, args);
  ReturnInstance(result,
                 Command_InstanceNearest(a.Checked(0).Single(), a.Checked(1).Single(), a.Checked(2).Round()));
}
BUILTIN(F_InstanceFurthest) {
  const BuiltinArgs a(argc, args);
  ReturnInstance(
      result, Command_InstanceFurthest(a.Checked(0).Single(), a.Checked(1).Single(), a.Checked(2).Round()));
}
BUILTIN(F_InstancePlace) {
  const BuiltinArgs a(argc, args);
  if (self == nullptr) return ReturnInstance(result, nullptr);
  ReturnInstance(result, Command_InstancePlace(self, a.Checked(0).Single(), a.Checked(1).Single(),
                                               Command_ResolveSet(a.Checked(2).Round(), self, other)));
}
BUILTIN(F_PlaceEmpty) {
  const BuiltinArgs a(argc, args);
  ReturnBool(result,
             self == nullptr || Command_PlaceEmpty(self, a.Checked(0).Single(), a.Checked(1).Single()));
}
BUILTIN(F_PlaceFree) {
  const BuiltinArgs a(argc, args);
  ReturnBool(result,
             self == nullptr || Command_PlaceFree(self, a.Checked(0).Single(), a.Checked(1).Single()));
}
BUILTIN(F_PlaceMeeting) {
  const BuiltinArgs a(argc, args);
  ReturnBool(result, self != nullptr &&
                         Command_PlaceMeeting(self, Command_ResolveSet(a.Checked(2).Round(), self, other),
                                              a.Checked(0).Single(), a.Checked(1).Single()));
}
BUILTIN(F_MoveContact) {
  const BuiltinArgs a(argc, args);
  if (self != nullptr) Command_MoveContactOrOutside(self, a.Checked(0).Single());
}
BUILTIN(F_MoveContactSolid) {
  const BuiltinArgs a(argc, args);
  if (self != nullptr) Command_MoveContact(self, a.Checked(0).Single(), a.Checked(1).Single(), false);
}
BUILTIN(F_MoveContactAll) {
  const BuiltinArgs a(argc, args);
  if (self != nullptr) Command_MoveContact(self, a.Checked(0).Single(), a.Checked(1).Single(), true);
}
BUILTIN(F_MoveOutsideSolid) {
  const BuiltinArgs a(argc, args);
  if (self != nullptr) Command_MoveOutside(self, a.Checked(0).Single(), a.Checked(1).Single(), false);
}
BUILTIN(F_MoveOutsideAll) {
  const BuiltinArgs a(argc, args);
  if (self != nullptr) Command_MoveOutside(self, a.Checked(0).Single(), a.Checked(1).Single(), true);
}
BUILTIN(F_MoveBounceSolid) {
  const BuiltinArgs a(argc, args);
  if (self != nullptr) Command_MoveBounce(self, a.Checked(0).FlagFromHalf(), false);
}
BUILTIN(F_MoveBounceAll) {
  const BuiltinArgs a(argc, args);
  if (self != nullptr) Command_MoveBounce(self, a.Checked(0).FlagFromHalf(), true);
}
BUILTIN(F_PositionDestroy) {
  const BuiltinArgs a(argc, args);
  Command_PositionDestroy(a.Checked(0).Single(), a.Checked(1).Single());
}
BUILTIN(F_PositionChange) {
  const BuiltinArgs a(argc, args);
  Command_PositionChange(a.Checked(0).Single(), a.Checked(1).Single(), a.Checked(2).Round(),
                         a.Checked(3).FlagFromHalf());
}
BUILTIN(F_PositionEmpty) {
  const BuiltinArgs a(argc, args);
  ReturnBool(result,
             !Command_PositionMeeting(a.Checked(0).Single(), a.Checked(1).Single(), COLLISION_SET_ALL));
}
BUILTIN(F_PositionMeeting) {
  const BuiltinArgs a(argc, args);
  ReturnBool(result, Command_PositionMeeting(a.Checked(0).Single(), a.Checked(1).Single(),
                                             Command_ResolveSet(a.Checked(2).Round(), self, other)));
}

// ---- Paths -------------------------------------------------------------------------------------------

BUILTIN(F_PathStart) {
  const BuiltinArgs a(argc, args);
  // Relative below 0.5 (not "not from 0.5": NaN is absolute).
  if (self != nullptr) {
    Instance_StartPath(self, a.Checked(0).Round(), a.Checked(1).Single(), 1.0f, 0.0f,
                       a.Checked(3).Real() < 0.5, a.Checked(2).Round());
  }
}
BUILTIN(F_PathEnd) {
  if (self != nullptr) Instance_StartPath(self, -1, 0.0f, 1.0f, 0.0f, false, 0);
}

// ---- Planners ----------------------------------------------------------------------------------------

BUILTIN(F_LinearStep) {
  const BuiltinArgs a(argc, args);
  ReturnBool(result, self != nullptr && Motion_LinearStep(self, a.Checked(0).Single(), a.Checked(1).Single(),
                                                          a.Checked(2).Single(), COLLISION_SET_ALL,
                                                          a.Checked(3).FlagFromHalf()));
}
BUILTIN(F_LinearStepObject) {
  const BuiltinArgs a(argc, args);
  ReturnBool(result,
             self != nullptr &&
                 Motion_LinearStep(self, a.Checked(0).Single(), a.Checked(1).Single(), a.Checked(2).Single(),
                                   Command_ResolveSet(a.Checked(3).Round(), self, other), false));
}
BUILTIN(F_PotentialStep) {
  const BuiltinArgs a(argc, args);
  ReturnBool(result, self != nullptr && Motion_PotentialStep(self, a.Checked(0).Single(),
                                                             a.Checked(1).Single(), a.Checked(2).Single(),
                                                             COLLISION_SET_ALL, a.Checked(3).FlagFromHalf()));
}
BUILTIN(F_PotentialStepObject) {
  const BuiltinArgs a(argc, args);
  ReturnBool(result, self != nullptr &&
                         Motion_PotentialStep(self, a.Checked(0).Single(), a.Checked(1).Single(),
                                              a.Checked(2).Single(),
                                              Command_ResolveSet(a.Checked(3).Round(), self, other), false));
}
BUILTIN(F_PotentialSettings) {
  const BuiltinArgs a(argc, args);
  Motion_PotentialSettings(a.Checked(0).Single(), a.Checked(1).Single(), a.Checked(2).Single(),
                           a.Checked(3).FlagFromHalf());
}
BUILTIN(F_LinearPath) {
  const BuiltinArgs a(argc, args);
  ReturnBool(result,
             self != nullptr && Motion_LinearPath(self, Path_Get(a.Checked(0).Round()), a.Checked(1).Single(),
                                                  a.Checked(2).Single(), a.Checked(3).Single(),
                                                  COLLISION_SET_ALL, a.Checked(4).FlagFromHalf()));
}
BUILTIN(F_LinearPathObject) {
  const BuiltinArgs a(argc, args);
  ReturnBool(result, self != nullptr &&
                         Motion_LinearPath(self, Path_Get(a.Checked(0).Round()), a.Checked(1).Single(),
                                           a.Checked(2).Single(), a.Checked(3).Single(),
                                           Command_ResolveSet(a.Checked(4).Round(), self, other), false));
}
BUILTIN(F_PotentialPath) {
  const BuiltinArgs a(argc, args);
  ReturnBool(result, self != nullptr && Motion_PotentialPath(self, Path_Get(a.Checked(0).Round()),
                                                             a.Checked(1).Single(), a.Checked(2).Single(),
                                                             a.Checked(3).Single(), a.Checked(4).Single(),
                                                             COLLISION_SET_ALL, a.Checked(5).FlagFromHalf()));
}
BUILTIN(F_PotentialPathObject) {
  const BuiltinArgs a(argc, args);
  ReturnBool(result,
             self != nullptr &&
                 Motion_PotentialPath(self, Path_Get(a.Checked(0).Round()), a.Checked(1).Single(),
                                      a.Checked(2).Single(), a.Checked(3).Single(), a.Checked(4).Single(),
                                      Command_ResolveSet(a.Checked(5).Round(), self, other), false));
}

// ---- Grids -------------------------------------------------------------------------------------------

BUILTIN(F_GridCreate) {
  const BuiltinArgs a(argc, args);
  Value_SetReal(result, MotionGrid_Create(a.Checked(0).Round(), a.Checked(1).Round(), a.Checked(2).Round(),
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
  MotionGrid_ClearRectangle(a.Checked(0).Round(), a.Checked(1).Round(), a.Checked(2).Round(),
                            a.Checked(3).Round(), a.Checked(4).Round());
}
BUILTIN(F_GridAddCell) {
  const BuiltinArgs a(argc, args);
  MotionGrid_AddCell(a.Checked(0).Round(), a.Checked(1).Round(), a.Checked(2).Round());
}
BUILTIN(F_GridGetCell) {
  const BuiltinArgs a(argc, args);
  Value_SetReal(result, MotionGrid_GetCell(a.Checked(0).Round(), a.Checked(1).Round(), a.Checked(2).Round()));
}
BUILTIN(F_GridAddRectangle) {
  const BuiltinArgs a(argc, args);
  MotionGrid_AddRectangle(a.Checked(0).Round(), a.Checked(1).Round(), a.Checked(2).Round(),
                          a.Checked(3).Round(), a.Checked(4).Round());
}
BUILTIN(F_GridAddInstances) {
  const BuiltinArgs a(argc, args);
  const int32_t grid = a.Checked(0).Round();
  const int32_t set = Command_ResolveSet(a.Checked(1).Round(), self, other);
  MotionGrid_AddInstanceSet(grid, set, a.Checked(2).FlagFromHalf());
}
BUILTIN(F_GridPath) {
  const BuiltinArgs a(argc, args);
  CPath* path = Path_Get(a.Checked(1).Round());
  if (path == nullptr) {
    Code_Error_Report("Trying to assign to a non-existing path.", false);
    ReturnBool(result, false);
    return;
  }
  ReturnBool(result, MotionGrid_Path(a.Checked(0).Round(), path, a.Checked(2).Real(), a.Checked(3).Real(),
                                     a.Checked(4).Real(), a.Checked(5).Real(), a.Checked(6).FlagFromHalf()));
}

constexpr SBuiltinEntry kMotionBuiltins[] = {
    {"collision_point", F_CollisionPoint, 5},
    {"collision_rectangle", F_CollisionRectangle, 7},
    {"collision_circle", F_CollisionCircle, 6},
    {"collision_ellipse", F_CollisionEllipse, 7},
    {"collision_line", F_CollisionLine, 7},
    {"instance_number", F_InstanceNumber, 1},
    {"instance_position", F_InstancePosition, 3},
    {"instance_nearest", F_InstanceNearest, 3},
    {"instance_furthest", F_InstanceFurthest, 3},
    {"instance_place", F_InstancePlace, 3},
    {"place_empty", F_PlaceEmpty, 2},
    {"place_free", F_PlaceFree, 2},
    {"place_meeting", F_PlaceMeeting, 3},
    {"move_contact", F_MoveContact, 1},
    {"move_contact_solid", F_MoveContactSolid, 2},
    {"move_contact_all", F_MoveContactAll, 2},
    {"move_outside_solid", F_MoveOutsideSolid, 2},
    {"move_outside_all", F_MoveOutsideAll, 2},
    {"move_bounce_solid", F_MoveBounceSolid, 1},
    {"move_bounce_all", F_MoveBounceAll, 1},
    {"position_destroy", F_PositionDestroy, 2},
    {"position_change", F_PositionChange, 4},
    {"position_empty", F_PositionEmpty, 2},
    {"position_meeting", F_PositionMeeting, 3},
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
};

}  // namespace

void InitMotionFunctions() { Function_AddTable(kMotionBuiltins); }
