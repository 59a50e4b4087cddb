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

BUILTIN(F_ActionMoveTo) {
  const BuiltinArgs a(argc, args);
  if (self == nullptr) return;
  float x, y;
  Function_ActionPoint(a, 0, self, &x, &y);
  self->SetPosition(x, y);
}
BUILTIN(F_ActionMoveStart) {
  if (self != nullptr) self->SetPosition(self->xstart, self->ystart);
}
BUILTIN(F_ActionReverseXdir) {
  if (self != nullptr) self->SetHspeed(-self->hspeed);
}
BUILTIN(F_ActionReverseYdir) {
  if (self != nullptr) self->SetVspeed(-self->vspeed);
}
BUILTIN(F_ActionMoveContact) {
  const BuiltinArgs a(argc, args);
  if (self != nullptr) Command_MoveContact(self, a.Raw(0).Single(), a.Raw(1).Single(), a.Raw(2).FlagFromHalf());
}
BUILTIN(F_ActionBounce) {
  const BuiltinArgs a(argc, args);
  if (self != nullptr) Command_MoveBounce(self, a.Raw(0).FlagFromHalf(), a.Raw(1).Real() == 1.0);
}
BUILTIN(F_ActionSpriteColour) {
  const BuiltinArgs a(argc, args);
  if (self == nullptr) return;
  self->image_blend = a.Raw(0).ColourRound();
  self->image_alpha = a.Raw(1).Single();
}
BUILTIN(F_ActionSetTimeline) {
  const BuiltinArgs a(argc, args);
  if (self == nullptr) return;
  self->timeline_index = a.Raw(0).Round();
  self->timeline_position = static_cast<float>(a.Raw(1).Round());
  self->timeline_running = 1;
}
BUILTIN(F_ActionTimelineSet) {
  const BuiltinArgs a(argc, args);
  if (self == nullptr) return;
  self->timeline_index = a.Raw(0).Round();
  self->timeline_position = static_cast<float>(a.Raw(1).Round());
  self->timeline_running = a.Raw(2).Round() == 0 ? 1 : 0;
  self->timeline_loop = a.Raw(3).Round() == 1 ? 1 : 0;
}
BUILTIN(F_ActionTimelineStart) {
  if (self != nullptr) self->timeline_running = 1;
}
BUILTIN(F_ActionTimelinePause) {
  if (self != nullptr) self->timeline_running = 0;
}
BUILTIN(F_ActionTimelineStop) {
  if (self == nullptr) return;
  self->timeline_position = 0.0f;
  self->timeline_running = 0;
}

// ---- Questions and code ------------------------------------------------------------------------------

BUILTIN(F_ActionIfEmpty) {
  const BuiltinArgs a(argc, args);
  float x, y;
  Function_ActionPoint(a, 0, self, &x, &y);
  const bool empty =
      self == nullptr || (a.Raw(2).Round() != 0 ? Command_PlaceEmpty(self, x, y) : Command_PlaceFree(self, x, y));
  Function_ReturnBool(result, empty);
}
BUILTIN(F_ActionIfCollision) {
  const BuiltinArgs a(argc, args);
  float x, y;
  Function_ActionPoint(a, 0, self, &x, &y);
  const bool empty =
      self == nullptr || (a.Raw(2).Round() != 0 ? Command_PlaceEmpty(self, x, y) : Command_PlaceFree(self, x, y));
  Function_ReturnBool(result, !empty);
}
BUILTIN(F_ActionIfObject) {
  const BuiltinArgs a(argc, args);
  float x, y;
  Function_ActionPoint(a, 1, self, &x, &y);
  Function_ReturnBool(
      result,
      self != nullptr && Command_PlaceMeeting(self, InstanceCommand_ResolveSet(a.Raw(0).Round(), self, other), x, y));
}
BUILTIN(F_ActionInherited) { Instance_PerformEventInherited(self, other); }

// ---- Rows of the miscellaneous group (Function_Misc.cpp) --------------------------------------------------

// ---- Events: on self, with the caller's other; no result ----

BUILTIN(F_EventInherited) { Instance_PerformEventInherited(self, other); }

BUILTIN(F_EventPerform) {
  const BuiltinArgs a(argc, args);
  Instance_PerformEvent(self, other, a.Raw(0).Round(), a.Raw(1).Round());
}

BUILTIN(F_EventUser) { Instance_PerformUserEvent(self, other, BuiltinArgs(argc, args).Raw(0).Round()); }

BUILTIN(F_EventPerformObject) {
  const BuiltinArgs a(argc, args);
  Instance_PerformEventObject(self, other, a.Raw(0).Round(), a.Raw(1).Round(), a.Raw(2).Round());
}

// ---- Rows of the game group (Function_Motion.cpp) ---------------------------------------------------------

// ---- Collisions and placement ------------------------------------------------------------------------

BUILTIN(F_CollisionPoint) {
  const BuiltinArgs a(argc, args);
  Function_ReturnInstance(result, Command_CollisionPoint(self, a.Checked(0).Single(), a.Checked(1).Single(),
                                                         InstanceCommand_ResolveSet(a.Checked(2).Round(), self, other),
                                                         a.Checked(3).FlagFromHalf(), a.Checked(4).FlagFromHalf()));
}
BUILTIN(F_CollisionRectangle) {
  const BuiltinArgs a(argc, args);
  Function_ReturnInstance(
      result,
      Command_CollisionRectangle(self, a.Checked(0).Single(), a.Checked(1).Single(), a.Checked(2).Single(),
                                 a.Checked(3).Single(), InstanceCommand_ResolveSet(a.Checked(4).Round(), self, other),
                                 a.Checked(5).FlagFromHalf(), a.Checked(6).FlagFromHalf()));
}
BUILTIN(F_CollisionCircle) {
  const BuiltinArgs a(argc, args);
  Function_ReturnInstance(
      result, InstanceCommand_CollisionCircle(self, a.Checked(0).Single(), a.Checked(1).Single(), a.Checked(2).Single(),
                                              InstanceCommand_ResolveSet(a.Checked(3).Round(), self, other),
                                              a.Checked(4).FlagFromHalf(), a.Checked(5).FlagFromHalf()));
}
BUILTIN(F_CollisionEllipse) {
  const BuiltinArgs a(argc, args);
  Function_ReturnInstance(
      result,
      Command_CollisionEllipse(self, a.Checked(0).Single(), a.Checked(1).Single(), a.Checked(2).Single(),
                               a.Checked(3).Single(), InstanceCommand_ResolveSet(a.Checked(4).Round(), self, other),
                               a.Checked(5).FlagFromHalf(), a.Checked(6).FlagFromHalf()));
}
BUILTIN(F_CollisionLine) {
  const BuiltinArgs a(argc, args);
  Function_ReturnInstance(result, Command_CollisionLine(self, a.Checked(0).Single(), a.Checked(1).Single(),
                                                        a.Checked(2).Single(), a.Checked(3).Single(),
                                                        InstanceCommand_ResolveSet(a.Checked(4).Round(), self, other),
                                                        a.Checked(5).FlagFromHalf(), a.Checked(6).FlagFromHalf()));
}
BUILTIN(F_InstancePosition) {
  const BuiltinArgs a(argc, args);
  Function_ReturnInstance(result,
                          Command_InstancePosition(a.Checked(0).Single(), a.Checked(1).Single(),
                                                   InstanceCommand_ResolveSet(a.Checked(2).Trunc(), self, other)));
}
BUILTIN(F_InstanceNearest) {
  const BuiltinArgs a(argc, args);
  Function_ReturnInstance(result,
                          Command_InstanceNearest(a.Checked(0).Single(), a.Checked(1).Single(), a.Checked(2).Trunc()));
}
BUILTIN(F_InstanceFurthest) {
  const BuiltinArgs a(argc, args);
  Function_ReturnInstance(result,
                          Command_InstanceFurthest(a.Checked(0).Single(), a.Checked(1).Single(), a.Checked(2).Trunc()));
}
BUILTIN(F_InstancePlace) {
  const BuiltinArgs a(argc, args);
  if (self == nullptr) return Function_ReturnInstance(result, nullptr);
  Function_ReturnInstance(result, Command_InstancePlace(self, a.Checked(0).Single(), a.Checked(1).Single(),
                                                        InstanceCommand_ResolveSet(a.Checked(2).Trunc(), self, other)));
}
BUILTIN(F_PlaceEmpty) {
  const BuiltinArgs a(argc, args);
  Function_ReturnBool(result,
                      self == nullptr || Command_PlaceEmpty(self, a.Checked(0).Single(), a.Checked(1).Single()));
}
BUILTIN(F_PlaceFree) {
  const BuiltinArgs a(argc, args);
  Function_ReturnBool(result, self == nullptr || Command_PlaceFree(self, a.Checked(0).Single(), a.Checked(1).Single()));
}
BUILTIN(F_PlaceMeeting) {
  const BuiltinArgs a(argc, args);
  Function_ReturnBool(
      result,
      self != nullptr && Command_PlaceMeeting(self, InstanceCommand_ResolveSet(a.Checked(2).Round(), self, other),
                                              a.Checked(0).Single(), a.Checked(1).Single()));
}
BUILTIN(F_MoveContact) {
  const BuiltinArgs a(argc, args);
  if (self != nullptr) InstanceCommand_MoveContactOrOutside(self, a.Checked(0).Single());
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
BUILTIN(F_PositionEmpty) {
  const BuiltinArgs a(argc, args);
  Function_ReturnBool(result,
                      !Command_PositionMeeting(a.Checked(0).Single(), a.Checked(1).Single(), COLLISION_SET_ALL));
}
BUILTIN(F_PositionMeeting) {
  const BuiltinArgs a(argc, args);
  Function_ReturnBool(result, Command_PositionMeeting(a.Checked(0).Single(), a.Checked(1).Single(),
                                                      InstanceCommand_ResolveSet(a.Checked(2).Trunc(), self, other)));
}
