// The room rows: instances created, changed and destroyed, activation, room changes and the moves the
// room commands make, stored rooms and their tiles, and the actions over them.
#include <algorithm>
#include <cstdint>

#include "runner/Code/Code_RuntimeError.h"
#include "runner/Code/Code_Value.h"
#include "runner/Function/Function_Action.h"
#include "runner/Function/Function_Bindings.h"
#include "runner/Function/Function_Builtin.h"
#include "runner/Function/Function_Motion.h"
#include "runner/Function/Function_Resource.h"
#include "runner/Instance/Instance.h"
#include "runner/Object/Object_Main.h"
#include "runner/Room/Room_Activation.h"
#include "runner/Room/Room_Commands.h"
#include "runner/Room/Room_InstanceCommands.h"
#include "runner/Room/Room_Main.h"
#include "runner/Room/Room_Moves.h"
#include "runner/Run/Run_Actions.h"

// ---- Rows of the action group (Function_Action.cpp) -------------------------------------------------------

static BUILTIN(F_ActionMovePoint) {
  const BuiltinArgs a(argc, args);
  if (self == nullptr) return;
  float x, y;
  Function_ActionPoint(a, 0, self, &x, &y);
  Command_MoveTowardsPoint(self, x, y, a.Raw(2).Single());
}
static BUILTIN(F_ActionSnap) {
  const BuiltinArgs a(argc, args);
  if (self != nullptr) Command_MoveSnap(self, a.Raw(0).Single(), a.Raw(1).Single());
}
static BUILTIN(F_ActionWrap) {
  const int32_t d = BuiltinArgs(argc, args).Raw(0).Round();
  if (self != nullptr) Command_MoveWrap(self, d == 0 || d == 2, d == 1 || d == 2);
}

// ---- Instances and sprites ---------------------------------------------------------------------------

static BUILTIN(F_ActionKillObject) {
  Command_InstanceDestroy(self);
  CodeValue_SetReal(result, 0.0);
}
static BUILTIN(F_ActionChangeObject) {
  const BuiltinArgs a(argc, args);
  Command_InstanceChange(self, a.Raw(0).Trunc(), a.Raw(1).FlagSingle());
}
static BUILTIN(F_ActionKillPosition) {
  const BuiltinArgs a(argc, args);
  float x, y;
  Function_ActionPoint(a, 0, self, &x, &y);
  Command_PositionDestroy(x, y);
}
static BUILTIN(F_ActionSetSprite) {
  const BuiltinArgs a(argc, args);
  if (self == nullptr) return;
  Command_InstanceSetSprite(self, a.Raw(0).Round());
  const float scale = a.Raw(1).Single();
  if (scale > 0) {
    self->SetImageXScale(scale);
    self->SetImageYScale(scale);
  }
}
static BUILTIN(F_ActionSpriteSet) {
  const BuiltinArgs a(argc, args);
  if (self == nullptr) return;
  Command_InstanceSetSprite(self, a.Raw(0).Round());
  if (a.Raw(1).Real() >= 0) self->image_index = a.Raw(1).Single();
  self->image_speed = a.Raw(2).Single();
}

// ---- Rooms, alarms, time lines and timing ------------------------------------------------------------

static BUILTIN(F_ActionAnotherRoom) { Command_RoomGoto(BuiltinArgs(argc, args).Raw(0).Round()); }
static BUILTIN(F_ActionCurrentRoom) { Command_RoomRestart(); }
static BUILTIN(F_ActionPreviousRoom) { Command_RoomGotoPrevious(); }
static BUILTIN(F_ActionNextRoom) { Command_RoomGotoNext(); }
static BUILTIN(F_ActionIfPreviousRoom) { Function_ReturnBool(result, Room_CurrentIndex() != Room_First()); }
static BUILTIN(F_ActionIfNextRoom) { Function_ReturnBool(result, Room_CurrentIndex() != Room_Last()); }
static BUILTIN(F_ActionIfNumber) {
  const BuiltinArgs a(argc, args);
  const int32_t n = Room_InstanceCount(self, other, a.Raw(0).Round());
  Function_ReturnBool(result, RunAction_Compare(n - a.Raw(1).Real(),
                                                a.Raw(2).Round() == 1 || a.Raw(2).Round() == 2 ? a.Raw(2).Round() : 0));
}

// ---- Rows of the game group (Function_Motion.cpp) ---------------------------------------------------------

// ---- Instances ---------------------------------------------------------------------------------------

static BUILTIN(F_InstanceCreate) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, -1.0);
  if (a.IsString(0) || a.IsString(1) || a.IsString(2)) {
    Code_ReportError("instance_create( ) error: Illegal type");
    return;
  }
  const CInstance* made = Command_InstanceCreate(a.Checked(2).Trunc(), a.Checked(0).Single(), a.Checked(1).Single());
  if (made != nullptr) CodeValue_SetReal(result, made->id);
}
static BUILTIN(F_InstanceCopy) {
  const BuiltinArgs a(argc, args);
  if (self == nullptr) return;
  const CInstance* made = RoomCommand_InstanceCopy(self, a.Checked(0).FlagFromHalf());
  if (made != nullptr) CodeValue_SetReal(result, made->id);
}
static BUILTIN(F_InstanceChange) {
  const BuiltinArgs a(argc, args);
  Command_InstanceChange(self, a.Checked(0).Trunc(), a.Checked(1).FlagFromHalf());
}
static BUILTIN(F_InstanceDestroy) { Command_InstanceDestroy(self); }
static BUILTIN(F_InstanceSprite) {
  const BuiltinArgs a(argc, args);
  if (self != nullptr) Command_InstanceSetSprite(self, a.Checked(0).Trunc());
}
static BUILTIN(F_InstanceExists) {
  const BuiltinArgs a(argc, args);
  Function_ReturnBool(result, Instance_Exists(self, other, a.Checked(0).Trunc()));
}
static BUILTIN(F_InstanceFind) {
  const BuiltinArgs a(argc, args);
  Function_ReturnInstance(result, Room_InstanceFind(a.Checked(0).Trunc(), a.Checked(1).Trunc()));
}
static BUILTIN(F_InstanceDeactivateAll) {
  const BuiltinArgs a(argc, args);
  Room_DeactivateAll(self, a.Checked(0).FlagFromHalf());
}
static BUILTIN(F_InstanceDeactivateObject) {
  const BuiltinArgs a(argc, args);
  Room_DeactivateObject(self, other, a.Checked(0).Round());
}
static BUILTIN(F_InstanceDeactivateRegion) {
  const BuiltinArgs a(argc, args);
  Room_DeactivateRegion(self, a.Checked(0).Real(), a.Checked(1).Real(), a.Checked(2).Real(), a.Checked(3).Real(),
                        a.Checked(4).FlagFromHalf(), a.Checked(5).FlagFromHalf());
}
static BUILTIN(F_InstanceActivateAll) { Room_ActivateAll(); }
static BUILTIN(F_InstanceActivateObject) {
  const BuiltinArgs a(argc, args);
  Room_ActivateObject(self, other, a.Checked(0).Round());
}
static BUILTIN(F_InstanceActivateRegion) {
  const BuiltinArgs a(argc, args);
  Room_ActivateRegion(a.Checked(0).Real(), a.Checked(1).Real(), a.Checked(2).Real(), a.Checked(3).Real(),
                      a.Checked(4).FlagFromHalf());
}

// ---- Rooms and the game ------------------------------------------------------------------------------

static BUILTIN(F_RoomGoto) {
  const BuiltinArgs a(argc, args);
  Command_RoomGoto(a.Checked(0).Round());
}
static BUILTIN(F_RoomGotoPrevious) { Command_RoomGotoPrevious(); }
static BUILTIN(F_RoomGotoNext) { Command_RoomGotoNext(); }
static BUILTIN(F_RoomPrevious) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, Room_PreviousOf(a.Checked(0).Round()));
}
static BUILTIN(F_RoomNext) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, Room_NextOf(a.Checked(0).Round()));
}
static BUILTIN(F_RoomRestart) { Command_RoomRestart(); }

// ---- Movement ----------------------------------------------------------------------------------------

static BUILTIN(F_MoveRandom) {
  const BuiltinArgs a(argc, args);
  Room_MoveRandom(self, a.Checked(0).Round(), a.Checked(1).Round());
}
static BUILTIN(F_PlaceSnapped) {
  const BuiltinArgs a(argc, args);
  Function_ReturnBool(result, Room_PlaceSnapped(self, a.Checked(0).Real(), a.Checked(1).Real()));
}
static BUILTIN(F_MoveSnap) {
  const BuiltinArgs a(argc, args);
  if (self != nullptr) Command_MoveSnap(self, a.Checked(0).Single(), a.Checked(1).Single());
}
static BUILTIN(F_MoveTowardsPoint) {
  const BuiltinArgs a(argc, args);
  if (self != nullptr)
    Command_MoveTowardsPoint(self, a.Checked(0).Single(), a.Checked(1).Single(), a.Checked(2).Single());
}
static BUILTIN(F_MoveWrap) {
  const BuiltinArgs a(argc, args);
  Room_MoveWrapMargin(self, a.Checked(0).FlagFromHalf(), a.Checked(1).FlagFromHalf(), a.Checked(2).Single());
}
static BUILTIN(F_DistanceToPoint) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, Room_DistanceToPoint(self, a.Checked(0).Real(), a.Checked(1).Real()));
}
static BUILTIN(F_DistanceToObject) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, Room_DistanceToObject(self, other, a.Checked(0).Trunc()));
}
static BUILTIN(F_InstanceNumber) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, Room_InstanceCount(self, other, a.Checked(0).Round()));
}
static BUILTIN(F_PositionDestroy) {
  const BuiltinArgs a(argc, args);
  Command_PositionDestroy(a.Checked(0).Single(), a.Checked(1).Single());
}
static BUILTIN(F_PositionChange) {
  const BuiltinArgs a(argc, args);
  Command_PositionChange(a.Checked(0).Single(), a.Checked(1).Single(), a.Checked(2).Trunc(),
                         a.Checked(3).FlagFromHalf());
}

// ---- Rows of the resource group (Function_Resource.cpp) ---------------------------------------------------

static BUILTIN(F_RoomExists) {
  CodeValue_SetReal(result, Room_Exists(Function_ResourceIndex(BuiltinArgs(argc, args), 0)) ? 1.0 : 0.0);
}
static BUILTIN(F_RoomName) {
  CodeValue_SetString(result, Room_GetName(Function_ResourceIndex(BuiltinArgs(argc, args), 0)));
}
static BUILTIN(F_RoomSetCaption) {
  const BuiltinArgs a(argc, args);
  const BuiltinText text = a.AnyAsText(1);
  if (CRoom* r = Function_RoomArg(a)) r->SetCaption(text.get());
}
static BUILTIN(F_RoomSetCode) {
  const BuiltinArgs a(argc, args);
  const BuiltinText text = a.AnyAsText(1);
  if (CRoom* r = Function_RoomArg(a)) r->SetCode(text.get());
}
static BUILTIN(F_RoomSetBackgroundColour) {
  const BuiltinArgs a(argc, args);
  CRoom* r = Function_RoomArg(a);
  if (r == nullptr) return;
  r->colour = a.Raw(1).ColourRound();
  r->showColour = a.Raw(2).FlagFromHalf() ? 1 : 0;
}
static BUILTIN(F_RoomSetBackground) {
  const BuiltinArgs a(argc, args);
  if (CRoom* r = Function_RoomArg(a)) {
    r->SetBackgroundLayer(a.Raw(1).Round(), a.Raw(2).FlagFromHalf(), a.Raw(3).FlagFromHalf(), a.Raw(4).Round(),
                          a.Raw(5).Single(), a.Raw(6).Single(), a.Raw(7).FlagFromHalf(), a.Raw(8).FlagFromHalf(),
                          a.Raw(9).Single(), a.Raw(10).Single(), a.Raw(11).Single());
  }
}
static BUILTIN(F_RoomSetView) {
  const BuiltinArgs a(argc, args);
  if (CRoom* r = Function_RoomArg(a)) {
    r->SetView(a.Raw(1).Round(), a.Raw(2).FlagFromHalf(), a.Raw(3).Round(), a.Raw(4).Round(), a.Raw(5).Round(),
               a.Raw(6).Round(), a.Raw(7).Round(), a.Raw(8).Round(), a.Raw(9).Round(), a.Raw(10).Round(),
               a.Raw(11).Round(), a.Raw(12).Round(), a.Raw(13).Round(), a.Raw(14).Round(), a.Raw(15).Round());
  }
}
static BUILTIN(F_RoomAdd) { CodeValue_SetReal(result, Room_Add()); }
static BUILTIN(F_RoomDuplicate) {
  const int32_t copy = Room_Duplicate(Function_ResourceIndex(BuiltinArgs(argc, args), 0));
  if (copy < 0) Code_ReportError("Trying to duplicate non-existing room.");
  CodeValue_SetReal(result, copy < 0 ? 0 : copy);
}
static BUILTIN(F_RoomAssign) {
  const BuiltinArgs a(argc, args);
  if (!Room_Assign(Function_ResourceIndex(a, 0), Function_ResourceIndex(a, 1)))
    Code_ReportError("Error assigning a room.");
}
// Room and object indices are truncated; x and y are reals.
static BUILTIN(F_RoomInstanceAdd) {
  const BuiltinArgs a(argc, args);
  CRoom* r = Room_Get(a.Raw(0).Trunc());
  CodeValue_SetReal(result,
                    r != nullptr ? r->AddInstanceDef(a.Raw(1).Single(), a.Raw(2).Single(), a.Raw(3).Trunc()) : -1.0);
}
static BUILTIN(F_RoomTileAddExt) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, Function_AddTileDef(a, a.Raw(9).Single(), a.Raw(10).Single(),
                                                Room_TileColourFromAlpha(a.Raw(11).Real())));
}
static BUILTIN(F_RoomTileClear) {
  if (CRoom* r = Function_RoomArg(BuiltinArgs(argc, args))) r->ClearTileDefs();
}

namespace {

// The rows of this file's built-ins in the groups that interleave several files' bindings.
constexpr SBuiltinEntry kRoomBindings[] = {
    // kActionFunctions (Function_Action.cpp)
    {"action_set_sprite", F_ActionSetSprite, 2},
    {"action_move_point", F_ActionMovePoint, 3},
    {"action_snap", F_ActionSnap, 2},
    {"action_wrap", F_ActionWrap, 1},
    {"action_kill_object", F_ActionKillObject, 0},
    {"action_change_object", F_ActionChangeObject, 2},
    {"action_kill_position", F_ActionKillPosition, 2},
    {"action_sprite_set", F_ActionSpriteSet, 3},
    {"action_another_room", F_ActionAnotherRoom, 2},
    {"action_current_room", F_ActionCurrentRoom, 1},
    {"action_previous_room", F_ActionPreviousRoom, 1},
    {"action_next_room", F_ActionNextRoom, 1},
    {"action_if_previous_room", F_ActionIfPreviousRoom, 0},
    {"action_if_next_room", F_ActionIfNextRoom, 0},
    {"action_if_number", F_ActionIfNumber, 3},
    // kMotionBuiltins (Function_Motion.cpp)
    {"instance_create", F_InstanceCreate, 3},
    {"instance_copy", F_InstanceCopy, 1},
    {"instance_change", F_InstanceChange, 2},
    {"instance_destroy", F_InstanceDestroy, 0},
    {"instance_sprite", F_InstanceSprite, 1},
    {"instance_exists", F_InstanceExists, 1},
    {"instance_number", F_InstanceNumber, 1},
    {"instance_find", F_InstanceFind, 2},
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
    {"move_random", F_MoveRandom, 2},
    {"place_snapped", F_PlaceSnapped, 2},
    {"move_snap", F_MoveSnap, 2},
    {"move_towards_point", F_MoveTowardsPoint, 3},
    {"move_wrap", F_MoveWrap, 3},
    {"distance_to_point", F_DistanceToPoint, 2},
    {"distance_to_object", F_DistanceToObject, 1},
    // kPathScriptBuiltins (Function_Resource.cpp)
    {"room_exists", F_RoomExists, 1},
    {"room_name", F_RoomName, 1},
    {"room_get_name", F_RoomName, 1},
    {"room_set_caption", F_RoomSetCaption, 2},
    {"room_set_code", F_RoomSetCode, 2},
    {"room_set_background_color", F_RoomSetBackgroundColour, 3},
    {"room_set_background_colour", F_RoomSetBackgroundColour, 3},
    {"room_set_background", F_RoomSetBackground, 12},
    {"room_set_view", F_RoomSetView, 16},
    {"room_add", F_RoomAdd, 0},
    {"room_duplicate", F_RoomDuplicate, 1},
    {"room_assign", F_RoomAssign, 2},
    {"room_instance_add", F_RoomInstanceAdd, 4},
    {"room_tile_add_ext", F_RoomTileAddExt, 12},
    {"room_tile_clear", F_RoomTileClear, 1},
};

}  // namespace

std::span<const SBuiltinEntry> Function_RoomBindings() { return kRoomBindings; }
