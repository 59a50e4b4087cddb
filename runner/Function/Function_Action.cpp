// The drag-and-drop actions: each row reads its arguments (payloads as reals, without a kind check) and
// calls the runner service or the action module that does the work.
// The table keeps the group's fixed order; a row whose work is another area's has its binding in that
// area's file, declared in Function_Bindings.h.
#include <algorithm>

#include "runner/Function/Function_Action.h"
#include "runner/Function/Function_Bindings.h"
#include "runner/Function/Function_Builtin.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/Instance/Instance.h"
#include "runner/Particle/Particle_Action.h"
#include "runner/Run/Run_Actions.h"

namespace {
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

// A point argument pair (i, i + 1), relative to self when the flag is set.
void Function_ActionPoint(const BuiltinArgs& a, int32_t i, const CInstance* self, float* x, float* y) {
  *x = a.Raw(i).Single();
  *y = a.Raw(i + 1).Single();
  RunAction_RelativePoint(self, x, y);
}

void InitActionFunctions() {
  ParticleAction_Reset();
  Function_AddTable(kActionFunctions);
}
