// The drag-and-drop actions: each row reads its arguments (payloads as reals, without a kind check) and
// calls the runner service or the action module that does the work.
#include <algorithm>

#include "runner/Code/Code_Value.h"
#include "runner/Core/Core_RunState.h"
#include "runner/Function/Function_Builtin.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/Display/Display_Window.h"
#include "runner/Graphics/Graphics_Draw.h"
#include "runner/IO/IO_Main.h"
#include "runner/Instance/Instance.h"
#include "runner/Instance/Instance_Event.h"
#include "runner/Instance/Instance_Placement.h"
#include "runner/Motion/Motion_Planning.h"
#include "runner/Particle/Particle_Action.h"
#include "runner/Particle/Particle_Effect.h"
#include "runner/Path/Path_Follow.h"
#include "runner/Room/Room_Activation.h"
#include "runner/Room/Room_Commands.h"
#include "runner/Room/Room_InstanceCommands.h"
#include "runner/Room/Room_Main.h"
#include "runner/Run/Run_Actions.h"
#include "runner/Run/Run_SaveLoad.h"
#include "runner/Run/Run_State.h"
#include "runner/Run/Run_Score.h"
#include "runner/Script/Script_Main.h"
#include "runner/Text/Text_Draw.h"

namespace {

constexpr int32_t kAllInstances = -3;

void ReturnBool(SValue* result, bool b) { Value_SetReal(result, b ? 1.0 : 0.0); }
// A point argument pair (i, i + 1), relative to self when the flag is set.
void Point(const BuiltinArgs& a, int32_t i, const CInstance* self, float* x, float* y) {
  *x = a.Raw(i).Single();
  *y = a.Raw(i + 1).Single();
  Action_RelativePoint(self, x, y);
}

BUILTIN(F_ActionNothing) {}

// ---- Motion ------------------------------------------------------------------------------------------

BUILTIN(F_ActionSetRelative) { Action_SetRelative(BuiltinArgs(argc, args).Raw(0).FlagFromHalf()); }
BUILTIN(F_ActionMove) {
  const BuiltinArgs a(argc, args);
  Action_Move(self, a.TextOrNull(0), a.Raw(1).Single());
}
BUILTIN(F_ActionSetMotion) {
  const BuiltinArgs a(argc, args);
  if (self == nullptr) return;
  if (Action_Relative()) return self->AddMotion(a.Raw(0).Single(), a.Raw(1).Single());
  self->SetDirection(a.Raw(0).Single());
  self->SetSpeed(a.Raw(1).Single());
}
BUILTIN(F_ActionSetHspeed) {
  if (self != nullptr) self->SetHspeed(static_cast<float>(Action_RelativeValue(BuiltinArgs(argc, args).Raw(0).Single(), self->hspeed)));
}
BUILTIN(F_ActionSetVspeed) {
  if (self != nullptr) self->SetVspeed(static_cast<float>(Action_RelativeValue(BuiltinArgs(argc, args).Raw(0).Single(), self->vspeed)));
}
BUILTIN(F_ActionSetGravity) {
  const BuiltinArgs a(argc, args);
  if (self == nullptr) return;
  self->gravity_direction = static_cast<float>(Action_RelativeValue(a.Raw(0).Single(), self->gravity_direction));
  self->gravity = static_cast<float>(Action_RelativeValue(a.Raw(1).Single(), self->gravity));
}
BUILTIN(F_ActionSetFriction) {
  if (self != nullptr) self->friction = static_cast<float>(Action_RelativeValue(BuiltinArgs(argc, args).Raw(0).Single(), self->friction));
}
BUILTIN(F_ActionMovePoint) {
  const BuiltinArgs a(argc, args);
  if (self == nullptr) return;
  float x, y;
  Point(a, 0, self, &x, &y);
  Command_MoveTowardsPoint(self, x, y, a.Raw(2).Single());
}
BUILTIN(F_ActionMoveTo) {
  const BuiltinArgs a(argc, args);
  if (self == nullptr) return;
  float x, y;
  Point(a, 0, self, &x, &y);
  self->SetPosition(x, y);
}
BUILTIN(F_ActionMoveStart) {
  if (self != nullptr) self->SetPosition(self->xstart, self->ystart);
}
BUILTIN(F_ActionMoveRandom) {
  const BuiltinArgs a(argc, args);
  Action_MoveRandom(self, a.Raw(0).Round(), a.Raw(1).Round());
}
BUILTIN(F_ActionSnap) {
  const BuiltinArgs a(argc, args);
  if (self != nullptr) Command_MoveSnap(self, a.Raw(0).Single(), a.Raw(1).Single());
}
BUILTIN(F_ActionWrap) {
  const int32_t d = BuiltinArgs(argc, args).Raw(0).Round();
  if (self != nullptr) Command_MoveWrap(self, d == 0 || d == 2, d == 1 || d == 2);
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
BUILTIN(F_ActionPath) {
  const BuiltinArgs a(argc, args);
  if (self != nullptr) {
    Path_Start(self, a.Raw(0).Round(), a.Raw(1).Single(), 1.0f, 0.0f, !a.Raw(3).FlagFromHalf(),
                       a.Raw(2).Round());
  }
}
BUILTIN(F_ActionPathEnd) {
  if (self != nullptr) Path_Start(self, -1, 0.0f, 1.0f, 0.0f, true, 0);
}
BUILTIN(F_ActionPathPosition) {
  if (self == nullptr) return;
  const double p = Action_RelativeValue(BuiltinArgs(argc, args).Raw(0).Single(), self->path_position);
  self->path_position = static_cast<float>(std::clamp(p, 0.0, 1.0));
}
BUILTIN(F_ActionPathSpeed) {
  if (self != nullptr) self->path_speed = static_cast<float>(Action_RelativeValue(BuiltinArgs(argc, args).Raw(0).Single(), self->path_speed));
}
BUILTIN(F_ActionLinearStep) {
  const BuiltinArgs a(argc, args);
  if (self == nullptr) return;
  float x, y;
  Point(a, 0, self, &x, &y);
  Motion_LinearStep(self, x, y, a.Raw(2).Single(), kAllInstances, a.Raw(3).FlagFromHalf());
}
BUILTIN(F_ActionPotentialStep) {
  const BuiltinArgs a(argc, args);
  if (self == nullptr) return;
  float x, y;
  Point(a, 0, self, &x, &y);
  Motion_PotentialStep(self, x, y, a.Raw(2).Single(), kAllInstances, a.Raw(3).FlagFromHalf());
}

// ---- Instances and sprites ---------------------------------------------------------------------------

BUILTIN(F_ActionKillObject) {
  Command_InstanceDestroy(self);
  Value_SetReal(result, 0.0);
}
BUILTIN(F_ActionCreateObject) {
  const BuiltinArgs a(argc, args);
  Action_CreateObject(self, a.Raw(0).Trunc(), a.Raw(1).Single(), a.Raw(2).Single());
}
BUILTIN(F_ActionCreateObjectMotion) {
  const BuiltinArgs a(argc, args);
  Action_CreateObject(self, a.Raw(0).Trunc(), a.Raw(1).Single(), a.Raw(2).Single(), true, a.Raw(3).Single(),
                      a.Raw(4).Single());
}
BUILTIN(F_ActionCreateObjectRandom) {
  const BuiltinArgs a(argc, args);
  const int32_t objects[4] = {a.Raw(0).Trunc(), a.Raw(1).Trunc(), a.Raw(2).Trunc(), a.Raw(3).Trunc()};
  Action_CreateObjectRandom(self, objects, a.Raw(4).Single(), a.Raw(5).Single());
}
BUILTIN(F_ActionChangeObject) {
  const BuiltinArgs a(argc, args);
  Command_InstanceChange(self, a.Raw(0).Trunc(), a.Raw(1).FlagSingle());
}
BUILTIN(F_ActionKillPosition) {
  const BuiltinArgs a(argc, args);
  float x, y;
  Point(a, 0, self, &x, &y);
  Command_PositionDestroy(x, y);
}
BUILTIN(F_ActionSetSprite) {
  const BuiltinArgs a(argc, args);
  if (self == nullptr) return;
  Command_InstanceSetSprite(self, a.Raw(0).Round());
  const float scale = a.Raw(1).Single();
  if (scale > 0) {
    self->SetImageXScale(scale);
    self->SetImageYScale(scale);
  }
}
BUILTIN(F_ActionSpriteSet) {
  const BuiltinArgs a(argc, args);
  if (self == nullptr) return;
  Command_InstanceSetSprite(self, a.Raw(0).Round());
  if (a.Raw(1).Real() >= 0) self->image_index = a.Raw(1).Single();
  self->image_speed = a.Raw(2).Single();
}
BUILTIN(F_ActionSpriteTransform) {
  const BuiltinArgs a(argc, args);
  Action_SpriteTransform(self, a.Raw(0).Single(), a.Raw(1).Single(), a.Raw(2).Single(), a.Raw(3).Real());
}
BUILTIN(F_ActionSpriteColour) {
  const BuiltinArgs a(argc, args);
  if (self == nullptr) return;
  self->image_blend = a.Raw(0).ColourRound();
  self->image_alpha = a.Raw(1).Single();
}

// ---- Rooms, alarms, time lines and timing ------------------------------------------------------------

BUILTIN(F_ActionAnotherRoom) { Command_RoomGoto(BuiltinArgs(argc, args).Raw(0).Round()); }
BUILTIN(F_ActionCurrentRoom) { Command_RoomRestart(); }
BUILTIN(F_ActionPreviousRoom) { Command_RoomGotoPrevious(); }
BUILTIN(F_ActionNextRoom) { Command_RoomGotoNext(); }
BUILTIN(F_ActionIfPreviousRoom) { ReturnBool(result, Room_CurrentIndex() != Room_First()); }
BUILTIN(F_ActionIfNextRoom) { ReturnBool(result, Room_CurrentIndex() != Room_Last()); }
BUILTIN(F_ActionSetAlarm) {
  const BuiltinArgs a(argc, args);
  Action_SetAlarm(self, a.Raw(0).Round(), a.Raw(1).Round());
}
BUILTIN(F_ActionSleep) {
  const BuiltinArgs a(argc, args);
  Action_Sleep(a.Raw(0).Real(), a.Raw(1).FlagFromHalf());
}
BUILTIN(F_ActionSetTimeline) {
  const BuiltinArgs a(argc, args);
  if (self == nullptr) return;
  self->timeline_index = a.Raw(0).Round();
  self->timeline_position = static_cast<float>(a.Raw(1).Round());
  self->timeline_running = 1;
}
BUILTIN(F_ActionSetTimelinePosition) {
  if (self == nullptr) return;
  self->timeline_position = static_cast<float>(
      Action_RelativeValue(BuiltinArgs(argc, args).Raw(0).Round(), self->timeline_position));
}
BUILTIN(F_ActionSetTimelineSpeed) {
  if (self == nullptr) return;
  self->timeline_speed =
      static_cast<float>(Action_RelativeValue(BuiltinArgs(argc, args).Raw(0).Single(), self->timeline_speed));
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

// ---- Game and messages -------------------------------------------------------------------------------

BUILTIN(F_ActionMessage) {
  Value_SetReal(result, 1.0);
  if (argc > 0) Action_Message(&args[0]);
}
BUILTIN(F_ActionShowInfo) { IO_Clear(); }
BUILTIN(F_ActionShowVideo) {
  const BuiltinArgs a(argc, args);
  Action_ShowVideo(a.TextOrNull(0), a.Raw(1).Round() > 0, a.Raw(2).Round() > 0);
}
BUILTIN(F_ActionEndGame) { Game_RequestEnd(); }
BUILTIN(F_ActionRestartGame) { Game_RequestRestart(); }
BUILTIN(F_ActionSaveGame) {
  const char* file = BuiltinArgs(argc, args).TextOrNull(0);
  if (file != nullptr) Game_Save(file);
}
BUILTIN(F_ActionLoadGame) {
  const char* file = BuiltinArgs(argc, args).TextOrNull(0);
  if (file != nullptr) Game_RequestLoad(file);
}

BUILTIN(F_ActionReplaceSprite) {
  const BuiltinArgs a(argc, args);
  Action_ReplaceSprite(a.Raw(0).Round(), a.TextOrNull(1), a.Raw(2).Round());
}
BUILTIN(F_ActionReplaceBackground) {
  const BuiltinArgs a(argc, args);
  Action_ReplaceBackground(a.Raw(0).Round(), a.TextOrNull(1));
}

// ---- System ------------------------------------------------------------------------------------------

BUILTIN(F_ActionAnswerNo) { Value_SetReal(result, 0.0); }
BUILTIN(F_ActionSetCursor) {
  const BuiltinArgs a(argc, args);
  Action_SetCursor(a.Raw(0).Round(), a.Raw(1).FlagFromHalf());
}
BUILTIN(F_ActionWebpage) { Action_Webpage(BuiltinArgs(argc, args).TextOrNull(0)); }
BUILTIN(F_ActionSnapshot) {
  const char* file = BuiltinArgs(argc, args).TextOrNull(0);
  if (file != nullptr) Display_SaveScreen(file);
}
BUILTIN(F_ActionFullscreen) { Action_Fullscreen(BuiltinArgs(argc, args).Raw(0).Round()); }

// ---- Questions and code ------------------------------------------------------------------------------

BUILTIN(F_ActionIfEmpty) {
  const BuiltinArgs a(argc, args);
  float x, y;
  Point(a, 0, self, &x, &y);
  const bool empty = self == nullptr ||
                     (a.Raw(2).Round() != 0 ? Command_PlaceEmpty(self, x, y) : Command_PlaceFree(self, x, y));
  ReturnBool(result, empty);
}
BUILTIN(F_ActionIfCollision) {
  const BuiltinArgs a(argc, args);
  float x, y;
  Point(a, 0, self, &x, &y);
  const bool empty = self == nullptr ||
                     (a.Raw(2).Round() != 0 ? Command_PlaceEmpty(self, x, y) : Command_PlaceFree(self, x, y));
  ReturnBool(result, !empty);
}
BUILTIN(F_ActionIf) { Value_SetReal(result, BuiltinArgs(argc, args).Raw(0).Real()); }
BUILTIN(F_ActionIfNumber) {
  const BuiltinArgs a(argc, args);
  const int32_t n = Room_InstanceCount(self, other, a.Raw(0).Round());
  ReturnBool(result, Action_Compare(n - a.Raw(1).Real(), a.Raw(2).Round() == 1 || a.Raw(2).Round() == 2 ? a.Raw(2).Round() : 0));
}
BUILTIN(F_ActionIfObject) {
  const BuiltinArgs a(argc, args);
  float x, y;
  Point(a, 1, self, &x, &y);
  ReturnBool(result, self != nullptr && Command_PlaceMeeting(self, Command_ResolveSet(a.Raw(0).Round(), self, other), x, y));
}
BUILTIN(F_ActionIfQuestion) { ReturnBool(result, Action_IfQuestion(BuiltinArgs(argc, args).TextOrNull(0))); }
BUILTIN(F_ActionIfDice) { ReturnBool(result, Action_IfDice(BuiltinArgs(argc, args).Raw(0).Real())); }
BUILTIN(F_ActionIfMouse) { ReturnBool(result, Action_IfMouse(BuiltinArgs(argc, args).Raw(0).Round())); }
BUILTIN(F_ActionIfAligned) {
  const BuiltinArgs a(argc, args);
  ReturnBool(result, Action_IfAligned(self, a.Raw(0).Real(), a.Raw(1).Real()));
}
BUILTIN(F_ActionExecuteScript) {
  const BuiltinArgs a(argc, args);
  SValue copies[5];
  for (int32_t i = 0; i < 5; ++i) {
    copies[i] = Value_Undefined();
    if (i + 1 < argc) Value_Copy(&copies[i], &args[i + 1]);
  }
  SValue local = Value_Undefined();
  Script_Perform(a.Raw(0).Round(), self, other, 5, &local, copies);
  Value_Free(result);
  Value_Copy(result, &local);
  Value_Free(&local);
  for (SValue& v : copies) Value_Free(&v);
}
BUILTIN(F_ActionInherited) { Instance_PerformEventInherited(self, other); }
BUILTIN(F_ActionIfVariable) {
  const BuiltinArgs a(argc, args);
  ReturnBool(result, Action_CompareValues(args[0], args[1], a.Raw(2).Round()));
}

// ---- Score, lives and health -------------------------------------------------------------------------

int32_t ScoreOp(const BuiltinArgs& a) {
  const int32_t op = a.Raw(1).Round();
  return op == 1 || op == 2 ? op : 0;
}
BUILTIN(F_ActionSetScore) { Action_SetScore(BuiltinArgs(argc, args).Raw(0).Round()); }
BUILTIN(F_ActionIfScore) {
  const BuiltinArgs a(argc, args);
  ReturnBool(result, Action_Compare(Run_State().game.runScore - a.Raw(0).Real(), ScoreOp(a)));
}
BUILTIN(F_ActionDrawScore) {
  const BuiltinArgs a(argc, args);
  float x, y;
  Point(a, 0, self, &x, &y);
  Action_DrawCaptionNumber(x, y, a.TextOrNull(2), Run_State().game.runScore);
}
BUILTIN(F_ActionHighscoreShow) { Action_HighscoreShow(); }
BUILTIN(F_ActionHighscoreClear) { Score_Clear(); }
BUILTIN(F_ActionSetLife) { Action_SetLives(BuiltinArgs(argc, args).Raw(0).Round()); }
BUILTIN(F_ActionIfLife) {
  const BuiltinArgs a(argc, args);
  ReturnBool(result, Action_Compare(Run_State().game.runLives - a.Raw(0).Real(), ScoreOp(a)));
}
BUILTIN(F_ActionDrawLife) {
  const BuiltinArgs a(argc, args);
  float x, y;
  Point(a, 0, self, &x, &y);
  Action_DrawCaptionNumber(x, y, a.TextOrNull(2), Run_State().game.runLives);
}
BUILTIN(F_ActionDrawLifeImages) {
  const BuiltinArgs a(argc, args);
  float x, y;
  Point(a, 0, self, &x, &y);
  Action_DrawLifeImages(self, x, y, a.Raw(2).Round());
}
BUILTIN(F_ActionSetHealth) { Action_SetHealth(BuiltinArgs(argc, args).Raw(0).Real()); }
BUILTIN(F_ActionIfHealth) {
  const BuiltinArgs a(argc, args);
  ReturnBool(result, Action_Compare(Run_State().game.runHealth - a.Raw(0).Real(), ScoreOp(a)));
}
BUILTIN(F_ActionDrawHealth) {
  const BuiltinArgs a(argc, args);
  float x1, y1, x2, y2;
  Point(a, 0, self, &x1, &y1);
  Point(a, 2, self, &x2, &y2);
  Action_DrawHealth(x1, y1, x2, y2, a.Raw(4).Round(), a.Raw(5).Round());
}
BUILTIN(F_ActionSetCaption) {
  const BuiltinArgs a(argc, args);
  Action_SetCaption(a.Raw(0).Round() == 1, a.TextOrNull(1), a.Raw(2).Round() == 1, a.TextOrNull(3),
                    a.Raw(4).Round() == 1, a.TextOrNull(5));
}

// ---- Drawing -----------------------------------------------------------------------------------------

BUILTIN(F_ActionDrawVariable) {
  const BuiltinArgs a(argc, args);
  float x, y;
  Point(a, 1, self, &x, &y);
  const BuiltinText text = a.AnyAsText(0);
  Text_Draw(x, y, text.get(), -1, -1);
}
BUILTIN(F_ActionDrawSprite) {
  const BuiltinArgs a(argc, args);
  Action_DrawSprite(self, a.Raw(0).Round(), a.Raw(1).Single(), a.Raw(2).Single(), a.Raw(3).Real());
}
BUILTIN(F_ActionDrawBackground) {
  const BuiltinArgs a(argc, args);
  float x, y;
  Point(a, 1, self, &x, &y);
  Action_DrawBackground(a.Raw(0).Round(), x, y, a.Raw(3).FlagFromHalf());
}
BUILTIN(F_ActionDrawText) {
  const BuiltinArgs a(argc, args);
  float x, y;
  Point(a, 1, self, &x, &y);
  const char* text = a.TextOrNull(0);
  if (text != nullptr) Text_Draw(x, y, text, -1, -1);
}
BUILTIN(F_ActionDrawTextTransformed) {
  const BuiltinArgs a(argc, args);
  float x, y;
  Point(a, 1, self, &x, &y);
  const char* text = a.TextOrNull(0);
  if (text != nullptr) Text_DrawTransformed(x, y, text, -1, -1, a.Raw(3).Single(), a.Raw(4).Single(), a.Raw(5).Single());
}
// The four corners of a box, relative.
void Box(const BuiltinArgs& a, const CInstance* self, float box[4]) {
  Point(a, 0, self, &box[0], &box[1]);
  Point(a, 2, self, &box[2], &box[3]);
}
BUILTIN(F_ActionDrawRectangle) {
  const BuiltinArgs a(argc, args);
  float b[4];
  Box(a, self, b);
  Draw_Rectangle(b[0], b[1], b[2], b[3], a.Raw(4).FlagFromHalf());
}
BUILTIN(F_ActionDrawGradientHor) {
  const BuiltinArgs a(argc, args);
  float b[4];
  Box(a, self, b);
  const uint32_t c1 = a.Raw(4).ColourRound(), c2 = a.Raw(5).ColourRound();
  Draw_RectangleColour(b[0], b[1], b[2], b[3], c1, c2, c2, c1, false);
}
BUILTIN(F_ActionDrawGradientVert) {
  const BuiltinArgs a(argc, args);
  float b[4];
  Box(a, self, b);
  const uint32_t c1 = a.Raw(4).ColourRound(), c2 = a.Raw(5).ColourRound();
  Draw_RectangleColour(b[0], b[1], b[2], b[3], c1, c1, c2, c2, false);
}
BUILTIN(F_ActionDrawEllipse) {
  const BuiltinArgs a(argc, args);
  float b[4];
  Box(a, self, b);
  Draw_Ellipse(b[0], b[1], b[2], b[3], a.Raw(4).FlagSingle());
}
BUILTIN(F_ActionDrawEllipseGradient) {
  const BuiltinArgs a(argc, args);
  float b[4];
  Box(a, self, b);
  Draw_EllipseColour(b[0], b[1], b[2], b[3], a.Raw(4).ColourRound(), a.Raw(5).ColourRound(), false);
}
BUILTIN(F_ActionDrawLine) {
  const BuiltinArgs a(argc, args);
  float b[4];
  Box(a, self, b);
  Draw_Line(b[0], b[1], b[2], b[3]);
}
BUILTIN(F_ActionDrawArrow) {
  const BuiltinArgs a(argc, args);
  float b[4];
  Box(a, self, b);
  Draw_Arrow(b[0], b[1], b[2], b[3], a.Raw(4).Single());
}
BUILTIN(F_ActionColour) { Draw_SetColour(BuiltinArgs(argc, args).Raw(0).ColourRound()); }
BUILTIN(F_ActionFont) {
  const BuiltinArgs a(argc, args);
  Text_SetFont(a.Raw(0).Round());
  Text_SetHAlign(a.Raw(1).Round());
}

// ---- Particles ---------------------------------------------------------------------------------------

int32_t Colour(const BuiltinArgs& a, int32_t i) { return static_cast<int32_t>(a.Raw(i).ColourRound()); }

BUILTIN(F_ActionPartsystCreate) { ParticleAction_SystemCreate(BuiltinArgs(argc, args).Raw(0).Round()); }
BUILTIN(F_ActionPartsystDestroy) { ParticleAction_SystemDestroy(); }
BUILTIN(F_ActionPartsystClear) { ParticleAction_SystemClear(); }
BUILTIN(F_ActionParttypeCreateOld) {
  const BuiltinArgs a(argc, args);
  ParticleAction_TypeCreateOld(a.Raw(0).Round(), a.Raw(1).Round(), a.Raw(2).Single(), a.Raw(3).Single(),
                               Colour(a, 4), Colour(a, 5));
}
BUILTIN(F_ActionParttypeCreate) {
  const BuiltinArgs a(argc, args);
  ParticleAction_TypeCreate(a.Raw(0).Round(), a.Raw(1).Round(), a.Raw(2).Round(), a.Raw(3).Single(),
                            a.Raw(4).Single(), a.Raw(5).Single());
}
BUILTIN(F_ActionParttypeColour) {
  const BuiltinArgs a(argc, args);
  ParticleAction_TypeColour(a.Raw(0).Round(), a.Raw(1).Round(), Colour(a, 2), Colour(a, 3), a.Raw(4).Single(),
                            a.Raw(5).Single());
}
BUILTIN(F_ActionParttypeLife) {
  const BuiltinArgs a(argc, args);
  ParticleAction_TypeLife(a.Raw(0).Round(), a.Raw(1).Round(), a.Raw(2).Round());
}
BUILTIN(F_ActionParttypeSpeed) {
  const BuiltinArgs a(argc, args);
  ParticleAction_TypeSpeed(a.Raw(0).Round(), a.Raw(1).Single(), a.Raw(2).Single(), a.Raw(3).Single(),
                           a.Raw(4).Single(), a.Raw(5).Single());
}
BUILTIN(F_ActionParttypeGravity) {
  const BuiltinArgs a(argc, args);
  ParticleAction_TypeGravity(a.Raw(0).Round(), a.Raw(1).Single(), a.Raw(2).Single());
}
BUILTIN(F_ActionParttypeSecondary) {
  const BuiltinArgs a(argc, args);
  ParticleAction_TypeSecondary(a.Raw(0).Round(), a.Raw(1).Round(), a.Raw(2).Round(), a.Raw(3).Round(),
                               a.Raw(4).Round());
}
BUILTIN(F_ActionPartemitCreate) {
  const BuiltinArgs a(argc, args);
  ParticleAction_EmitterCreate(a.Raw(0).Round(), a.Raw(1).Round(), a.Raw(2).Single(), a.Raw(3).Single(),
                               a.Raw(4).Single(), a.Raw(5).Single());
}
BUILTIN(F_ActionPartemitDestroy) { ParticleAction_EmitterDestroy(BuiltinArgs(argc, args).Raw(0).Round()); }
BUILTIN(F_ActionPartemitBurst) {
  const BuiltinArgs a(argc, args);
  ParticleAction_EmitterBurst(a.Raw(0).Round(), a.Raw(1).Round(), a.Raw(2).Round());
}
BUILTIN(F_ActionPartemitStream) {
  const BuiltinArgs a(argc, args);
  ParticleAction_EmitterStream(a.Raw(0).Round(), a.Raw(1).Round(), a.Raw(2).Round());
}
BUILTIN(F_ActionEffect) {
  const BuiltinArgs a(argc, args);
  float x, y;
  Point(a, 1, self, &x, &y);
  Effect_Create(a.Raw(5).Single() < 0.5f, a.Raw(0).Round(), x, y, a.Raw(3).Round(), Colour(a, 4));
}

// Rows whose services are not in this runner yet (sounds) are registered on
// the empty function so that every later built-in keeps its index.
constexpr SBuiltinEntry kActionFunctions[] = {
    {"action_path_old", F_ActionNothing, 3},
    {"action_set_sprite", F_ActionSetSprite, 2},
    {"action_draw_font", F_ActionNothing, 1},
    {"action_draw_font_old", F_ActionNothing, 6},
    {"action_fill_color", F_ActionNothing, 1},
    {"action_fill_colour", F_ActionNothing, 1},
    {"action_line_color", F_ActionNothing, 1},
    {"action_line_colour", F_ActionNothing, 1},
    {"action_highscore", F_ActionNothing, 0},
    {"action_set_relative", F_ActionSetRelative, 1},
    {"action_move", F_ActionMove, 2},
    {"action_set_motion", F_ActionSetMotion, 2},
    {"action_set_hspeed", F_ActionSetHspeed, 1},
    {"action_set_vspeed", F_ActionSetVspeed, 1},
    {"action_set_gravity", F_ActionSetGravity, 2},
    {"action_set_friction", F_ActionSetFriction, 1},
    {"action_move_point", F_ActionMovePoint, 3},
    {"action_move_to", F_ActionMoveTo, 2},
    {"action_move_start", F_ActionMoveStart, 0},
    {"action_move_random", F_ActionMoveRandom, 2},
    {"action_snap", F_ActionSnap, 2},
    {"action_wrap", F_ActionWrap, 1},
    {"action_reverse_xdir", F_ActionReverseXdir, 0},
    {"action_reverse_ydir", F_ActionReverseYdir, 0},
    {"action_move_contact", F_ActionMoveContact, 3},
    {"action_bounce", F_ActionBounce, 2},
    {"action_path", F_ActionPath, 4},
    {"action_path_end", F_ActionPathEnd, 0},
    {"action_path_position", F_ActionPathPosition, 1},
    {"action_path_speed", F_ActionPathSpeed, 1},
    {"action_linear_step", F_ActionLinearStep, 4},
    {"action_potential_step", F_ActionPotentialStep, 4},
    {"action_kill_object", F_ActionKillObject, 0},
    {"action_create_object", F_ActionCreateObject, 3},
    {"action_create_object_motion", F_ActionCreateObjectMotion, 5},
    {"action_create_object_random", F_ActionCreateObjectRandom, 6},
    {"action_change_object", F_ActionChangeObject, 2},
    {"action_kill_position", F_ActionKillPosition, 2},
    {"action_sprite_set", F_ActionSpriteSet, 3},
    {"action_sprite_transform", F_ActionSpriteTransform, 4},
    {"action_sprite_color", F_ActionSpriteColour, 2},
    {"action_sprite_colour", F_ActionSpriteColour, 2},
    {"action_sound", F_ActionNothing, 2},
    {"action_end_sound", F_ActionNothing, 1},
    {"action_if_sound", F_ActionAnswerNo, 1},
    {"action_another_room", F_ActionAnotherRoom, 2},
    {"action_current_room", F_ActionCurrentRoom, 1},
    {"action_previous_room", F_ActionPreviousRoom, 1},
    {"action_next_room", F_ActionNextRoom, 1},
    {"action_if_previous_room", F_ActionIfPreviousRoom, 0},
    {"action_if_next_room", F_ActionIfNextRoom, 0},
    {"action_set_alarm", F_ActionSetAlarm, 2},
    {"action_sleep", F_ActionSleep, 2},
    {"action_set_timeline", F_ActionSetTimeline, 2},
    {"action_set_timeline_position", F_ActionSetTimelinePosition, 1},
    {"action_set_timeline_speed", F_ActionSetTimelineSpeed, 1},
    {"action_timeline_set", F_ActionTimelineSet, 4},
    {"action_timeline_start", F_ActionTimelineStart, 0},
    {"action_timeline_pause", F_ActionTimelinePause, 0},
    {"action_timeline_stop", F_ActionTimelineStop, 0},
    {"action_message", F_ActionMessage, 1},
    {"action_show_info", F_ActionShowInfo, 0},
    {"action_show_video", F_ActionShowVideo, 3},
    {"action_end_game", F_ActionEndGame, 0},
    {"action_restart_game", F_ActionRestartGame, 0},
    {"action_save_game", F_ActionSaveGame, 1},
    {"action_load_game", F_ActionLoadGame, 1},
    {"action_replace_sprite", F_ActionReplaceSprite, 3},
    {"action_replace_sound", F_ActionNothing, 2},
    {"action_replace_background", F_ActionReplaceBackground, 2},
    {"action_if_empty", F_ActionIfEmpty, 3},
    {"action_if_collision", F_ActionIfCollision, 3},
    {"action_if", F_ActionIf, 1},
    {"action_if_number", F_ActionIfNumber, 3},
    {"action_if_object", F_ActionIfObject, 3},
    {"action_if_question", F_ActionIfQuestion, 1},
    {"action_if_dice", F_ActionIfDice, 1},
    {"action_if_mouse", F_ActionIfMouse, 1},
    {"action_if_aligned", F_ActionIfAligned, 2},
    {"action_execute_script", F_ActionExecuteScript, 6},
    {"action_inherited", F_ActionInherited, 0},
    {"action_if_variable", F_ActionIfVariable, 3},
    {"action_draw_variable", F_ActionDrawVariable, 3},
    {"action_set_score", F_ActionSetScore, 1},
    {"action_if_score", F_ActionIfScore, 2},
    {"action_draw_score", F_ActionDrawScore, 3},
    {"action_highscore_show", F_ActionHighscoreShow, 11},
    {"action_highscore_clear", F_ActionHighscoreClear, 0},
    {"action_set_life", F_ActionSetLife, 1},
    {"action_if_life", F_ActionIfLife, 2},
    {"action_draw_life", F_ActionDrawLife, 3},
    {"action_draw_life_images", F_ActionDrawLifeImages, 3},
    {"action_set_health", F_ActionSetHealth, 1},
    {"action_if_health", F_ActionIfHealth, 2},
    {"action_draw_health", F_ActionDrawHealth, 6},
    {"action_set_caption", F_ActionSetCaption, 6},
    {"action_partsyst_create", F_ActionPartsystCreate, 1},
    {"action_partsyst_destroy", F_ActionPartsystDestroy, 0},
    {"action_partsyst_clear", F_ActionPartsystClear, 0},
    {"action_parttype_create_old", F_ActionParttypeCreateOld, 6},
    {"action_parttype_create", F_ActionParttypeCreate, 6},
    {"action_parttype_color", F_ActionParttypeColour, 6},
    {"action_parttype_colour", F_ActionParttypeColour, 6},
    {"action_parttype_life", F_ActionParttypeLife, 3},
    {"action_parttype_speed", F_ActionParttypeSpeed, 6},
    {"action_parttype_gravity", F_ActionParttypeGravity, 3},
    {"action_parttype_secondary", F_ActionParttypeSecondary, 5},
    {"action_partemit_create", F_ActionPartemitCreate, 6},
    {"action_partemit_destroy", F_ActionPartemitDestroy, 1},
    {"action_partemit_burst", F_ActionPartemitBurst, 3},
    {"action_partemit_stream", F_ActionPartemitStream, 3},
    {"action_cd_play", F_ActionNothing, 2},
    {"action_cd_stop", F_ActionNothing, 0},
    {"action_cd_pause", F_ActionNothing, 0},
    {"action_cd_resume", F_ActionNothing, 0},
    {"action_cd_present", F_ActionAnswerNo, 0},
    {"action_cd_playing", F_ActionAnswerNo, 0},
    {"action_set_cursor", F_ActionSetCursor, 2},
    {"action_webpage", F_ActionWebpage, 1},
    {"action_draw_sprite", F_ActionDrawSprite, 4},
    {"action_draw_background", F_ActionDrawBackground, 4},
    {"action_draw_text", F_ActionDrawText, 3},
    {"action_draw_text_transformed", F_ActionDrawTextTransformed, 6},
    {"action_draw_rectangle", F_ActionDrawRectangle, 5},
    {"action_draw_gradient_hor", F_ActionDrawGradientHor, 6},
    {"action_draw_gradient_vert", F_ActionDrawGradientVert, 6},
    {"action_draw_ellipse", F_ActionDrawEllipse, 5},
    {"action_draw_ellipse_gradient", F_ActionDrawEllipseGradient, 6},
    {"action_draw_line", F_ActionDrawLine, 4},
    {"action_draw_arrow", F_ActionDrawArrow, 5},
    {"action_color", F_ActionColour, 1},
    {"action_colour", F_ActionColour, 1},
    {"action_font", F_ActionFont, 2},
    {"action_fullscreen", F_ActionFullscreen, 1},
    {"action_snapshot", F_ActionSnapshot, 1},
    {"action_effect", F_ActionEffect, 6},
};

}  // namespace

void InitActionFunctions() {
  ParticleAction_Reset();
  Function_AddTable(kActionFunctions);
}
