// The "Interaction" group: splash and high-score rows, the dialogs (blocking through the dialog
// provider, asynchronous through the pending list), keyboard, mouse and joystick rows, and the rows
// this platform lacks. Key codes, buttons and flags are rounded (halves to even) unless a row says
// otherwise.
#include <iterator>
#include <string>

#include "runner/Base/Base_Numeric.h"
#include "runner/Code/Code_Error.h"
#include "runner/Code/Code_Value.h"
#include "runner/Function/Function_Builtin.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/GameData/GameData_State.h"
#include "runner/IO/IO_Checks.h"
#include "runner/IO/IO_Main.h"
#include "runner/Core/Core_Host.h"
#include "runner/Run/Run_Interaction.h"
#include "runner/Run/Run_State.h"
#include "runner/Run/Run_Score.h"

namespace {

void SetReal(SValue* result, double d) { Value_SetReal(result, d); }
void SetBool(SValue* result, bool b) { Value_SetReal(result, b ? 1.0 : 0.0); }
bool Flag(const BuiltinArgs& a, int32_t i) { return a.Checked(i).Round() > 0; }
std::string TextOf(const BuiltinArgs& a, int32_t i) {
  const char* t = a.TextOrNull(i);
  return t != nullptr ? t : "";
}

// ---- Splash ------------------------------------------------------------------------------------------

BUILTIN(F_SplashSetCaption) {
  const BuiltinArgs a(argc, args);
  SSplashSettings& s = Splash_Settings();
  const char* text = a.TextOrNull(0);
  s.hasCaption = text != nullptr && text[0] != '\0';
  s.caption = s.hasCaption ? text : "";
}
BUILTIN(F_SplashSetFullscreen) { Splash_Settings().fullscreen = Flag(BuiltinArgs(argc, args), 0); }
BUILTIN(F_SplashSetBorder) { Splash_Settings().border = Flag(BuiltinArgs(argc, args), 0); }
BUILTIN(F_SplashSetSize) {
  const BuiltinArgs a(argc, args);
  Splash_Settings().width = a.Checked(0).Round();
  Splash_Settings().height = a.Checked(1).Round();
}
BUILTIN(F_SplashSetAdapt) { Splash_Settings().adapt = Flag(BuiltinArgs(argc, args), 0); }
BUILTIN(F_SplashSetTop) { Splash_Settings().top = Flag(BuiltinArgs(argc, args), 0); }
BUILTIN(F_SplashSetColor) { Splash_Settings().colour = BuiltinArgs(argc, args).Checked(0).Round(); }
BUILTIN(F_SplashSetMain) { Splash_Settings().mainWindow = Flag(BuiltinArgs(argc, args), 0); }
BUILTIN(F_SplashSetScale) { Splash_Settings().scale = BuiltinArgs(argc, args).Checked(0).Real(); }
BUILTIN(F_SplashSetCursor) { Splash_Settings().cursor = Flag(BuiltinArgs(argc, args), 0); }
BUILTIN(F_SplashSetInterrupt) { Splash_Settings().interrupt = Flag(BuiltinArgs(argc, args), 0); }
BUILTIN(F_SplashSetStopKey) { Splash_Settings().stopKey = Flag(BuiltinArgs(argc, args), 0); }
BUILTIN(F_SplashSetStopMouse) { Splash_Settings().stopMouse = Flag(BuiltinArgs(argc, args), 0); }

void ShowVideo(const BuiltinArgs& a) {
  if (!Splash_ShowVideo(a.TextOrNull(0), Flag(a, 1))) {
    Code_Error_Report("Video file not found (or name too long).", false);
  }
  IO_Clear();
}
void ShowImage(const BuiltinArgs& a, int32_t delayArg) {
  if (!Splash_ShowImage(a.TextOrNull(0), a.Checked(delayArg).Round())) {
    Code_Error_Report("Image file not found.", false);
  }
  IO_Clear();
}
void ShowText(const BuiltinArgs& a, int32_t delayArg) {
  if (!Splash_ShowText(a.TextOrNull(0), a.Checked(delayArg).Round())) Code_Error_Report("Text file not found.", false);
  IO_Clear();
}
void SetFullFlags(const BuiltinArgs& a) {
  Splash_Settings().fullscreen = Flag(a, 1);
  Splash_Settings().mainWindow = !Splash_Settings().fullscreen;
}
BUILTIN(F_SplashShowVideo) { ShowVideo(BuiltinArgs(argc, args)); }
BUILTIN(F_SplashShowImage) { ShowImage(BuiltinArgs(argc, args), 1); }
BUILTIN(F_SplashShowText) { ShowText(BuiltinArgs(argc, args), 1); }
BUILTIN(F_ShowImage) {
  const BuiltinArgs a(argc, args);
  SetFullFlags(a);
  ShowImage(a, 2);
}
BUILTIN(F_ShowVideo) {
  const BuiltinArgs a(argc, args);
  SetFullFlags(a);
  if (!Splash_ShowVideo(a.TextOrNull(0), Flag(a, 2))) {
    Code_Error_Report("Video file not found (or name too long).", false);
  }
  IO_Clear();
}
BUILTIN(F_ShowText) {
  const BuiltinArgs a(argc, args);
  SetFullFlags(a);
  Splash_Settings().colour = a.Checked(2).Round();
  ShowText(a, 3);
}

// ---- Dialogs -----------------------------------------------------------------------------------------

// The message of show_message and its asynchronous form; false for a string without text.
bool MessageText(const BuiltinArgs& a, std::string* text) {
  if (a.IsString(0)) {
    const char* t = a.TextOrNull(0);
    if (t == nullptr || t[0] == '\0') return false;
    *text = Run_InteractionHashToNewline(t);
    return true;
  }
  *text = Run_InteractionNumberText(a.Checked(0).Real());
  return true;
}
std::string PromptText(const BuiltinArgs& a, int32_t i) {
  return a.IsString(i) ? Run_InteractionHashToNewline(a.TextOrNull(i)) : Run_InteractionNumberText(a.Checked(i).Real());
}
// The default of get_integer and the asynchronous inputs: a real as "%d" of it rounded; false for a
// string without text.
bool WholeDefault(const BuiltinArgs& a, std::string* text) {
  if (a.IsString(1)) {
    *text = TextOf(a, 1);
    if (text->empty()) return false;
    *text = Run_InteractionHashToNewline(text->c_str());
    return true;
  }
  *text = Run_InteractionNumberText(static_cast<double>(a.Checked(1).Round()));
  return true;
}

BUILTIN(F_ShowMessage) {
  const BuiltinArgs a(argc, args);
  std::string text;
  if (MessageText(a, &text)) Run_DialogShowMessage(text.c_str());
  SetReal(result, 1.0);
}
BUILTIN(F_ShowMessageAsync) {
  const BuiltinArgs a(argc, args);
  std::string text;
  if (!MessageText(a, &text)) return SetReal(result, 1.0);
  SetReal(result, Run_DialogQueue(DIALOG_MESSAGE, text.c_str(), ""));
  IO_Clear();
}
BUILTIN(F_ShowQuestion) {
  const BuiltinArgs a(argc, args);
  SetBool(result, Run_DialogShowQuestion(PromptText(a, 0).c_str()));
}
BUILTIN(F_ShowQuestionAsync) {
  const BuiltinArgs a(argc, args);
  SetReal(result, Run_DialogQueue(DIALOG_QUESTION, PromptText(a, 0).c_str(), ""));
  IO_Clear();
}
BUILTIN(F_ShowError) {
  const BuiltinArgs a(argc, args);
  Code_Error_Report(TextOf(a, 0).c_str(), a.Checked(1).FlagFromHalf());
}
BUILTIN(F_GetString) {
  const BuiltinArgs a(argc, args);
  std::string defaultText;
  if (a.IsString(1)) {
    defaultText = TextOf(a, 1);
    if (defaultText.empty()) return Value_SetString(result, nullptr);
    defaultText = Run_InteractionHashToNewline(defaultText.c_str());
  } else {
    defaultText = Base_FormatString("%.2f", a.Checked(1).Real());
  }
  std::string typed;
  if (Run_DialogGetString(PromptText(a, 0).c_str(), defaultText.c_str(), &typed)) {
    Value_SetString(result, typed.c_str());
  } else {
    Value_SetString(result, nullptr);
  }
}
BUILTIN(F_GetInteger) {
  const BuiltinArgs a(argc, args);
  std::string defaultText;
  if (!WholeDefault(a, &defaultText)) return SetReal(result, 0.0);
  const double cancelValue = a.IsString(1) ? 0.0 : a.Checked(1).Round();
  SetReal(result, Run_DialogGetInteger(PromptText(a, 0).c_str(), defaultText.c_str(), cancelValue));
}
// An empty default opens the dialog empty: the game's login asks with one, and dropping the dialog
// would leave that login with nothing to answer.
BUILTIN(F_GetStringAsync) {
  const BuiltinArgs a(argc, args);
  std::string defaultText;
  WholeDefault(a, &defaultText);
  SetReal(result, Run_DialogQueue(DIALOG_INPUT, PromptText(a, 0).c_str(), defaultText.c_str()));
}
BUILTIN(F_GetLoginAsync) {
  const BuiltinArgs a(argc, args);
  if (argc != 2 || !a.IsString(0) || !a.IsString(1)) return;
  SetReal(result, Run_DialogQueue(DIALOG_LOGIN, "", TextOf(a, 0).c_str(), TextOf(a, 1).c_str()));
}

// ---- High scores -------------------------------------------------------------------------------------

BUILTIN(F_HighscoreShow) {
  Score_Show();
  IO_Clear();
}
BUILTIN(F_HighscoreSetBackground) { Run_HighscoreSettings().background = BuiltinArgs(argc, args).Checked(0).Round(); }
BUILTIN(F_HighscoreSetBorder) { Run_HighscoreSettings().border = BuiltinArgs(argc, args).Checked(0).FlagFromHalf(); }
BUILTIN(F_HighscoreSetFont) {
  const BuiltinArgs a(argc, args);
  const std::string name = TextOf(a, 0);
  if (name.empty()) return;
  Run_HighscoreSettings().fontName = name;
  Run_HighscoreSettings().fontSize = a.Checked(1).Round();
  Run_InteractionUnsupported("Function F_HighscoreSetFont has no implementation.\n\n");
}
BUILTIN(F_HighscoreSetStrings) {
  const BuiltinArgs a(argc, args);
  Run_HighscoreSettings().caption = TextOf(a, 0);
  Score_SetEmptyName(TextOf(a, 1).c_str());
  Run_HighscoreSettings().closeHint = TextOf(a, 2);
}
BUILTIN(F_HighscoreSetColors) {
  const BuiltinArgs a(argc, args);
  SHighscoreSettings& s = Run_HighscoreSettings();
  s.backColour = static_cast<uint32_t>(a.Checked(0).Round());
  s.newColour = static_cast<uint32_t>(a.Checked(1).Round());
  s.otherColour = static_cast<uint32_t>(a.Checked(2).Round());
}
BUILTIN(F_HighscoreShowExt) {
  const BuiltinArgs a(argc, args);
  SHighscoreSettings& s = Run_HighscoreSettings();
  s.background = a.Checked(1).Round();
  s.border = a.Checked(2).FlagFromHalf();
  s.newColour = static_cast<uint32_t>(a.Checked(3).Round());
  s.otherColour = static_cast<uint32_t>(a.Checked(4).Round());
  s.fontName = TextOf(a, 5);
  s.fontSize = a.Checked(6).Round();
  Score_Show();
  IO_Clear();
}
BUILTIN(F_HighscoreClear) { Score_Clear(); }
BUILTIN(F_HighscoreAdd) {
  const BuiltinArgs a(argc, args);
  Score_Add(TextOf(a, 0).c_str(), a.Checked(1).Round());
}
BUILTIN(F_HighscoreAddCurrent) {
  Score_Add("DEFAULT", Run_State().game.runScore);
  IO_Clear();
}
BUILTIN(F_HighscoreValue) { SetReal(result, Score_GetValue(BuiltinArgs(argc, args).Checked(0).Round())); }
BUILTIN(F_HighscoreName) {
  const char* name = Score_GetName(BuiltinArgs(argc, args).Checked(0).Round());
  Value_SetString(result, name);
}
BUILTIN(F_DrawHighscore) {
  const BuiltinArgs a(argc, args);
  Run_HighscoreDraw(a.Checked(0).Real(), a.Checked(1).Real(), a.Checked(2).Real(), a.Checked(3).Real());
}

// ---- Rows this platform lacks ------------------------------------------------------------------------

template <const char* kLine>
void LogOnly(SValue*, CInstance*, CInstance*, int32_t, SValue*) {
  Run_InteractionUnsupported(kLine);
}
template <const char* kLine, int kAnswer>
void LogAndClear(SValue* result, CInstance*, CInstance*, int32_t, SValue*) {
  Run_InteractionUnsupported(kLine);
  Value_SetReal(result, kAnswer);
  IO_Clear();
}
template <const char* kLine>
void LogNullAndClear(SValue* result, CInstance*, CInstance*, int32_t, SValue*) {
  Run_InteractionUnsupported(kLine);
  Value_SetString(result, nullptr);
  IO_Clear();
}

constexpr char kShowInfo[] = "show_info(str) not supported\n";
constexpr char kLoadInfo[] = "load_info(str) not supported\n";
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

BUILTIN(F_ShowInfo) {
  Run_InteractionUnsupported(kShowInfo);
  IO_Clear();
}
BUILTIN(F_LoadInfo) {
  Run_InteractionUnsupported(kLoadInfo);
  SetReal(result, 0.0);
}
BUILTIN(F_FileNameDialog) {
  Run_DialogFileNameUnavailable();
  Value_SetString(result, nullptr);
}

// ---- Keyboard, mouse and joysticks -------------------------------------------------------------------

BUILTIN(F_KeyboardGetNumlock) { SetBool(result, IO_InputNumLockOn()); }
BUILTIN(F_KeyboardSetNumlock) { Run_InputSetNumLock(BuiltinArgs(argc, args).Checked(0).FlagFromHalf()); }
BUILTIN(F_KeyboardKeyPress) { IO_InputPushKey(BuiltinArgs(argc, args).Checked(0).Round(), true); }
BUILTIN(F_KeyboardKeyRelease) { IO_InputPushKey(BuiltinArgs(argc, args).Checked(0).Round(), false); }
BUILTIN(F_KeyboardSetMap) {
  const BuiltinArgs a(argc, args);
  IO_SetKeyMap(a.Checked(0).Round(), a.Checked(1).Round());
}
BUILTIN(F_KeyboardGetMap) { SetReal(result, IO_GetKeyMap(BuiltinArgs(argc, args).Checked(0).Round())); }
BUILTIN(F_KeyboardUnsetMap) { IO_ResetKeyMap(); }
BUILTIN(F_KeyboardCheck) { SetBool(result, Keyboard_Check(BuiltinArgs(argc, args).Checked(0).Round(), InputTable::Held)); }
BUILTIN(F_KeyboardCheckPressed) {
  SetBool(result, Keyboard_Check(BuiltinArgs(argc, args).Checked(0).Round(), InputTable::Pressed));
}
BUILTIN(F_KeyboardCheckReleased) {
  SetBool(result, Keyboard_Check(BuiltinArgs(argc, args).Checked(0).Round(), InputTable::Released));
}
BUILTIN(F_KeyboardCheckDirect) { SetBool(result, IO_InputKeyDownNow(BuiltinArgs(argc, args).Checked(0).Trunc())); }
BUILTIN(F_MouseCheckButton) { SetBool(result, IO_MouseCheck(BuiltinArgs(argc, args).Checked(0).Round(), InputTable::Held)); }
BUILTIN(F_MouseCheckButtonPressed) {
  SetBool(result, IO_MouseCheck(BuiltinArgs(argc, args).Checked(0).Round(), InputTable::Pressed));
}
BUILTIN(F_MouseCheckButtonReleased) {
  SetBool(result, IO_MouseCheck(BuiltinArgs(argc, args).Checked(0).Round(), InputTable::Released));
}
BUILTIN(F_MouseWheelUp) { SetBool(result, IO_WheelUp(0)); }
BUILTIN(F_MouseWheelDown) { SetBool(result, IO_WheelDown(0)); }

// Each joystick row reads the device afresh; one that cannot be read gives the row's failure value.
template <typename F>
void ReadJoystick(SValue* result, int32_t argc, SValue* args, double failed, F&& answer) {
  platform::JoystickReading r;
  if (IO_JoystickRead(BuiltinArgs(argc, args).Checked(0).Round(), &r)) {
    answer(r);
  } else {
    Value_SetReal(result, failed);
  }
}
BUILTIN(F_JoystickExists) {
  ReadJoystick(result, argc, args, 0.0, [&](const platform::JoystickReading&) { SetReal(result, 1.0); });
}
BUILTIN(F_JoystickDirection) {
  ReadJoystick(result, argc, args, 101.0,
               [&](const platform::JoystickReading& r) { SetReal(result, IO_JoystickDirectionKey(r.x, r.y)); });
}
BUILTIN(F_JoystickName) {
  Value_SetString(result, nullptr);
  ReadJoystick(result, argc, args, 0.0, [&](const platform::JoystickReading& r) { Value_SetString(result, r.name.c_str()); });
  if (Value_Kind(result) == VALUE_REAL) Value_SetString(result, nullptr);
}
BUILTIN(F_JoystickAxes) {
  ReadJoystick(result, argc, args, 0.0, [&](const platform::JoystickReading& r) { SetReal(result, r.axes); });
}
BUILTIN(F_JoystickButtons) {
  ReadJoystick(result, argc, args, 0.0, [&](const platform::JoystickReading& r) { SetReal(result, r.buttons); });
}
BUILTIN(F_JoystickHasPov) {
  ReadJoystick(result, argc, args, 0.0, [&](const platform::JoystickReading& r) { SetBool(result, r.hasPov); });
}
BUILTIN(F_JoystickCheckButton) {
  const int32_t button = BuiltinArgs(argc, args).Checked(1).Round();
  ReadJoystick(result, argc, args, 0.0,
               [&](const platform::JoystickReading& r) { SetBool(result, IO_JoystickButton(r, button)); });
}
template <uint32_t platform::JoystickReading::*kAxis>
void JoystickAxis(SValue* result, CInstance*, CInstance*, int32_t argc, SValue* args) {
  ReadJoystick(result, argc, args, 0.0,
               [&](const platform::JoystickReading& r) { SetReal(result, IO_JoystickAxisValue(r.*kAxis)); });
}
BUILTIN(F_JoystickPov) {
  ReadJoystick(result, argc, args, -1.0,
               [&](const platform::JoystickReading& r) { SetReal(result, IO_JoystickPovDegrees(r.pov)); });
}

BUILTIN(F_KeyboardClear) {
  const BuiltinArgs a(argc, args);
  Core_PumpMessages();
  IO_ClearKey(a.Checked(0).Round());
}
BUILTIN(F_MouseClear) {
  const BuiltinArgs a(argc, args);
  Core_PumpMessages();
  if (a.Checked(0).Trunc() == -1) {
    for (int32_t button = 1; button <= 3; ++button) IO_ClearButton(button, 0);
  } else {
    IO_ClearButton(a.Checked(0).Round(), 0);
  }
}
BUILTIN(F_IoClear) {
  Core_PumpMessages();
  IO_Clear();
}
BUILTIN(F_IoHandle) { Core_PumpMessages(); }
BUILTIN(F_DeviceMouseDbclickEnable) {
  const BuiltinArgs a(argc, args);
  if (argc == 1 && a.IsReal(0)) Run_InputSetDoubleClick(a.Raw(0).FlagAboveHalf());
}
BUILTIN(F_KeyboardWait) { IO_InputWaitForKey(); }
BUILTIN(F_MouseWait) { IO_InputWaitForButton(); }
BUILTIN(F_Nothing) {}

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
