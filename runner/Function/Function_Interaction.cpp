// The "Interaction" group: splash and high-score rows, the dialogs (blocking through the dialog
// provider, asynchronous through the pending list), keyboard, mouse and joystick rows, and the rows
// this platform lacks. Key codes, buttons and flags are rounded (halves to even) unless a row says
// otherwise.
// The group's list of names keeps its fixed order; a row whose work is another area's is bound, and kept
// in the table, of that area's file (Function_AddInOrder).
#include <iterator>
#include <string>

#include "runner/Code/Code_Value.h"
#include "runner/Function/Function_Bindings.h"
#include "runner/Function/Function_Builtin.h"
#include "runner/Function/Function_Interaction.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/GameData/GameData_State.h"
#include "runner/IO/IO_Checks.h"
#include "runner/IO/IO_Main.h"
#include "runner/Run/Run_Interaction.h"

namespace {
// ---- Rows this platform lacks ------------------------------------------------------------------------

template <const char* kLine>
void LogOnly(SValue*, CInstance*, CInstance*, int32_t, SValue*) {
  Run_InteractionUnsupported(kLine);
}
template <const char* kLine, int kAnswer>
void LogAndClear(SValue* result, CInstance*, CInstance*, int32_t, SValue*) {
  Run_InteractionUnsupported(kLine);
  CodeValue_SetReal(result, kAnswer);
  IO_Clear();
}
template <const char* kLine>
void LogNullAndClear(SValue* result, CInstance*, CInstance*, int32_t, SValue*) {
  Run_InteractionUnsupported(kLine);
  CodeValue_SetString(result, nullptr);
  IO_Clear();
}
constexpr char kShowMessageExt[] = "show_message_ext(str,but1,but2,but3) not impleneted\n";
constexpr char kMessageBackground[] = "message_background(back) not impleneted\n";
constexpr char kMessageButton[] = "message_button(spr) not impleneted\n";
constexpr char kMessageAlpha[] = "message_alpha(alpha) not impleneted\n";
constexpr char kMessageTextFont[] = "message_text_font(name,size,color,style) not impleneted\n";
constexpr char kMessageButtonFont[] = "message_button_font(name,size,color,style) not impleneted\n";
constexpr char kMessageInputFont[] = "message_input_font(name,size,color,style) not impleneted\n";
constexpr char kMessageMouseColor[] = "message_mouse_color(col) not impleneted\n";
constexpr char kMessageInputColor[] = "message_input_color(col) not impleneted\n";
constexpr char kMessagePosition[] = "message_position(x,y) not impleneted\n";
constexpr char kMessageSize[] = "message_size(w,h)not impleneted\n";
constexpr char kMessageCaption[] = "message_caption(show,str) not impleneted\n";
constexpr char kShowMenu[] = "show_menu(str,default) not implemented.\n";
constexpr char kShowMenuPos[] = "show_menu_pos(X,Y,str,default) not implemented.\n";
constexpr char kGetColor[] = "get_color(def) is not implemented\n";
constexpr char kGetDirectory[] = "get_directory(dname) not implemented.\n";
constexpr char kGetDirectoryAlt[] = "get_directory_alt(capt,root) not implemented.\n";
template <uint32_t platform::JoystickReading::*kAxis>
void JoystickAxis(SValue* result, CInstance*, CInstance*, int32_t argc, SValue* args) {
  Function_ReadJoystick(result, argc, args, 0.0, [&](const platform::JoystickReading& r) {
    CodeValue_SetReal(result, IO_JoystickAxisValue(r.*kAxis));
  });
}

constexpr SBuiltinName kInteractionBuiltins[] = {
    "splash_set_caption",
    "splash_set_fullscreen",
    "splash_set_border",
    "splash_set_size",
    "splash_set_adapt",
    "splash_set_top",
    "splash_set_color",
    "splash_set_main",
    "splash_set_scale",
    "splash_set_cursor",
    "splash_set_interrupt",
    "splash_set_stop_key",
    "splash_set_stop_mouse",
    "splash_show_video",
    "splash_show_image",
    "splash_show_text",
    "show_image",
    "show_video",
    "show_text",
    "show_message",
    "show_question",
    "show_message_async",
    "show_question_async",
    "show_error",
    "show_info",
    "load_info",
    "highscore_show",
    "highscore_set_background",
    "highscore_set_border",
    "highscore_set_font",
    "highscore_set_strings",
    "highscore_set_colors",
    "highscore_show_ext",
    "highscore_clear",
    "highscore_add",
    "highscore_add_current",
    "highscore_value",
    "highscore_name",
    "draw_highscore",
    "show_message_ext",
    "message_background",
    "message_button",
    "message_alpha",
    "message_text_font",
    "message_button_font",
    "message_input_font",
    "message_mouse_color",
    "message_input_color",
    "message_position",
    "message_size",
    "message_caption",
    "show_menu",
    "show_menu_pos",
    "get_integer",
    "get_integer_async",
    "get_string",
    "get_string_async",
    "get_login_async",
    "get_color",
    "get_open_filename",
    "get_save_filename",
    "get_open_filename_ext",
    "get_save_filename_ext",
    "get_directory",
    "get_directory_alt",
    "keyboard_get_numlock",
    "keyboard_set_numlock",
    "keyboard_key_press",
    "keyboard_key_release",
    "keyboard_set_map",
    "keyboard_get_map",
    "keyboard_unset_map",
    "keyboard_check",
    "keyboard_check_pressed",
    "keyboard_check_released",
    "keyboard_check_direct",
    "mouse_check_button",
    "mouse_check_button_pressed",
    "mouse_check_button_released",
    "mouse_wheel_up",
    "mouse_wheel_down",
    "joystick_exists",
    "joystick_direction",
    "joystick_name",
    "joystick_axes",
    "joystick_buttons",
    "joystick_has_pov",
    "joystick_check_button",
    "joystick_xpos",
    "joystick_ypos",
    "joystick_zpos",
    "joystick_rpos",
    "joystick_upos",
    "joystick_vpos",
    "joystick_pov",
    "keyboard_clear",
    "mouse_clear",
    "io_clear",
    "io_handle",
    "device_mouse_dbclick_enable",
    "keyboard_wait",
    "mouse_wait",
    "browser_input_capture",
};
static_assert(std::size(kInteractionBuiltins) == 103);

}  // namespace

void InitInteractionFunctions() {
  Run_DialogSetCaption(GameData_State().header.displayName);
  Function_AddInOrder(kInteractionBuiltins);
}

namespace {

// The rows of this file's built-ins in the groups that interleave several files' bindings.
constexpr SBuiltinEntry kInteractionBindings[] = {
    // kInteractionBuiltins (Function_Interaction.cpp)
    {"show_message_ext", LogAndClear<kShowMessageExt, 1>, 4},
    {"message_background", LogOnly<kMessageBackground>, 1},
    {"message_button", LogOnly<kMessageButton>, 1},
    {"message_alpha", LogOnly<kMessageAlpha>, 1},
    {"message_text_font", LogOnly<kMessageTextFont>, 4},
    {"message_button_font", LogOnly<kMessageButtonFont>, 4},
    {"message_input_font", LogOnly<kMessageInputFont>, 4},
    {"message_mouse_color", LogOnly<kMessageMouseColor>, 1},
    {"message_input_color", LogOnly<kMessageInputColor>, 1},
    {"message_position", LogOnly<kMessagePosition>, 2},
    {"message_size", LogOnly<kMessageSize>, 2},
    {"message_caption", LogOnly<kMessageCaption>, 2},
    {"show_menu", LogAndClear<kShowMenu, 0>, 2},
    {"show_menu_pos", LogAndClear<kShowMenuPos, 0>, 4},
    {"get_color", LogAndClear<kGetColor, 0>, 1},
    {"get_directory", LogNullAndClear<kGetDirectory>, 1},
    {"get_directory_alt", LogNullAndClear<kGetDirectoryAlt>, 2},
    {"joystick_xpos", JoystickAxis<&platform::JoystickReading::x>, 1},
    {"joystick_ypos", JoystickAxis<&platform::JoystickReading::y>, 1},
    {"joystick_zpos", JoystickAxis<&platform::JoystickReading::z>, 1},
    {"joystick_rpos", JoystickAxis<&platform::JoystickReading::r>, 1},
    {"joystick_upos", JoystickAxis<&platform::JoystickReading::u>, 1},
    {"joystick_vpos", JoystickAxis<&platform::JoystickReading::v>, 1},
};

}  // namespace

std::span<const SBuiltinEntry> Function_InteractionBindings() { return kInteractionBindings; }
