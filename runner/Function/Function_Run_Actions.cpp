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

static BUILTIN(F_ActionNothing) {}

// ---- Motion ------------------------------------------------------------------------------------------

static BUILTIN(F_ActionSetRelative) { RunAction_SetRelative(BuiltinArgs(argc, args).Raw(0).FlagFromHalf()); }
static BUILTIN(F_ActionMove) {
  const BuiltinArgs a(argc, args);
  Action_Move(self, a.TextOrNull(0), a.Raw(1).Single());
}
static BUILTIN(F_ActionSetMotion) {
  const BuiltinArgs a(argc, args);
  if (self == nullptr) return;
  if (RunAction_Relative()) return self->AddMotion(a.Raw(0).Single(), a.Raw(1).Single());
  self->SetDirection(a.Raw(0).Single());
  self->SetSpeed(a.Raw(1).Single());
}
static BUILTIN(F_ActionSetHspeed) {
  if (self != nullptr)
    self->SetHspeed(static_cast<float>(RunAction_RelativeValue(BuiltinArgs(argc, args).Raw(0).Single(), self->hspeed)));
}
static BUILTIN(F_ActionSetVspeed) {
  if (self != nullptr)
    self->SetVspeed(static_cast<float>(RunAction_RelativeValue(BuiltinArgs(argc, args).Raw(0).Single(), self->vspeed)));
}
static BUILTIN(F_ActionSetGravity) {
  const BuiltinArgs a(argc, args);
  if (self == nullptr) return;
  self->gravity_direction = static_cast<float>(RunAction_RelativeValue(a.Raw(0).Single(), self->gravity_direction));
  self->gravity = static_cast<float>(RunAction_RelativeValue(a.Raw(1).Single(), self->gravity));
}
static BUILTIN(F_ActionSetFriction) {
  if (self != nullptr)
    self->friction =
        static_cast<float>(RunAction_RelativeValue(BuiltinArgs(argc, args).Raw(0).Single(), self->friction));
}
static BUILTIN(F_ActionMoveRandom) {
  const BuiltinArgs a(argc, args);
  RunAction_MoveRandom(self, a.Raw(0).Round(), a.Raw(1).Round());
}
static BUILTIN(F_ActionPathPosition) {
  if (self == nullptr) return;
  const double p = RunAction_RelativeValue(BuiltinArgs(argc, args).Raw(0).Single(), self->path_position);
  self->path_position = static_cast<float>(std::clamp(p, 0.0, 1.0));
}
static BUILTIN(F_ActionPathSpeed) {
  if (self != nullptr)
    self->path_speed =
        static_cast<float>(RunAction_RelativeValue(BuiltinArgs(argc, args).Raw(0).Single(), self->path_speed));
}
static BUILTIN(F_ActionCreateObject) {
  const BuiltinArgs a(argc, args);
  Action_CreateObject(self, a.Raw(0).Trunc(), a.Raw(1).Single(), a.Raw(2).Single());
}
static BUILTIN(F_ActionCreateObjectMotion) {
  const BuiltinArgs a(argc, args);
  Action_CreateObject(self, a.Raw(0).Trunc(), a.Raw(1).Single(), a.Raw(2).Single(), true, a.Raw(3).Single(),
                      a.Raw(4).Single());
}
static BUILTIN(F_ActionCreateObjectRandom) {
  const BuiltinArgs a(argc, args);
  const int32_t objects[4] = {a.Raw(0).Trunc(), a.Raw(1).Trunc(), a.Raw(2).Trunc(), a.Raw(3).Trunc()};
  RunAction_CreateObjectRandom(self, objects, a.Raw(4).Single(), a.Raw(5).Single());
}
static BUILTIN(F_ActionSpriteTransform) {
  const BuiltinArgs a(argc, args);
  RunAction_SpriteTransform(self, a.Raw(0).Single(), a.Raw(1).Single(), a.Raw(2).Single(), a.Raw(3).Real());
}
static BUILTIN(F_ActionSetAlarm) {
  const BuiltinArgs a(argc, args);
  RunAction_SetAlarm(self, a.Raw(0).Round(), a.Raw(1).Round());
}
static BUILTIN(F_ActionSleep) {
  const BuiltinArgs a(argc, args);
  RunAction_Sleep(a.Raw(0).Real(), a.Raw(1).FlagFromHalf());
}
static BUILTIN(F_ActionSetTimelinePosition) {
  if (self == nullptr) return;
  self->timeline_position =
      static_cast<float>(RunAction_RelativeValue(BuiltinArgs(argc, args).Raw(0).Round(), self->timeline_position));
}
static BUILTIN(F_ActionSetTimelineSpeed) {
  if (self == nullptr) return;
  self->timeline_speed =
      static_cast<float>(RunAction_RelativeValue(BuiltinArgs(argc, args).Raw(0).Single(), self->timeline_speed));
}

// ---- Game and messages -------------------------------------------------------------------------------

static BUILTIN(F_ActionMessage) {
  CodeValue_SetReal(result, 1.0);
  if (argc > 0) RunAction_Message(&args[0]);
}
static BUILTIN(F_ActionShowVideo) {
  const BuiltinArgs a(argc, args);
  RunAction_ShowVideo(a.TextOrNull(0), a.Raw(1).Round() > 0, a.Raw(2).Round() > 0);
}
static BUILTIN(F_ActionSaveGame) {
  const char* file = BuiltinArgs(argc, args).TextOrNull(0);
  if (file != nullptr) Game_Save(file);
}
static BUILTIN(F_ActionLoadGame) {
  const char* file = BuiltinArgs(argc, args).TextOrNull(0);
  if (file != nullptr) RunGame_RequestLoad(file);
}

static BUILTIN(F_ActionReplaceSprite) {
  const BuiltinArgs a(argc, args);
  RunAction_ReplaceSprite(a.Raw(0).Round(), a.TextOrNull(1), a.Raw(2).Round());
}
static BUILTIN(F_ActionReplaceSound) {
  const BuiltinArgs a(argc, args);
  RunAction_ReplaceSound(a.Raw(0).Round(), a.TextOrNull(1));
}
static BUILTIN(F_ActionSound) {
  const BuiltinArgs a(argc, args);
  RunAction_PlaySound(a.Raw(0).Round(), a.Raw(1).FlagFromHalf());
}
static BUILTIN(F_ActionEndSound) { RunAction_EndSound(BuiltinArgs(argc, args).Raw(0).Round()); }
static BUILTIN(F_ActionIfSound) {
  Function_ReturnBool(result, RunAction_IfSound(BuiltinArgs(argc, args).Raw(0).Round()));
}
static BUILTIN(F_ActionReplaceBackground) {
  const BuiltinArgs a(argc, args);
  RunAction_ReplaceBackground(a.Raw(0).Round(), a.TextOrNull(1));
}

// ---- System ------------------------------------------------------------------------------------------

static BUILTIN(F_ActionAnswerNo) { CodeValue_SetReal(result, 0.0); }
static BUILTIN(F_ActionSetCursor) {
  const BuiltinArgs a(argc, args);
  RunAction_SetCursor(a.Raw(0).Round(), a.Raw(1).FlagFromHalf());
}
static BUILTIN(F_ActionWebpage) { RunAction_Webpage(BuiltinArgs(argc, args).TextOrNull(0)); }
static BUILTIN(F_ActionFullscreen) { Action_Fullscreen(BuiltinArgs(argc, args).Raw(0).Round()); }
static BUILTIN(F_ActionIf) { CodeValue_SetReal(result, BuiltinArgs(argc, args).Raw(0).Real()); }
static BUILTIN(F_ActionIfQuestion) {
  Function_ReturnBool(result, RunAction_IfQuestion(BuiltinArgs(argc, args).TextOrNull(0)));
}
static BUILTIN(F_ActionIfDice) { Function_ReturnBool(result, RunAction_IfDice(BuiltinArgs(argc, args).Raw(0).Real())); }
static BUILTIN(F_ActionIfMouse) {
  Function_ReturnBool(result, RunAction_IfMouse(BuiltinArgs(argc, args).Raw(0).Round()));
}
static BUILTIN(F_ActionIfAligned) {
  const BuiltinArgs a(argc, args);
  Function_ReturnBool(result, RunAction_IfAligned(self, a.Raw(0).Real(), a.Raw(1).Real()));
}
static BUILTIN(F_ActionIfVariable) {
  const BuiltinArgs a(argc, args);
  Function_ReturnBool(result, Action_CompareValues(args[0], args[1], a.Raw(2).Round()));
}
static BUILTIN(F_ActionSetScore) { RunAction_SetScore(BuiltinArgs(argc, args).Raw(0).Round()); }
static BUILTIN(F_ActionIfScore) {
  const BuiltinArgs a(argc, args);
  Function_ReturnBool(result, RunAction_Compare(Run_State().game.runScore - a.Raw(0).Real(), ScoreOp(a)));
}
static BUILTIN(F_ActionDrawScore) {
  const BuiltinArgs a(argc, args);
  float x, y;
  Function_ActionPoint(a, 0, self, &x, &y);
  RunAction_DrawCaptionNumber(x, y, a.TextOrNull(2), Run_State().game.runScore);
}
static BUILTIN(F_ActionHighscoreShow) { RunAction_HighscoreShow(); }
static BUILTIN(F_ActionHighscoreClear) { Score_Clear(); }
static BUILTIN(F_ActionSetLife) { RunAction_SetLives(BuiltinArgs(argc, args).Raw(0).Round()); }
static BUILTIN(F_ActionIfLife) {
  const BuiltinArgs a(argc, args);
  Function_ReturnBool(result, RunAction_Compare(Run_State().game.runLives - a.Raw(0).Real(), ScoreOp(a)));
}
static BUILTIN(F_ActionDrawLife) {
  const BuiltinArgs a(argc, args);
  float x, y;
  Function_ActionPoint(a, 0, self, &x, &y);
  RunAction_DrawCaptionNumber(x, y, a.TextOrNull(2), Run_State().game.runLives);
}
static BUILTIN(F_ActionDrawLifeImages) {
  const BuiltinArgs a(argc, args);
  float x, y;
  Function_ActionPoint(a, 0, self, &x, &y);
  RunAction_DrawLifeImages(self, x, y, a.Raw(2).Round());
}
static BUILTIN(F_ActionSetHealth) { RunAction_SetHealth(BuiltinArgs(argc, args).Raw(0).Real()); }
static BUILTIN(F_ActionIfHealth) {
  const BuiltinArgs a(argc, args);
  Function_ReturnBool(result, RunAction_Compare(Run_State().game.runHealth - a.Raw(0).Real(), ScoreOp(a)));
}
static BUILTIN(F_ActionDrawHealth) {
  const BuiltinArgs a(argc, args);
  float x1, y1, x2, y2;
  Function_ActionPoint(a, 0, self, &x1, &y1);
  Function_ActionPoint(a, 2, self, &x2, &y2);
  RunAction_DrawHealth(x1, y1, x2, y2, a.Raw(4).Round(), a.Raw(4).FlagFromHalf(), a.Raw(5).Round());
}
static BUILTIN(F_ActionSetCaption) {
  const BuiltinArgs a(argc, args);
  RunAction_SetCaption(a.Raw(0).Round() == 1, a.TextOrNull(1), a.Raw(2).Round() == 1, a.TextOrNull(3),
                       a.Raw(4).Round() == 1, a.TextOrNull(5));
}
static BUILTIN(F_ActionDrawSprite) {
  const BuiltinArgs a(argc, args);
  RunAction_DrawSprite(self, a.Raw(0).Round(), a.Raw(1).Single(), a.Raw(2).Single(), a.Raw(3).Real());
}
static BUILTIN(F_ActionDrawBackground) {
  const BuiltinArgs a(argc, args);
  float x, y;
  Function_ActionPoint(a, 1, self, &x, &y);
  RunAction_DrawBackground(a.Raw(0).Round(), x, y, a.Raw(3).FlagFromHalf());
}

namespace {

// The rows of this file's built-ins in the groups that interleave several files' bindings.
constexpr SBuiltinEntry kRunActionsBindings[] = {
    // kActionFunctions (Function_Action.cpp)
    {"action_path_old", F_ActionNothing, 3},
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
    {"action_move_random", F_ActionMoveRandom, 2},
    {"action_path_position", F_ActionPathPosition, 1},
    {"action_path_speed", F_ActionPathSpeed, 1},
    {"action_create_object", F_ActionCreateObject, 3},
    {"action_create_object_motion", F_ActionCreateObjectMotion, 5},
    {"action_create_object_random", F_ActionCreateObjectRandom, 6},
    {"action_sprite_transform", F_ActionSpriteTransform, 4},
    {"action_sound", F_ActionSound, 2},
    {"action_end_sound", F_ActionEndSound, 1},
    {"action_if_sound", F_ActionIfSound, 1},
    {"action_set_alarm", F_ActionSetAlarm, 2},
    {"action_sleep", F_ActionSleep, 2},
    {"action_set_timeline_position", F_ActionSetTimelinePosition, 1},
    {"action_set_timeline_speed", F_ActionSetTimelineSpeed, 1},
    {"action_message", F_ActionMessage, 1},
    {"action_show_video", F_ActionShowVideo, 3},
    {"action_save_game", F_ActionSaveGame, 1},
    {"action_load_game", F_ActionLoadGame, 1},
    {"action_replace_sprite", F_ActionReplaceSprite, 3},
    {"action_replace_sound", F_ActionReplaceSound, 2},
    {"action_replace_background", F_ActionReplaceBackground, 2},
    {"action_if", F_ActionIf, 1},
    {"action_if_question", F_ActionIfQuestion, 1},
    {"action_if_dice", F_ActionIfDice, 1},
    {"action_if_mouse", F_ActionIfMouse, 1},
    {"action_if_aligned", F_ActionIfAligned, 2},
    {"action_if_variable", F_ActionIfVariable, 3},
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
    {"action_fullscreen", F_ActionFullscreen, 1},
};

}  // namespace

std::span<const SBuiltinEntry> Function_RunActionsBindings() { return kRunActionsBindings; }
