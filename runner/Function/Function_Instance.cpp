// The instance rows: collisions and placement, motion fields, events performed on instances, and the
// actions that work on the calling instance.
#include <algorithm>
#include <string>

#include "runner/Function/Function_Action.h"
#include "runner/Function/Function_Bindings.h"
#include "runner/Function/Function_Builtin.h"
#include "runner/Function/Function_Motion.h"
#include "runner/Instance/Instance.h"
#include "runner/Instance/Instance_Event.h"
#include "runner/Instance/Instance_Placement.h"

// ---- Rows of the action group (Function_Action.cpp) -------------------------------------------------------

static BUILTIN(F_ActionMoveTo) {
  const BuiltinArgs a(argc, args);
  if (self == nullptr) return;
  float x, y;
  Function_ActionPoint(a, 0, self, &x, &y);
  self->SetPosition(x, y);
}
static BUILTIN(F_ActionMoveStart) {
  if (self != nullptr) self->SetPosition(self->xstart, self->ystart);
}
static BUILTIN(F_ActionReverseXdir) {
  if (self != nullptr) self->SetHspeed(-self->hspeed);
}
static BUILTIN(F_ActionReverseYdir) {
  if (self != nullptr) self->SetVspeed(-self->vspeed);
}
static BUILTIN(F_ActionMoveContact) {
  const BuiltinArgs a(argc, args);
  if (self != nullptr) Command_MoveContact(self, a.Raw(0).Single(), a.Raw(1).Single(), a.Raw(2).FlagFromHalf());
}
static BUILTIN(F_ActionBounce) {
  const BuiltinArgs a(argc, args);
  if (self != nullptr) Command_MoveBounce(self, a.Raw(0).FlagFromHalf(), a.Raw(1).Real() == 1.0);
}
static BUILTIN(F_ActionSpriteColour) {
  const BuiltinArgs a(argc, args);
  if (self == nullptr) return;
  self->image_blend = a.Raw(0).ColourRound();
  self->image_alpha = a.Raw(1).Single();
}
static BUILTIN(F_ActionSetTimeline) {
  const BuiltinArgs a(argc, args);
  if (self == nullptr) return;
  self->timeline_index = a.Raw(0).Round();
  self->timeline_position = static_cast<float>(a.Raw(1).Round());
  self->timeline_running = 1;
}
static BUILTIN(F_ActionTimelineSet) {
  const BuiltinArgs a(argc, args);
  if (self == nullptr) return;
  self->timeline_index = a.Raw(0).Round();
  self->timeline_position = static_cast<float>(a.Raw(1).Round());
  self->timeline_running = a.Raw(2).Round() == 0 ? 1 : 0;
  self->timeline_loop = a.Raw(3).Round() == 1 ? 1 : 0;
}
static BUILTIN(F_ActionTimelineStart) {
  if (self != nullptr) self->timeline_running = 1;
}
static BUILTIN(F_ActionTimelinePause) {
  if (self != nullptr) self->timeline_running = 0;
}
static BUILTIN(F_ActionTimelineStop) {
  if (self == nullptr) return;
  self->timeline_position = 0.0f;
  self->timeline_running = 0;
}

// ---- Questions and code ------------------------------------------------------------------------------

static BUILTIN(F_ActionIfEmpty) {
  const BuiltinArgs a(argc, args);
  float x, y;
  Function_ActionPoint(a, 0, self, &x, &y);
  const bool empty =
      self == nullptr || (a.Raw(2).Round() != 0 ? Command_PlaceEmpty(self, x, y) : Command_PlaceFree(self, x, y));
  Function_ReturnBool(result, empty);
}
static BUILTIN(F_ActionIfCollision) {
  const BuiltinArgs a(argc, args);
  float x, y;
  Function_ActionPoint(a, 0, self, &x, &y);
  const bool empty =
      self == nullptr || (a.Raw(2).Round() != 0 ? Command_PlaceEmpty(self, x, y) : Command_PlaceFree(self, x, y));
  Function_ReturnBool(result, !empty);
}
static BUILTIN(F_ActionIfObject) {
  const BuiltinArgs a(argc, args);
  float x, y;
  Function_ActionPoint(a, 1, self, &x, &y);
  Function_ReturnBool(
      result,
      self != nullptr && Command_PlaceMeeting(self, InstanceCommand_ResolveSet(a.Raw(0).Round(), self, other), x, y));
}
static BUILTIN(F_ActionInherited) { Instance_PerformEventInherited(self, other); }

// ---- Rows of the miscellaneous group (Function_Misc.cpp) --------------------------------------------------

// ---- Events: on self, with the caller's other; no result ----

static BUILTIN(F_EventInherited) { Instance_PerformEventInherited(self, other); }

static BUILTIN(F_EventPerform) {
  const BuiltinArgs a(argc, args);
  Instance_PerformEvent(self, other, a.Raw(0).Round(), a.Raw(1).Round());
}

static BUILTIN(F_EventUser) { Instance_PerformUserEvent(self, other, BuiltinArgs(argc, args).Raw(0).Round()); }

static BUILTIN(F_EventPerformObject) {
  const BuiltinArgs a(argc, args);
  Instance_PerformEventObject(self, other, a.Raw(0).Round(), a.Raw(1).Round(), a.Raw(2).Round());
}

// ---- Rows of the game group (Function_Motion.cpp) ---------------------------------------------------------

// ---- Collisions and placement ------------------------------------------------------------------------

// The searches take the designator as given: -1 and -2 name no object, so they find nothing. Only the
// meeting tests turn them into the caller's and the other instance's id.

static BUILTIN(F_CollisionPoint) {
  const BuiltinArgs a(argc, args);
  Function_ReturnInstance(
      result, Command_CollisionPoint(self, a.Checked(0).Single(), a.Checked(1).Single(), a.Checked(2).Round(),
                                     a.Checked(3).FlagFromHalf(), a.Checked(4).FlagFromHalf()));
}
static BUILTIN(F_CollisionRectangle) {
  const BuiltinArgs a(argc, args);
  Function_ReturnInstance(
      result, Command_CollisionRectangle(self, a.Checked(0).Single(), a.Checked(1).Single(), a.Checked(2).Single(),
                                         a.Checked(3).Single(), a.Checked(4).Round(), a.Checked(5).FlagFromHalf(),
                                         a.Checked(6).FlagFromHalf()));
}
static BUILTIN(F_CollisionCircle) {
  const BuiltinArgs a(argc, args);
  Function_ReturnInstance(result, InstanceCommand_CollisionCircle(
                                      self, a.Checked(0).Single(), a.Checked(1).Single(), a.Checked(2).Single(),
                                      a.Checked(3).Round(), a.Checked(4).FlagFromHalf(), a.Checked(5).FlagFromHalf()));
}
static BUILTIN(F_CollisionEllipse) {
  const BuiltinArgs a(argc, args);
  Function_ReturnInstance(
      result, Command_CollisionEllipse(self, a.Checked(0).Single(), a.Checked(1).Single(), a.Checked(2).Single(),
                                       a.Checked(3).Single(), a.Checked(4).Round(), a.Checked(5).FlagFromHalf(),
                                       a.Checked(6).FlagFromHalf()));
}
static BUILTIN(F_CollisionLine) {
  const BuiltinArgs a(argc, args);
  Function_ReturnInstance(
      result, Command_CollisionLine(self, a.Checked(0).Single(), a.Checked(1).Single(), a.Checked(2).Single(),
                                    a.Checked(3).Single(), a.Checked(4).Round(), a.Checked(5).FlagFromHalf(),
                                    a.Checked(6).FlagFromHalf()));
}
static BUILTIN(F_InstancePosition) {
  const BuiltinArgs a(argc, args);
  Function_ReturnInstance(result,
                          Command_InstancePosition(a.Checked(0).Single(), a.Checked(1).Single(), a.Checked(2).Trunc()));
}
static BUILTIN(F_InstanceNearest) {
  const BuiltinArgs a(argc, args);
  Function_ReturnInstance(result,
                          Command_InstanceNearest(a.Checked(0).Single(), a.Checked(1).Single(), a.Checked(2).Trunc()));
}
static BUILTIN(F_InstanceFurthest) {
  const BuiltinArgs a(argc, args);
  Function_ReturnInstance(result,
                          Command_InstanceFurthest(a.Checked(0).Single(), a.Checked(1).Single(), a.Checked(2).Trunc()));
}
static BUILTIN(F_InstancePlace) {
  const BuiltinArgs a(argc, args);
  if (self == nullptr) return Function_ReturnInstance(result, nullptr);
  Function_ReturnInstance(
      result, Command_InstancePlace(self, a.Checked(0).Single(), a.Checked(1).Single(), a.Checked(2).Trunc()));
}
static BUILTIN(F_PlaceEmpty) {
  const BuiltinArgs a(argc, args);
  Function_ReturnBool(result,
                      self == nullptr || Command_PlaceEmpty(self, a.Checked(0).Single(), a.Checked(1).Single()));
}
static BUILTIN(F_PlaceFree) {
  const BuiltinArgs a(argc, args);
  Function_ReturnBool(result, self == nullptr || Command_PlaceFree(self, a.Checked(0).Single(), a.Checked(1).Single()));
}
static BUILTIN(F_PlaceMeeting) {
  const BuiltinArgs a(argc, args);
  Function_ReturnBool(
      result,
      self != nullptr && Command_PlaceMeeting(self, InstanceCommand_ResolveSet(a.Checked(2).Round(), self, other),
                                              a.Checked(0).Single(), a.Checked(1).Single()));
}
static BUILTIN(F_MoveContact) {
  const BuiltinArgs a(argc, args);
  if (self != nullptr) InstanceCommand_MoveContactOrOutside(self, a.Checked(0).Single());
}
static BUILTIN(F_MoveContactSolid) {
  const BuiltinArgs a(argc, args);
  if (self != nullptr) Command_MoveContact(self, a.Checked(0).Single(), a.Checked(1).Single(), false);
}
static BUILTIN(F_MoveContactAll) {
  const BuiltinArgs a(argc, args);
  if (self != nullptr) Command_MoveContact(self, a.Checked(0).Single(), a.Checked(1).Single(), true);
}
static BUILTIN(F_MoveOutsideSolid) {
  const BuiltinArgs a(argc, args);
  if (self != nullptr) Command_MoveOutside(self, a.Checked(0).Single(), a.Checked(1).Single(), false);
}
static BUILTIN(F_MoveOutsideAll) {
  const BuiltinArgs a(argc, args);
  if (self != nullptr) Command_MoveOutside(self, a.Checked(0).Single(), a.Checked(1).Single(), true);
}
static BUILTIN(F_MoveBounceSolid) {
  const BuiltinArgs a(argc, args);
  if (self != nullptr) Command_MoveBounce(self, a.Checked(0).FlagFromHalf(), false);
}
static BUILTIN(F_MoveBounceAll) {
  const BuiltinArgs a(argc, args);
  if (self != nullptr) Command_MoveBounce(self, a.Checked(0).FlagFromHalf(), true);
}
static BUILTIN(F_PositionEmpty) {
  const BuiltinArgs a(argc, args);
  Function_ReturnBool(result,
                      !Command_PositionMeeting(a.Checked(0).Single(), a.Checked(1).Single(), COLLISION_SET_ALL));
}
static BUILTIN(F_PositionMeeting) {
  const BuiltinArgs a(argc, args);
  Function_ReturnBool(result, Command_PositionMeeting(a.Checked(0).Single(), a.Checked(1).Single(),
                                                      InstanceCommand_ResolveSet(a.Checked(2).Trunc(), self, other)));
}

namespace {

// The rows of this file's built-ins in the groups that interleave several files' bindings.
constexpr SBuiltinEntry kInstanceBindings[] = {
    // kActionFunctions (Function_Action.cpp)
    {"action_move_to", F_ActionMoveTo, 2},
    {"action_move_start", F_ActionMoveStart, 0},
    {"action_reverse_xdir", F_ActionReverseXdir, 0},
    {"action_reverse_ydir", F_ActionReverseYdir, 0},
    {"action_move_contact", F_ActionMoveContact, 3},
    {"action_bounce", F_ActionBounce, 2},
    {"action_sprite_color", F_ActionSpriteColour, 2},
    {"action_sprite_colour", F_ActionSpriteColour, 2},
    {"action_set_timeline", F_ActionSetTimeline, 2},
    {"action_timeline_set", F_ActionTimelineSet, 4},
    {"action_timeline_start", F_ActionTimelineStart, 0},
    {"action_timeline_pause", F_ActionTimelinePause, 0},
    {"action_timeline_stop", F_ActionTimelineStop, 0},
    {"action_if_empty", F_ActionIfEmpty, 3},
    {"action_if_collision", F_ActionIfCollision, 3},
    {"action_if_object", F_ActionIfObject, 3},
    {"action_inherited", F_ActionInherited, 0},
    // kEventBuiltins (Function_Misc.cpp)
    {"event_inherited", F_EventInherited, 0},
    {"event_perform", F_EventPerform, 2},
    {"event_user", F_EventUser, 1},
    {"event_perform_object", F_EventPerformObject, 3},
    // kMotionBuiltins (Function_Motion.cpp)
    {"instance_nearest", F_InstanceNearest, 3},
    {"instance_furthest", F_InstanceFurthest, 3},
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
    {"move_contact_solid", F_MoveContactSolid, 2},
    {"move_contact_all", F_MoveContactAll, 2},
    {"move_outside_solid", F_MoveOutsideSolid, 2},
    {"move_outside_all", F_MoveOutsideAll, 2},
    {"move_contact", F_MoveContact, 1},
    {"move_bounce_solid", F_MoveBounceSolid, 1},
    {"move_bounce", F_MoveBounceSolid, 1},
    {"move_bounce_all", F_MoveBounceAll, 1},
};

}  // namespace

std::span<const SBuiltinEntry> Function_InstanceBindings() { return kInstanceBindings; }
