// The "Game" group of built-ins that this area answers: collisions and placement, path following,
// the motion planners and the planning grids. Arguments are read as reals; flags are true at 0.5 or
// more, sets are rounded (-1 names the caller, -2 the other instance) and a missing instance is
// returned as noone (-4).
#include <cmath>

#include "runner/Base/Numeric.h"
#include "runner/Code/Code_Error.h"
#include "runner/Code/Code_Function.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/Code/Value.h"
#include "runner/Instance/Instance.h"
#include "runner/Instance/InstanceWorld.h"
#include "runner/Instance/Instance_Placement.h"
#include "runner/Motion/Motion_Grid.h"
#include "runner/Motion/Motion_Planning.h"
#include "runner/Path/Path_Follow.h"
#include "runner/Path/Path_Main.h"
#include "runner/Room/Room_InstanceCommands.h"

namespace {

constexpr int32_t kSelf = -1;
constexpr int32_t kOther = -2;
constexpr int32_t kNoone = -4;

double Real(SValue* args, int32_t i) { return Code_GetArgReal(args, i); }
float F(SValue* args, int32_t i) { return static_cast<float>(Real(args, i)); }
bool Flag(SValue* args, int32_t i) { return Real(args, i) >= 0.5; }
int32_t Int(SValue* args, int32_t i) { return Numeric_RoundToInt32(Real(args, i)); }

// A set argument: self and other become their ids (or noone when there is none).
int32_t Set(SValue* args, int32_t i, CInstance* self, CInstance* other) {
  const int32_t set = Int(args, i);
  if (set == kSelf) return self != nullptr ? self->id : kNoone;
  if (set == kOther) return other != nullptr ? other->id : kNoone;
  return set;
}

void ReturnInstance(SValue* result, const CInstance* found) {
  Value_SetReal(result, found != nullptr ? found->id : kNoone);
}
void ReturnBool(SValue* result, bool b) { Value_SetReal(result, b ? 1.0 : 0.0); }

#define BUILTIN(name) void name(SValue* result, CInstance* self, CInstance* other, int32_t, SValue* args)
#define UNUSED_ARGS \
  (void)result;     \
  (void)self;       \
  (void)other;      \
  (void)args

// ---- Collisions and placement ------------------------------------------------------------------------

BUILTIN(F_CollisionPoint) {
  ReturnInstance(result, Command_CollisionPoint(self, F(args, 0), F(args, 1), Set(args, 2, self, other),
                                                Flag(args, 3), Flag(args, 4)));
}
BUILTIN(F_CollisionRectangle) {
  ReturnInstance(result, Command_CollisionRectangle(self, F(args, 0), F(args, 1), F(args, 2), F(args, 3),
                                                    Set(args, 4, self, other), Flag(args, 5), Flag(args, 6)));
}
BUILTIN(F_CollisionCircle) {
  const float x = F(args, 0), y = F(args, 1), r = F(args, 2);
  ReturnInstance(result, Command_CollisionEllipse(self, x - r, y - r, x + r, y + r, Set(args, 3, self, other),
                                                  Flag(args, 4), Flag(args, 5)));
}
BUILTIN(F_CollisionEllipse) {
  ReturnInstance(result, Command_CollisionEllipse(self, F(args, 0), F(args, 1), F(args, 2), F(args, 3),
                                                  Set(args, 4, self, other), Flag(args, 5), Flag(args, 6)));
}
BUILTIN(F_CollisionLine) {
  ReturnInstance(result, Command_CollisionLine(self, F(args, 0), F(args, 1), F(args, 2), F(args, 3),
                                               Set(args, 4, self, other), Flag(args, 5), Flag(args, 6)));
}
BUILTIN(F_InstanceNumber) {
  UNUSED_ARGS;
  Value_SetReal(result, Command_InstanceNumber(Int(args, 0)));
}
BUILTIN(F_InstancePosition) {
  ReturnInstance(result, Command_InstancePosition(F(args, 0), F(args, 1), Set(args, 2, self, other)));
}
BUILTIN(F_InstanceNearest) {
  UNUSED_ARGS;
  ReturnInstance(result, Command_InstanceNearest(F(args, 0), F(args, 1), Int(args, 2)));
}
BUILTIN(F_InstanceFurthest) {
  UNUSED_ARGS;
  ReturnInstance(result, Command_InstanceFurthest(F(args, 0), F(args, 1), Int(args, 2)));
}
BUILTIN(F_InstancePlace) {
  if (self == nullptr) return ReturnInstance(result, nullptr);
  ReturnInstance(result, Command_InstancePlace(self, F(args, 0), F(args, 1), Set(args, 2, self, other)));
}
BUILTIN(F_PlaceEmpty) {
  UNUSED_ARGS;
  ReturnBool(result, self == nullptr || Command_PlaceEmpty(self, F(args, 0), F(args, 1)));
}
BUILTIN(F_PlaceFree) {
  UNUSED_ARGS;
  ReturnBool(result, self == nullptr || Command_PlaceFree(self, F(args, 0), F(args, 1)));
}
BUILTIN(F_PlaceMeeting) {
  ReturnBool(result, self != nullptr &&
                         Command_PlaceMeeting(self, Set(args, 2, self, other), F(args, 0), F(args, 1)));
}
// Into contact with solid instances when the place is free, else out of them; no distance limit.
BUILTIN(F_MoveContact) {
  UNUSED_ARGS;
  if (self == nullptr) return;
  if (Command_PlaceFree(self, self->x, self->y)) {
    Command_MoveContact(self, F(args, 0), -1.0f, false);
  } else {
    Command_MoveOutside(self, F(args, 0), -1.0f, false);
  }
}
BUILTIN(F_MoveContactSolid) {
  UNUSED_ARGS;
  if (self != nullptr) Command_MoveContact(self, F(args, 0), F(args, 1), false);
}
BUILTIN(F_MoveContactAll) {
  UNUSED_ARGS;
  if (self != nullptr) Command_MoveContact(self, F(args, 0), F(args, 1), true);
}
BUILTIN(F_MoveOutsideSolid) {
  UNUSED_ARGS;
  if (self != nullptr) Command_MoveOutside(self, F(args, 0), F(args, 1), false);
}
BUILTIN(F_MoveOutsideAll) {
  UNUSED_ARGS;
  if (self != nullptr) Command_MoveOutside(self, F(args, 0), F(args, 1), true);
}
BUILTIN(F_MoveBounceSolid) {
  UNUSED_ARGS;
  if (self != nullptr) Command_MoveBounce(self, Flag(args, 0), false);
}
BUILTIN(F_MoveBounceAll) {
  UNUSED_ARGS;
  if (self != nullptr) Command_MoveBounce(self, Flag(args, 0), true);
}
BUILTIN(F_PositionDestroy) {
  UNUSED_ARGS;
  Command_PositionDestroy(F(args, 0), F(args, 1));
}
BUILTIN(F_PositionChange) {
  UNUSED_ARGS;
  Command_PositionChange(F(args, 0), F(args, 1), Int(args, 2), Flag(args, 3));
}
BUILTIN(F_PositionEmpty) {
  UNUSED_ARGS;
  ReturnBool(result, !Command_PositionMeeting(F(args, 0), F(args, 1), COLLISION_SET_ALL));
}
BUILTIN(F_PositionMeeting) {
  ReturnBool(result, Command_PositionMeeting(F(args, 0), F(args, 1), Set(args, 2, self, other)));
}

// ---- Paths -------------------------------------------------------------------------------------------

BUILTIN(F_PathStart) {
  UNUSED_ARGS;
  if (self != nullptr) {
    Instance_StartPath(self, Int(args, 0), F(args, 1), 1.0f, 0.0f, Real(args, 3) < 0.5, Int(args, 2));
  }
}
BUILTIN(F_PathEnd) {
  UNUSED_ARGS;
  if (self != nullptr) Instance_StartPath(self, -1, 0.0f, 1.0f, 0.0f, false, 0);
}

// ---- Planners ----------------------------------------------------------------------------------------

BUILTIN(F_LinearStep) {
  ReturnBool(result, self != nullptr && Motion_LinearStep(self, F(args, 0), F(args, 1), F(args, 2),
                                                          COLLISION_SET_ALL, Flag(args, 3)));
}
BUILTIN(F_LinearStepObject) {
  ReturnBool(result, self != nullptr && Motion_LinearStep(self, F(args, 0), F(args, 1), F(args, 2),
                                                          Set(args, 3, self, other), false));
}
BUILTIN(F_PotentialStep) {
  ReturnBool(result, self != nullptr && Motion_PotentialStep(self, F(args, 0), F(args, 1), F(args, 2),
                                                             COLLISION_SET_ALL, Flag(args, 3)));
}
BUILTIN(F_PotentialStepObject) {
  ReturnBool(result, self != nullptr && Motion_PotentialStep(self, F(args, 0), F(args, 1), F(args, 2),
                                                             Set(args, 3, self, other), false));
}
BUILTIN(F_PotentialSettings) {
  UNUSED_ARGS;
  Motion_PotentialSettings(F(args, 0), F(args, 1), F(args, 2), Flag(args, 3));
}
BUILTIN(F_LinearPath) {
  ReturnBool(result,
             self != nullptr && Motion_LinearPath(self, Path_Get(Int(args, 0)), F(args, 1), F(args, 2),
                                                  F(args, 3), COLLISION_SET_ALL, Flag(args, 4)));
}
BUILTIN(F_LinearPathObject) {
  ReturnBool(result,
             self != nullptr && Motion_LinearPath(self, Path_Get(Int(args, 0)), F(args, 1), F(args, 2),
                                                  F(args, 3), Set(args, 4, self, other), false));
}
BUILTIN(F_PotentialPath) {
  ReturnBool(result, self != nullptr &&
                         Motion_PotentialPath(self, Path_Get(Int(args, 0)), F(args, 1), F(args, 2),
                                              F(args, 3), F(args, 4), COLLISION_SET_ALL, Flag(args, 5)));
}
BUILTIN(F_PotentialPathObject) {
  ReturnBool(result, self != nullptr &&
                         Motion_PotentialPath(self, Path_Get(Int(args, 0)), F(args, 1), F(args, 2),
                                              F(args, 3), F(args, 4), Set(args, 5, self, other), false));
}

// ---- Grids -------------------------------------------------------------------------------------------

BUILTIN(F_GridCreate) {
  UNUSED_ARGS;
  Value_SetReal(result, MotionGrid_Create(Int(args, 0), Int(args, 1), Int(args, 2), Int(args, 3),
                                          Int(args, 4), Int(args, 5)));
}
BUILTIN(F_GridDestroy) {
  UNUSED_ARGS;
  MotionGrid_Destroy(Int(args, 0));
}
BUILTIN(F_GridClearAll) {
  UNUSED_ARGS;
  MotionGrid_ClearAll(Int(args, 0));
}
BUILTIN(F_GridClearCell) {
  UNUSED_ARGS;
  MotionGrid_ClearCell(Int(args, 0), Int(args, 1), Int(args, 2));
}
BUILTIN(F_GridClearRectangle) {
  UNUSED_ARGS;
  MotionGrid_ClearRectangle(Int(args, 0), Int(args, 1), Int(args, 2), Int(args, 3), Int(args, 4));
}
BUILTIN(F_GridAddCell) {
  UNUSED_ARGS;
  MotionGrid_AddCell(Int(args, 0), Int(args, 1), Int(args, 2));
}
BUILTIN(F_GridGetCell) {
  UNUSED_ARGS;
  Value_SetReal(result, MotionGrid_GetCell(Int(args, 0), Int(args, 1), Int(args, 2)));
}
BUILTIN(F_GridAddRectangle) {
  UNUSED_ARGS;
  MotionGrid_AddRectangle(Int(args, 0), Int(args, 1), Int(args, 2), Int(args, 3), Int(args, 4));
}
BUILTIN(F_GridAddInstances) {
  const int32_t grid = Int(args, 0);
  const int32_t set = Set(args, 1, self, other);
  const bool precise = Flag(args, 2);
  if (set == COLLISION_SET_ALL) {
    World_ForEachInRoom([&](CInstance* q) {
      if (q->IsLiveActive()) MotionGrid_AddInstances(grid, q, precise);
      return true;
    });
  } else if (set >= COLLISION_FIRST_ID) {
    CInstance* q = World().FindById(set);
    if (q != nullptr && q->IsLiveActive()) MotionGrid_AddInstances(grid, q, precise);
  } else if (set >= 0) {
    World_ForEachOfFamily(set, [&](CInstance* q) {
      if (q->IsLiveActive()) MotionGrid_AddInstances(grid, q, precise);
      return true;
    });
  }
  (void)result;
}
BUILTIN(F_GridPath) {
  UNUSED_ARGS;
  CPath* path = Path_Get(Int(args, 1));
  if (path == nullptr) {
    Code_Error_Report("Trying to assign to a non-existing path.", false);
    ReturnBool(result, false);
    return;
  }
  ReturnBool(result, MotionGrid_Path(Int(args, 0), path, Real(args, 2), Real(args, 3), Real(args, 4),
                                     Real(args, 5), Flag(args, 6)));
}

#undef UNUSED_ARGS
#undef BUILTIN

}  // namespace

void InitMotionFunctions() {
  Function_Add("collision_point", F_CollisionPoint, 5);
  Function_Add("collision_rectangle", F_CollisionRectangle, 7);
  Function_Add("collision_circle", F_CollisionCircle, 6);
  Function_Add("collision_ellipse", F_CollisionEllipse, 7);
  Function_Add("collision_line", F_CollisionLine, 7);
  Function_Add("instance_number", F_InstanceNumber, 1);
  Function_Add("instance_position", F_InstancePosition, 3);
  Function_Add("instance_nearest", F_InstanceNearest, 3);
  Function_Add("instance_furthest", F_InstanceFurthest, 3);
  Function_Add("instance_place", F_InstancePlace, 3);
  Function_Add("place_empty", F_PlaceEmpty, 2);
  Function_Add("place_free", F_PlaceFree, 2);
  Function_Add("place_meeting", F_PlaceMeeting, 3);
  Function_Add("move_contact", F_MoveContact, 1);
  Function_Add("move_contact_solid", F_MoveContactSolid, 2);
  Function_Add("move_contact_all", F_MoveContactAll, 2);
  Function_Add("move_outside_solid", F_MoveOutsideSolid, 2);
  Function_Add("move_outside_all", F_MoveOutsideAll, 2);
  Function_Add("move_bounce_solid", F_MoveBounceSolid, 1);
  Function_Add("move_bounce_all", F_MoveBounceAll, 1);
  Function_Add("position_destroy", F_PositionDestroy, 2);
  Function_Add("position_change", F_PositionChange, 4);
  Function_Add("position_empty", F_PositionEmpty, 2);
  Function_Add("position_meeting", F_PositionMeeting, 3);
  Function_Add("path_start", F_PathStart, 4);
  Function_Add("path_end", F_PathEnd, 0);
  Function_Add("mp_linear_step", F_LinearStep, 4);
  Function_Add("mp_linear_step_object", F_LinearStepObject, 4);
  Function_Add("mp_potential_step", F_PotentialStep, 4);
  Function_Add("mp_potential_step_object", F_PotentialStepObject, 4);
  Function_Add("mp_potential_settings", F_PotentialSettings, 4);
  Function_Add("mp_linear_path", F_LinearPath, 5);
  Function_Add("mp_linear_path_object", F_LinearPathObject, 5);
  Function_Add("mp_potential_path", F_PotentialPath, 6);
  Function_Add("mp_potential_path_object", F_PotentialPathObject, 6);
  Function_Add("mp_grid_create", F_GridCreate, 6);
  Function_Add("mp_grid_destroy", F_GridDestroy, 1);
  Function_Add("mp_grid_clear_all", F_GridClearAll, 1);
  Function_Add("mp_grid_clear_cell", F_GridClearCell, 3);
  Function_Add("mp_grid_clear_rectangle", F_GridClearRectangle, 5);
  Function_Add("mp_grid_add_cell", F_GridAddCell, 3);
  Function_Add("mp_grid_get_cell", F_GridGetCell, 3);
  Function_Add("mp_grid_add_rectangle", F_GridAddRectangle, 5);
  Function_Add("mp_grid_add_instances", F_GridAddInstances, 3);
  Function_Add("mp_grid_path", F_GridPath, 7);
}
