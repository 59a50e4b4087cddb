// The input rows: keyboard and mouse checks, key presses and maps, the num-lock state and the
// joysticks, as the step's input tables and the devices answer them.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>

#include "platform/Window.h"
#include "runner/Code/Code_RuntimeError.h"
#include "runner/Code/Code_Value.h"
#include "runner/Core/Core_Host.h"
#include "runner/Function/Function_Bindings.h"
#include "runner/Function/Function_Builtin.h"
#include "runner/Function/Function_Interaction.h"
#include "runner/Function/Function_Shell.h"
#include "runner/IO/IO_Checks.h"
#include "runner/IO/IO_Main.h"

// ---- Rows of the action group (Function_Action.cpp) -------------------------------------------------------

static BUILTIN(F_ActionShowInfo) { IO_Clear(); }

// ---- Rows of the interaction group (Function_Interaction.cpp) ---------------------------------------------

// ---- Keyboard, mouse and joysticks -------------------------------------------------------------------

static BUILTIN(F_KeyboardGetNumlock) { Function_ReturnBool(result, IO_InputNumLockOn()); }
static BUILTIN(F_KeyboardKeyPress) { IO_InputPushKey(BuiltinArgs(argc, args).Checked(0).Round(), true); }
static BUILTIN(F_KeyboardKeyRelease) { IO_InputPushKey(BuiltinArgs(argc, args).Checked(0).Round(), false); }
static BUILTIN(F_KeyboardSetMap) {
  const BuiltinArgs a(argc, args);
  IO_SetKeyMap(a.Checked(0).Round(), a.Checked(1).Round());
}
static BUILTIN(F_KeyboardGetMap) {
  CodeValue_SetReal(result, IO_GetKeyMap(BuiltinArgs(argc, args).Checked(0).Round()));
}
static BUILTIN(F_KeyboardUnsetMap) { IO_ResetKeyMap(); }
static BUILTIN(F_KeyboardCheck) {
  Function_ReturnBool(result, IOKeyboard_Check(BuiltinArgs(argc, args).Checked(0).Round(), InputTable::Held));
}
static BUILTIN(F_KeyboardCheckPressed) {
  Function_ReturnBool(result, IOKeyboard_Check(BuiltinArgs(argc, args).Checked(0).Round(), InputTable::Pressed));
}
static BUILTIN(F_KeyboardCheckReleased) {
  Function_ReturnBool(result, IOKeyboard_Check(BuiltinArgs(argc, args).Checked(0).Round(), InputTable::Released));
}
static BUILTIN(F_KeyboardCheckDirect) {
  Function_ReturnBool(result, IO_InputKeyDownNow(BuiltinArgs(argc, args).Checked(0).Trunc()));
}
static BUILTIN(F_MouseCheckButton) {
  Function_ReturnBool(result, IO_MouseCheck(BuiltinArgs(argc, args).Checked(0).Round(), InputTable::Held));
}
static BUILTIN(F_MouseCheckButtonPressed) {
  Function_ReturnBool(result, IO_MouseCheck(BuiltinArgs(argc, args).Checked(0).Round(), InputTable::Pressed));
}
static BUILTIN(F_MouseCheckButtonReleased) {
  Function_ReturnBool(result, IO_MouseCheck(BuiltinArgs(argc, args).Checked(0).Round(), InputTable::Released));
}
static BUILTIN(F_MouseWheelUp) { Function_ReturnBool(result, IO_WheelUp(0)); }
static BUILTIN(F_MouseWheelDown) { Function_ReturnBool(result, IO_WheelDown(0)); }
static BUILTIN(F_JoystickExists) {
  Function_ReadJoystick(result, argc, args, 0.0,
                        [&](const platform::JoystickReading&) { CodeValue_SetReal(result, 1.0); });
}
static BUILTIN(F_JoystickDirection) {
  Function_ReadJoystick(result, argc, args, 101.0, [&](const platform::JoystickReading& r) {
    CodeValue_SetReal(result, IO_JoystickDirectionKey(r.x, r.y));
  });
}
static BUILTIN(F_JoystickName) {
  CodeValue_SetString(result, nullptr);
  Function_ReadJoystick(result, argc, args, 0.0,
                        [&](const platform::JoystickReading& r) { CodeValue_SetString(result, r.name.c_str()); });
  if (CodeValue_Kind(result) == VALUE_REAL) CodeValue_SetString(result, nullptr);
}
static BUILTIN(F_JoystickAxes) {
  Function_ReadJoystick(result, argc, args, 0.0,
                        [&](const platform::JoystickReading& r) { CodeValue_SetReal(result, r.axes); });
}
static BUILTIN(F_JoystickButtons) {
  Function_ReadJoystick(result, argc, args, 0.0,
                        [&](const platform::JoystickReading& r) { CodeValue_SetReal(result, r.buttons); });
}
static BUILTIN(F_JoystickHasPov) {
  Function_ReadJoystick(result, argc, args, 0.0,
                        [&](const platform::JoystickReading& r) { Function_ReturnBool(result, r.hasPov); });
}
static BUILTIN(F_JoystickCheckButton) {
  const int32_t button = BuiltinArgs(argc, args).Checked(1).Round();
  Function_ReadJoystick(result, argc, args, 0.0, [&](const platform::JoystickReading& r) {
    Function_ReturnBool(result, IO_JoystickButton(r, button));
  });
}
static BUILTIN(F_JoystickPov) {
  Function_ReadJoystick(result, argc, args, -1.0, [&](const platform::JoystickReading& r) {
    CodeValue_SetReal(result, IO_JoystickPovDegrees(r.pov));
  });
}
static BUILTIN(F_MouseClear) {
  const BuiltinArgs a(argc, args);
  Core_PumpMessages();
  if (a.Checked(0).Trunc() == -1) {
    for (int32_t button = 1; button <= 3; ++button) IO_ClearButton(button, 0);
  } else {
    IO_ClearButton(a.Checked(0).Round(), 0);
  }
}
static BUILTIN(F_KeyboardWait) { IO_InputWaitForKey(); }
static BUILTIN(F_MouseWait) { IO_InputWaitForButton(); }

// ---- Rows of the platform group (Function_Shell.cpp) ------------------------------------------------------

namespace {

// Delete, show and hide share their checks; false when they failed.
bool VirtualKeyHandle(const BuiltinArgs& a, int32_t* handle) {
  if (!Function_ShellCountIs(a, 1)) return false;
  if (a.Kind(0) != VALUE_REAL) {
    Code_ReportError("Illegal argument");
    return false;
  }
  *handle = a.Raw(0).Trunc();
  return true;
}
void BadHandle() { Code_ReportError("Illegal virtual key handle"); }

}  // namespace

// ---- Virtual keys ----
static BUILTIN(F_VirtualKeyAdd) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, 0.0);
  if (!Function_ShellChecked(a, 5, VALUE_REAL)) return;
  CodeValue_SetReal(result, IOVirtualKey_Add(a.Raw(0).Trunc(), a.Raw(1).Trunc(), a.Raw(2).Trunc(), a.Raw(3).Trunc(),
                                             a.Raw(4).Trunc()));
}
static BUILTIN(F_VirtualKeyDelete) {
  CodeValue_SetReal(result, 0.0);
  int32_t handle = 0;
  if (VirtualKeyHandle(BuiltinArgs(argc, args), &handle) && !IOVirtualKey_DeleteHandle(handle)) BadHandle();
}
static BUILTIN(F_VirtualKeyShow) {
  CodeValue_SetReal(result, 0.0);
  int32_t handle = 0;
  if (VirtualKeyHandle(BuiltinArgs(argc, args), &handle) && !IOVirtualKey_Show(handle, true)) BadHandle();
}
static BUILTIN(F_VirtualKeyHide) {
  CodeValue_SetReal(result, 0.0);
  int32_t handle = 0;
  if (VirtualKeyHandle(BuiltinArgs(argc, args), &handle) && !IOVirtualKey_Show(handle, false)) BadHandle();
}

namespace {

// The rows of this file's built-ins in the groups that interleave several files' bindings.
constexpr SBuiltinEntry kIOBindings[] = {
    // kActionFunctions (Function_Action.cpp)
    {"action_show_info", F_ActionShowInfo, 0},
    // kInteractionBuiltins (Function_Interaction.cpp)
    {"keyboard_get_numlock", F_KeyboardGetNumlock, 0},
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
    {"joystick_pov", F_JoystickPov, 1},
    {"mouse_clear", F_MouseClear, 1},
    {"keyboard_wait", F_KeyboardWait, 0},
    {"mouse_wait", F_MouseWait, 0},
    // kVirtualKeyRows (Function_Shell.cpp)
    {"Qovo_AddVirtualKey", F_VirtualKeyAdd, 5},
    {"Qovo_DeleteVirtualKey", F_VirtualKeyDelete, 1},
    {"Qovo_ShowVirtualKey", F_VirtualKeyShow, 1},
    {"Qovo_HideVirtualKey", F_VirtualKeyHide, 1},
    {"virtual_key_add", F_VirtualKeyAdd, 5},
    {"virtual_key_delete", F_VirtualKeyDelete, 1},
    {"virtual_key_show", F_VirtualKeyShow, 1},
    {"virtual_key_hide", F_VirtualKeyHide, 1},
};

}  // namespace

std::span<const SBuiltinEntry> Function_IOBindings() { return kIOBindings; }
