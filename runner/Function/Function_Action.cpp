// The drag-and-drop actions: each row reads its arguments (payloads as reals, without a kind check) and
// calls the runner service or the action module that does the work.
// The group's list of names keeps its fixed order; a row whose work is another area's is bound, and kept
// in the table, of that area's file (Function_AddInOrder).
#include <algorithm>

#include "runner/Function/Function_Action.h"
#include "runner/Function/Function_Bindings.h"
#include "runner/Function/Function_Builtin.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/Instance/Instance.h"
#include "runner/Particle/Particle_Action.h"
#include "runner/Run/Run_Actions.h"

namespace {
// Rows whose services are not in this runner are registered on the empty function so that every later
// built-in keeps its index.
constexpr SBuiltinName kActionFunctions[] = {
    "action_path_old",
    "action_set_sprite",
    "action_draw_font",
    "action_draw_font_old",
    "action_fill_color",
    "action_fill_colour",
    "action_line_color",
    "action_line_colour",
    "action_highscore",
    "action_set_relative",
    "action_move",
    "action_set_motion",
    "action_set_hspeed",
    "action_set_vspeed",
    "action_set_gravity",
    "action_set_friction",
    "action_move_point",
    "action_move_to",
    "action_move_start",
    "action_move_random",
    "action_snap",
    "action_wrap",
    "action_reverse_xdir",
    "action_reverse_ydir",
    "action_move_contact",
    "action_bounce",
    "action_path",
    "action_path_end",
    "action_path_position",
    "action_path_speed",
    "action_linear_step",
    "action_potential_step",
    "action_kill_object",
    "action_create_object",
    "action_create_object_motion",
    "action_create_object_random",
    "action_change_object",
    "action_kill_position",
    "action_sprite_set",
    "action_sprite_transform",
    "action_sprite_color",
    "action_sprite_colour",
    "action_sound",
    "action_end_sound",
    "action_if_sound",
    "action_another_room",
    "action_current_room",
    "action_previous_room",
    "action_next_room",
    "action_if_previous_room",
    "action_if_next_room",
    "action_set_alarm",
    "action_sleep",
    "action_set_timeline",
    "action_set_timeline_position",
    "action_set_timeline_speed",
    "action_timeline_set",
    "action_timeline_start",
    "action_timeline_pause",
    "action_timeline_stop",
    "action_message",
    "action_show_info",
    "action_show_video",
    "action_end_game",
    "action_restart_game",
    "action_save_game",
    "action_load_game",
    "action_replace_sprite",
    "action_replace_sound",
    "action_replace_background",
    "action_if_empty",
    "action_if_collision",
    "action_if",
    "action_if_number",
    "action_if_object",
    "action_if_question",
    "action_if_dice",
    "action_if_mouse",
    "action_if_aligned",
    "action_execute_script",
    "action_inherited",
    "action_if_variable",
    "action_draw_variable",
    "action_set_score",
    "action_if_score",
    "action_draw_score",
    "action_highscore_show",
    "action_highscore_clear",
    "action_set_life",
    "action_if_life",
    "action_draw_life",
    "action_draw_life_images",
    "action_set_health",
    "action_if_health",
    "action_draw_health",
    "action_set_caption",
    "action_partsyst_create",
    "action_partsyst_destroy",
    "action_partsyst_clear",
    "action_parttype_create_old",
    "action_parttype_create",
    "action_parttype_color",
    "action_parttype_colour",
    "action_parttype_life",
    "action_parttype_speed",
    "action_parttype_gravity",
    "action_parttype_secondary",
    "action_partemit_create",
    "action_partemit_destroy",
    "action_partemit_burst",
    "action_partemit_stream",
    "action_cd_play",
    "action_cd_stop",
    "action_cd_pause",
    "action_cd_resume",
    "action_cd_present",
    "action_cd_playing",
    "action_set_cursor",
    "action_webpage",
    "action_draw_sprite",
    "action_draw_background",
    "action_draw_text",
    "action_draw_text_transformed",
    "action_draw_rectangle",
    "action_draw_gradient_hor",
    "action_draw_gradient_vert",
    "action_draw_ellipse",
    "action_draw_ellipse_gradient",
    "action_draw_line",
    "action_draw_arrow",
    "action_color",
    "action_colour",
    "action_font",
    "action_fullscreen",
    "action_snapshot",
    "action_effect",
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
  Function_AddInOrder(kActionFunctions);
}
