// The "Interaction" group: splash and high-score rows, the dialogs (blocking through the dialog
// provider, asynchronous through the pending list), keyboard, mouse and joystick rows, and the rows
// this platform lacks. Key codes, buttons and flags are rounded (halves to even) unless a row says
// otherwise.
// The table keeps the group's fixed order; a row whose work is another area's has its binding in that
// area's file, declared in Function_Bindings.h.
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

constexpr SBuiltinEntry kInteractionBuiltins[] = {
    {"splash_set_caption", F_SplashSetCaption, 1},
    {"splash_set_fullscreen", F_SplashSetFullscreen, 1},
    {"splash_set_border", F_SplashSetBorder, 1},
    {"splash_set_size", F_SplashSetSize, 2},
    {"splash_set_adapt", F_SplashSetAdapt, 1},
    {"splash_set_top", F_SplashSetTop, 1},
    {"splash_set_color", F_SplashSetColor, 1},
    {"splash_set_main", F_SplashSetMain, 1},
    {"splash_set_scale", F_SplashSetScale, 1},
    {"splash_set_cursor", F_SplashSetCursor, 1},
    {"splash_set_interrupt", F_SplashSetInterrupt, 1},
    {"splash_set_stop_key", F_SplashSetStopKey, 1},
    {"splash_set_stop_mouse", F_SplashSetStopMouse, 1},
    {"splash_show_video", F_SplashShowVideo, 2},
    {"splash_show_image", F_SplashShowImage, 2},
    {"splash_show_text", F_SplashShowText, 2},
    {"show_image", F_ShowImage, 3},
    {"show_video", F_ShowVideo, 3},
    {"show_text", F_ShowText, 4},
    {"show_message", F_ShowMessage, 1},
    {"show_question", F_ShowQuestion, 1},
    {"show_message_async", F_ShowMessageAsync, 1},
    {"show_question_async", F_ShowQuestionAsync, 1},
    {"show_error", F_ShowError, 2},
    {"show_info", F_ShowInfo, 0},
    {"load_info", F_LoadInfo, 1},
    {"highscore_show", F_HighscoreShow, 1},
    {"highscore_set_background", F_HighscoreSetBackground, 1},
    {"highscore_set_border", F_HighscoreSetBorder, 1},
    {"highscore_set_font", F_HighscoreSetFont, 3},
    {"highscore_set_strings", F_HighscoreSetStrings, 3},
    {"highscore_set_colors", F_HighscoreSetColors, 3},
    {"highscore_show_ext", F_HighscoreShowExt, 7},
    {"highscore_clear", F_HighscoreClear, 0},
    {"highscore_add", F_HighscoreAdd, 2},
    {"highscore_add_current", F_HighscoreAddCurrent, 0},
    {"highscore_value", F_HighscoreValue, 1},
    {"highscore_name", F_HighscoreName, 1},
    {"draw_highscore", F_DrawHighscore, 4},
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
    {"get_integer", F_GetInteger, 2},
    {"get_integer_async", F_GetStringAsync, 2},
    {"get_string", F_GetString, 2},
    {"get_string_async", F_GetStringAsync, 2},
    {"get_login_async", F_GetLoginAsync, 2},
    {"get_color", LogAndClear<kGetColor, 0>, 1},
    {"get_open_filename", F_FileNameDialog, 2},
    {"get_save_filename", F_FileNameDialog, 2},
    {"get_open_filename_ext", F_FileNameDialog, 4},
    {"get_save_filename_ext", F_FileNameDialog, 4},
    {"get_directory", LogNullAndClear<kGetDirectory>, 1},
    {"get_directory_alt", LogNullAndClear<kGetDirectoryAlt>, 2},
    {"keyboard_get_numlock", F_KeyboardGetNumlock, 0},
    {"keyboard_set_numlock", F_KeyboardSetNumlock, 1},
    {"keyboard_key_press", F_KeyboardKeyPress, 1},
    {"keyboard_key_release", F_KeyboardKeyRelease, 1},
    {"keyboard_set_map", F_KeyboardSetMap, 2},
    {"keyboard_get_map", F_KeyboardGetMap, 1},
    {"keyboard_unset_map", F_KeyboardUnsetMap, 0},
    {"keyboard_check", F_KeyboardCheck, 1},
    {"keyboard_check_pressed", F_KeyboardCheckPressed, 1},
    {"keyboard_check_released", F_KeyboardCheckReleased, 1},
    {"keyboard_check_direct", F_KeyboardCheckDirect, 1},
    {"mouse_check_button", F_MouseCheckButton, 1},
    {"mouse_check_button_pressed", F_MouseCheckButtonPressed, 1},
    {"mouse_check_button_released", F_MouseCheckButtonReleased, 1},
    {"mouse_wheel_up", F_MouseWheelUp, 0},
    {"mouse_wheel_down", F_MouseWheelDown, 0},
    {"joystick_exists", F_JoystickExists, 1},
    {"joystick_direction", F_JoystickDirection, 1},
    {"joystick_name", F_JoystickName, 1},
    {"joystick_axes", F_JoystickAxes, 1},
    {"joystick_buttons", F_JoystickButtons, 1},
    {"joystick_has_pov", F_JoystickHasPov, 1},
    {"joystick_check_button", F_JoystickCheckButton, 2},
    {"joystick_xpos", JoystickAxis<&platform::JoystickReading::x>, 1},
    {"joystick_ypos", JoystickAxis<&platform::JoystickReading::y>, 1},
    {"joystick_zpos", JoystickAxis<&platform::JoystickReading::z>, 1},
    {"joystick_rpos", JoystickAxis<&platform::JoystickReading::r>, 1},
    {"joystick_upos", JoystickAxis<&platform::JoystickReading::u>, 1},
    {"joystick_vpos", JoystickAxis<&platform::JoystickReading::v>, 1},
    {"joystick_pov", F_JoystickPov, 1},
    {"keyboard_clear", F_KeyboardClear, 1},
    {"mouse_clear", F_MouseClear, 1},
    {"io_clear", F_IoClear, 0},
    {"io_handle", F_IoHandle, 0},
    {"device_mouse_dbclick_enable", F_DeviceMouseDbclickEnable, 1},
    {"keyboard_wait", F_KeyboardWait, 0},
    {"mouse_wait", F_MouseWait, 0},
    {"browser_input_capture", F_Nothing, 1},
};
static_assert(std::size(kInteractionBuiltins) == 103);

}  // namespace

void InitInteractionFunctions() {
  Run_DialogSetCaption(GameData_State().header.displayName);
  Function_AddTable(kInteractionBuiltins);
}
