// The registration order of the built-in variables. Ids are positions in this order, so compiled game
// code depends on it: change it only together with the code that was compiled against it.
#include "runner/Function/Function_VarRegister.h"

#include <cstring>

#include "runner/Core/Core_Console.h"
#include "runner/Function/Function_Bindings.h"
#include "runner/Function/Function_Variables.h"

namespace {

constexpr SBuiltinName kInstanceOrder[] = {
    "x",
    "y",
    "xprevious",
    "yprevious",
    "xstart",
    "ystart",
    "hspeed",
    "vspeed",
    "direction",
    "speed",
    "friction",
    "gravity",
    "gravity_direction",
    "object_index",
    "id",
    "alarm",
    "solid",
    "visible",
    "persistent",
    "depth",
    "bbox_left",
    "bbox_right",
    "bbox_top",
    "bbox_bottom",
    "sprite_index",
    "image_index",
    "image_single",
    "image_number",
    "sprite_width",
    "sprite_height",
    "sprite_xoffset",
    "sprite_yoffset",
    "image_xscale",
    "image_yscale",
    "image_angle",
    "image_alpha",
    "image_blend",
    "image_speed",
    "mask_index",
    "path_index",
    "path_position",
    "path_positionprevious",
    "path_speed",
    "path_scale",
    "path_orientation",
    "path_endaction",
    "timeline_index",
    "timeline_position",
    "timeline_speed",
    "timeline_running",
    "timeline_loop",
    "async_load",
    "iap_data",
    "phy_rotation",
    "phy_position_x",
    "phy_position_y",
    "phy_angular_velocity",
    "phy_linear_velocity_x",
    "phy_linear_velocity_y",
    "phy_speed_x",
    "phy_speed_y",
    "phy_angular_damping",
    "phy_linear_damping",
    "phy_bullet",
    "phy_fixed_rotation",
    "phy_active",
    "phy_mass",
    "phy_inertia",
    "phy_com_x",
    "phy_com_y",
    "phy_speed",
    "phy_dynamic",
    "phy_kinematic",
    "phy_sleeping",
    "phy_position_xprevious",
    "phy_position_yprevious",
    "phy_collision_points",
    "phy_collision_x",
    "phy_collision_y",
    "phy_col_normal_x",
    "phy_col_normal_y",
    "display_aa",
    "delta_time",
    "webgl_enabled",
};
static_assert(sizeof(kInstanceOrder) / sizeof(kInstanceOrder[0]) == kInstanceVariableCount);

// After the argument variables (their own table keeps their order).
constexpr SBuiltinName kGlobalOrder[] = {
    "debug_mode",
    "pointer_invalid",
    "pointer_null",
    "undefined",
    "room",
    "room_first",
    "room_last",
    "transition_kind",
    "transition_steps",
    "score",
    "lives",
    "health",
    "game_id",
    "game_guid",
    "game_display_name",
    "game_project_name",
    "game_save_id",
    "working_directory",
    "temp_directory",
    "program_directory",
    "instance_count",
    "instance_id",
    "room_width",
    "room_height",
    "room_caption",
    "room_speed",
    "room_persistent",
    "background_color",
    "background_showcolor",
    "background_colour",
    "background_showcolour",
    "background_visible",
    "background_foreground",
    "background_index",
    "background_x",
    "background_y",
    "background_width",
    "background_height",
    "background_htiled",
    "background_vtiled",
    "background_xscale",
    "background_yscale",
    "background_hspeed",
    "background_vspeed",
    "background_blend",
    "background_alpha",
    "view_enabled",
    "view_current",
    "view_visible",
    "view_xview",
    "view_yview",
    "view_wview",
    "view_hview",
    "view_xport",
    "view_yport",
    "view_wport",
    "view_hport",
    "view_angle",
    "view_hborder",
    "view_vborder",
    "view_hspeed",
    "view_vspeed",
    "view_object",
    "view_surface_id",
    "mouse_x",
    "mouse_y",
    "mouse_button",
    "mouse_lastbutton",
    "keyboard_key",
    "keyboard_lastkey",
    "keyboard_lastchar",
    "keyboard_string",
    "cursor_sprite",
    "show_score",
    "show_lives",
    "show_health",
    "caption_score",
    "caption_lives",
    "caption_health",
    "fps",
    "fps_real",
    "current_time",
    "current_year",
    "current_month",
    "current_day",
    "current_weekday",
    "current_hour",
    "current_minute",
    "current_second",
    "event_type",
    "event_number",
    "event_object",
    "event_action",
    "secure_mode",
    "error_occurred",
    "error_last",
    "application_surface",
};

constexpr SBuiltinName kOsOrder[] = {"os_type",    "os_device",     "os_version",
                                     "os_browser", "browser_width", "browser_height"};

using AccessorTable = const SBuiltinAccessor* (*)(int32_t* count);

void Register(AccessorTable table, const SBuiltinName& listed) {
  const char* const name = listed.name;
  int32_t count = 0;
  const SBuiltinAccessor* entries = table(&count);
  // The lists above mostly follow the tables' order: the search starts after the last name found, so
  // registering them all is a walk rather than a search per name.
  static const SBuiltinAccessor* lastTable = nullptr;
  static int32_t next = 0;
  if (entries != lastTable || next >= count) next = 0;
  lastTable = entries;
  for (int32_t n = 0; n < count; ++n) {
    const int32_t i = (next + n) % count;
    // The linker keeps one copy of equal literals, so the texts are seldom compared.
    if (entries[i].name == name || std::strcmp(entries[i].name, name) == 0) {
      Variable_AddBuiltIn(name, entries[i].getter, entries[i].setter, /*literalName=*/true, listed.hash);
      next = i + 1;
      return;
    }
  }
  // Every name above has an accessor; a gap would shift every later id.
  DebugConsole.Output("INTERNAL ERROR: no accessor for built-in variable %s\n", name);
  Variable_AddBuiltIn(name, nullptr, nullptr, /*literalName=*/true, listed.hash);
}

}  // namespace

void Variable_RegisterAll() {
  CodeVariable_FreeBuiltIns();
  Variable_RegisterInstanceVariables();
  Variable_RegisterGlobalVariables();
}

void Variable_RegisterInstanceVariables() {
  for (const SBuiltinName& name : kInstanceOrder) Register(Function_InstanceAccessors, name);
}

void Variable_RegisterGlobalVariables() {
  int32_t count = 0;
  const SBuiltinAccessor* arguments = Function_ArgumentAccessors(&count);
  for (int32_t i = 0; i < count; ++i) {
    Variable_AddBuiltIn(arguments[i].name, arguments[i].getter, arguments[i].setter, /*literalName=*/true);
  }
  for (const SBuiltinName& name : kGlobalOrder) Register(Function_GlobalAccessors, name);
  Qovo_RegisterOsVariables();
}

void Qovo_RegisterOsVariables() {
  for (const SBuiltinName& name : kOsOrder) Register(Function_GlobalAccessors, name);
}
