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

BUILTIN(F_ActionShowInfo) { IO_Clear(); }

// ---- Rows of the interaction group (Function_Interaction.cpp) ---------------------------------------------

// ---- Keyboard, mouse and joysticks -------------------------------------------------------------------

BUILTIN(F_KeyboardGetNumlock) { Function_ReturnBool(result, IO_InputNumLockOn()); }
BUILTIN(F_KeyboardKeyPress) { IO_InputPushKey(BuiltinArgs(argc, args).Checked(0).Round(), true); }
BUILTIN(F_KeyboardKeyRelease) { IO_InputPushKey(BuiltinArgs(argc, args).Checked(0).Round(), false); }
BUILTIN(F_KeyboardSetMap) {
  const BuiltinArgs a(argc, args);
  IO_SetKeyMap(a.Checked(0).Round(), a.Checked(1).Round());
}
BUILTIN(F_KeyboardGetMap) { CodeValue_SetReal(result, IO_GetKeyMap(BuiltinArgs(argc, args).Checked(0).Round())); }
BUILTIN(F_KeyboardUnsetMap) { IO_ResetKeyMap(); }
BUILTIN(F_KeyboardCheck) {
  Function_ReturnBool(result, IOKeyboard_Check(BuiltinArgs(argc, args).Checked(0).Round(), InputTable::Held));
}
BUILTIN(F_KeyboardCheckPressed) {
  Function_ReturnBool(result, IOKeyboard_Check(BuiltinArgs(argc, args).Checked(0).Round(), InputTable::Pressed));
}
BUILTIN(F_KeyboardCheckReleased) {
  Function_ReturnBool(result, IOKeyboard_Check(BuiltinArgs(argc, args).Checked(0).Round(), InputTable::Released));
}
BUILTIN(F_KeyboardCheckDirect) {
  Function_ReturnBool(result, IO_InputKeyDownNow(BuiltinArgs(argc, args).Checked(0).Trunc()));
}
BUILTIN(F_MouseCheckButton) {
  Function_ReturnBool(result, IO_MouseCheck(BuiltinArgs(argc, args).Checked(0).Round(), InputTable::Held));
}
BUILTIN(F_MouseCheckButtonPressed) {
  Function_ReturnBool(result, IO_MouseCheck(BuiltinArgs(argc, args).Checked(0).Round(), InputTable::Pressed));
}
BUILTIN(F_MouseCheckButtonReleased) {
  Function_ReturnBool(result, IO_MouseCheck(BuiltinArgs(argc, args).Checked(0).Round(), InputTable::Released));
}
BUILTIN(F_MouseWheelUp) { Function_ReturnBool(result, IO_WheelUp(0)); }
BUILTIN(F_MouseWheelDown) { Function_ReturnBool(result, IO_WheelDown(0)); }
BUILTIN(F_JoystickExists) {
  Function_ReadJoystick(result, argc, args, 0.0,
                        [&](const platform::JoystickReading&) { CodeValue_SetReal(result, 1.0); });
}
BUILTIN(F_JoystickDirection) {
  Function_ReadJoystick(result, argc, args, 101.0, [&](const platform::JoystickReading& r) {
    CodeValue_SetReal(result, IO_JoystickDirectionKey(r.x, r.y));
  });
}
BUILTIN(F_JoystickName) {
  CodeValue_SetString(result, nullptr);
  Function_ReadJoystick(result, argc, args, 0.0,
                        [&](const platform::JoystickReading& r) { CodeValue_SetString(result, r.name.c_str()); });
  if (CodeValue_Kind(result) == VALUE_REAL) CodeValue_SetString(result, nullptr);
}
BUILTIN(F_JoystickAxes) {
  Function_ReadJoystick(result, argc, args, 0.0,
                        [&](const platform::JoystickReading& r) { CodeValue_SetReal(result, r.axes); });
}
BUILTIN(F_JoystickButtons) {
  Function_ReadJoystick(result, argc, args, 0.0,
                        [&](const platform::JoystickReading& r) { CodeValue_SetReal(result, r.buttons); });
}
BUILTIN(F_JoystickHasPov) {
  Function_ReadJoystick(result, argc, args, 0.0,
                        [&](const platform::JoystickReading& r) { Function_ReturnBool(result, r.hasPov); });
}
BUILTIN(F_JoystickCheckButton) {
  const int32_t button = BuiltinArgs(argc, args).Checked(1).Round();
  Function_ReadJoystick(result, argc, args, 0.0, [&](const platform::JoystickReading& r) {
    Function_ReturnBool(result, IO_JoystickButton(r, button));
  });
}
BUILTIN(F_JoystickPov) {
  Function_ReadJoystick(result, argc, args, -1.0, [&](const platform::JoystickReading& r) {
    CodeValue_SetReal(result, IO_JoystickPovDegrees(r.pov));
  });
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
BUILTIN(F_KeyboardWait) { IO_InputWaitForKey(); }
BUILTIN(F_MouseWait) { IO_InputWaitForButton(); }

// ---- Rows of the platform group (Function_Shell.cpp) ------------------------------------------------------

namespace {

// Delete, show and hide share their checks; false when they failed.
bool VirtualKeyHandle(const BuiltinArgs& a, int32_t* handle) {
  if (!Function_ShellCountIs(a, 1)) return false;
  if (a.Kind(0) != VALUE_REAL) {
    VM_RuntimeError("Illegal argument");
    return false;
  }
  *handle = a.Raw(0).Trunc();
  return true;
}
void BadHandle() { VM_RuntimeError("Illegal virtual key handle"); }

}  // namespace

// ---- Virtual keys ----
BUILTIN(F_VirtualKeyAdd) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, 0.0);
  if (!Function_ShellChecked(a, 5, VALUE_REAL)) return;
  CodeValue_SetReal(result, IOVirtualKey_Add(a.Raw(0).Trunc(), a.Raw(1).Trunc(), a.Raw(2).Trunc(), a.Raw(3).Trunc(),
                                             a.Raw(4).Trunc()));
}
BUILTIN(F_VirtualKeyDelete) {
  CodeValue_SetReal(result, 0.0);
  int32_t handle = 0;
  if (VirtualKeyHandle(BuiltinArgs(argc, args), &handle) && !IOVirtualKey_DeleteHandle(handle)) BadHandle();
}
BUILTIN(F_VirtualKeyShow) {
  CodeValue_SetReal(result, 0.0);
  int32_t handle = 0;
  if (VirtualKeyHandle(BuiltinArgs(argc, args), &handle) && !IOVirtualKey_Show(handle, true)) BadHandle();
}
BUILTIN(F_VirtualKeyHide) {
  CodeValue_SetReal(result, 0.0);
  int32_t handle = 0;
  if (VirtualKeyHandle(BuiltinArgs(argc, args), &handle) && !IOVirtualKey_Show(handle, false)) BadHandle();
}
