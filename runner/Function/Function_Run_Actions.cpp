// The action rows whose work is the action library's (Run_Actions): relative moves and settings,
// questions and tests, scores, lives and health, drawing and sounds of the actions.
#include <algorithm>

#include "runner/Code/Code_Value.h"
#include "runner/Function/Function_Action.h"
#include "runner/Function/Function_Bindings.h"
#include "runner/Function/Function_Builtin.h"
#include "runner/Instance/Instance.h"
#include "runner/Run/Run_Actions.h"
#include "runner/Run/Run_SaveLoad.h"
#include "runner/Run/Run_Score.h"
#include "runner/Run/Run_State.h"

// ---- Rows of the action group (Function_Action.cpp) -------------------------------------------------------

namespace {

// ---- Score, lives and health -------------------------------------------------------------------------

int32_t ScoreOp(const BuiltinArgs& a) {
  const int32_t op = a.Raw(1).Round();
  return op == 1 || op == 2 ? op : 0;
}

}  // namespace

BUILTIN(F_ActionNothing) {}

// ---- Motion ------------------------------------------------------------------------------------------

BUILTIN(F_ActionSetRelative) { RunAction_SetRelative(BuiltinArgs(argc, args).Raw(0).FlagFromHalf()); }
BUILTIN(F_ActionMove) {
  const BuiltinArgs a(argc, args);
  Action_Move(self, a.TextOrNull(0), a.Raw(1).Single());
}
BUILTIN(F_ActionSetMotion) {
  const BuiltinArgs a(argc, args);
  if (self == nullptr) return;
  if (RunAction_Relative()) return self->AddMotion(a.Raw(0).Single(), a.Raw(1).Single());
  self->SetDirection(a.Raw(0).Single());
  self->SetSpeed(a.Raw(1).Single());
}
BUILTIN(F_ActionSetHspeed) {
  if (self != nullptr)
    self->SetHspeed(static_cast<float>(RunAction_RelativeValue(BuiltinArgs(argc, args).Raw(0).Single(), self->hspeed)));
}
BUILTIN(F_ActionSetVspeed) {
  if (self != nullptr)
    self->SetVspeed(static_cast<float>(RunAction_RelativeValue(BuiltinArgs(argc, args).Raw(0).Single(), self->vspeed)));
}
BUILTIN(F_ActionSetGravity) {
  const BuiltinArgs a(argc, args);
  if (self == nullptr) return;
  self->gravity_direction = static_cast<float>(RunAction_RelativeValue(a.Raw(0).Single(), self->gravity_direction));
  self->gravity = static_cast<float>(RunAction_RelativeValue(a.Raw(1).Single(), self->gravity));
}
BUILTIN(F_ActionSetFriction) {
  if (self != nullptr)
    self->friction =
        static_cast<float>(RunAction_RelativeValue(BuiltinArgs(argc, args).Raw(0).Single(), self->friction));
}
BUILTIN(F_ActionMoveRandom) {
  const BuiltinArgs a(argc, args);
  RunAction_MoveRandom(self, a.Raw(0).Round(), a.Raw(1).Round());
}
BUILTIN(F_ActionPathPosition) {
  if (self == nullptr) return;
  const double p = RunAction_RelativeValue(BuiltinArgs(argc, args).Raw(0).Single(), self->path_position);
  self->path_position = static_cast<float>(std::clamp(p, 0.0, 1.0));
}
BUILTIN(F_ActionPathSpeed) {
  if (self != nullptr)
    self->path_speed =
        static_cast<float>(RunAction_RelativeValue(BuiltinArgs(argc, args).Raw(0).Single(), self->path_speed));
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
  RunAction_CreateObjectRandom(self, objects, a.Raw(4).Single(), a.Raw(5).Single());
}
BUILTIN(F_ActionSpriteTransform) {
  const BuiltinArgs a(argc, args);
  RunAction_SpriteTransform(self, a.Raw(0).Single(), a.Raw(1).Single(), a.Raw(2).Single(), a.Raw(3).Real());
}
BUILTIN(F_ActionSetAlarm) {
  const BuiltinArgs a(argc, args);
  RunAction_SetAlarm(self, a.Raw(0).Round(), a.Raw(1).Round());
}
BUILTIN(F_ActionSleep) {
  const BuiltinArgs a(argc, args);
  RunAction_Sleep(a.Raw(0).Real(), a.Raw(1).FlagFromHalf());
}
BUILTIN(F_ActionSetTimelinePosition) {
  if (self == nullptr) return;
  self->timeline_position =
      static_cast<float>(RunAction_RelativeValue(BuiltinArgs(argc, args).Raw(0).Round(), self->timeline_position));
}
BUILTIN(F_ActionSetTimelineSpeed) {
  if (self == nullptr) return;
  self->timeline_speed =
      static_cast<float>(RunAction_RelativeValue(BuiltinArgs(argc, args).Raw(0).Single(), self->timeline_speed));
}

// ---- Game and messages -------------------------------------------------------------------------------

BUILTIN(F_ActionMessage) {
  CodeValue_SetReal(result, 1.0);
  if (argc > 0) RunAction_Message(&args[0]);
}
BUILTIN(F_ActionShowVideo) {
  const BuiltinArgs a(argc, args);
  RunAction_ShowVideo(a.TextOrNull(0), a.Raw(1).Round() > 0, a.Raw(2).Round() > 0);
}
BUILTIN(F_ActionSaveGame) {
  const char* file = BuiltinArgs(argc, args).TextOrNull(0);
  if (file != nullptr) Game_Save(file);
}
BUILTIN(F_ActionLoadGame) {
  const char* file = BuiltinArgs(argc, args).TextOrNull(0);
  if (file != nullptr) RunGame_RequestLoad(file);
}

BUILTIN(F_ActionReplaceSprite) {
  const BuiltinArgs a(argc, args);
  RunAction_ReplaceSprite(a.Raw(0).Round(), a.TextOrNull(1), a.Raw(2).Round());
}
BUILTIN(F_ActionReplaceBackground) {
  const BuiltinArgs a(argc, args);
  RunAction_ReplaceBackground(a.Raw(0).Round(), a.TextOrNull(1));
}

// ---- System ------------------------------------------------------------------------------------------

BUILTIN(F_ActionAnswerNo) { CodeValue_SetReal(result, 0.0); }
BUILTIN(F_ActionSetCursor) {
  const BuiltinArgs a(argc, args);
  RunAction_SetCursor(a.Raw(0).Round(), a.Raw(1).FlagFromHalf());
}
BUILTIN(F_ActionWebpage) { RunAction_Webpage(BuiltinArgs(argc, args).TextOrNull(0)); }
BUILTIN(F_ActionFullscreen) { Action_Fullscreen(BuiltinArgs(argc, args).Raw(0).Round()); }
BUILTIN(F_ActionIf) { CodeValue_SetReal(result, BuiltinArgs(argc, args).Raw(0).Real()); }
BUILTIN(F_ActionIfQuestion) {
  Function_ReturnBool(result, RunAction_IfQuestion(BuiltinArgs(argc, args).TextOrNull(0)));
}
BUILTIN(F_ActionIfDice) { Function_ReturnBool(result, RunAction_IfDice(BuiltinArgs(argc, args).Raw(0).Real())); }
BUILTIN(F_ActionIfMouse) { Function_ReturnBool(result, RunAction_IfMouse(BuiltinArgs(argc, args).Raw(0).Round())); }
BUILTIN(F_ActionIfAligned) {
  const BuiltinArgs a(argc, args);
  Function_ReturnBool(result, RunAction_IfAligned(self, a.Raw(0).Real(), a.Raw(1).Real()));
}
BUILTIN(F_ActionIfVariable) {
  const BuiltinArgs a(argc, args);
  Function_ReturnBool(result, Action_CompareValues(args[0], args[1], a.Raw(2).Round()));
}
BUILTIN(F_ActionSetScore) { RunAction_SetScore(BuiltinArgs(argc, args).Raw(0).Round()); }
BUILTIN(F_ActionIfScore) {
  const BuiltinArgs a(argc, args);
  Function_ReturnBool(result, RunAction_Compare(Run_State().game.runScore - a.Raw(0).Real(), ScoreOp(a)));
}
BUILTIN(F_ActionDrawScore) {
  const BuiltinArgs a(argc, args);
  float x, y;
  Function_ActionPoint(a, 0, self, &x, &y);
  RunAction_DrawCaptionNumber(x, y, a.TextOrNull(2), Run_State().game.runScore);
}
BUILTIN(F_ActionHighscoreShow) { RunAction_HighscoreShow(); }
BUILTIN(F_ActionHighscoreClear) { Score_Clear(); }
BUILTIN(F_ActionSetLife) { RunAction_SetLives(BuiltinArgs(argc, args).Raw(0).Round()); }
BUILTIN(F_ActionIfLife) {
  const BuiltinArgs a(argc, args);
  Function_ReturnBool(result, RunAction_Compare(Run_State().game.runLives - a.Raw(0).Real(), ScoreOp(a)));
}
BUILTIN(F_ActionDrawLife) {
  const BuiltinArgs a(argc, args);
  float x, y;
  Function_ActionPoint(a, 0, self, &x, &y);
  RunAction_DrawCaptionNumber(x, y, a.TextOrNull(2), Run_State().game.runLives);
}
BUILTIN(F_ActionDrawLifeImages) {
  const BuiltinArgs a(argc, args);
  float x, y;
  Function_ActionPoint(a, 0, self, &x, &y);
  RunAction_DrawLifeImages(self, x, y, a.Raw(2).Round());
}
BUILTIN(F_ActionSetHealth) { RunAction_SetHealth(BuiltinArgs(argc, args).Raw(0).Real()); }
BUILTIN(F_ActionIfHealth) {
  const BuiltinArgs a(argc, args);
  Function_ReturnBool(result, RunAction_Compare(Run_State().game.runHealth - a.Raw(0).Real(), ScoreOp(a)));
}
BUILTIN(F_ActionDrawHealth) {
  const BuiltinArgs a(argc, args);
  float x1, y1, x2, y2;
  Function_ActionPoint(a, 0, self, &x1, &y1);
  Function_ActionPoint(a, 2, self, &x2, &y2);
  RunAction_DrawHealth(x1, y1, x2, y2, a.Raw(4).Round(), a.Raw(5).Round());
}
BUILTIN(F_ActionSetCaption) {
  const BuiltinArgs a(argc, args);
  RunAction_SetCaption(a.Raw(0).Round() == 1, a.TextOrNull(1), a.Raw(2).Round() == 1, a.TextOrNull(3),
                       a.Raw(4).Round() == 1, a.TextOrNull(5));
}
BUILTIN(F_ActionDrawSprite) {
  const BuiltinArgs a(argc, args);
  RunAction_DrawSprite(self, a.Raw(0).Round(), a.Raw(1).Single(), a.Raw(2).Single(), a.Raw(3).Real());
}
BUILTIN(F_ActionDrawBackground) {
  const BuiltinArgs a(argc, args);
  float x, y;
  Function_ActionPoint(a, 1, self, &x, &y);
  RunAction_DrawBackground(a.Raw(0).Round(), x, y, a.Raw(3).FlagFromHalf());
}
