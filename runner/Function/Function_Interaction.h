// The joystick rows' reading, shared by the input rows and the interaction group's own.
#pragma once

#include <cstdint>

#include "runner/Function/Function_Builtin.h"
#include "runner/IO/IO_Checks.h"

// Each joystick row reads the device afresh; one that cannot be read gives the row's failure value.
template <typename F>
void Function_ReadJoystick(SValue* result, int32_t argc, SValue* args, double failed, F&& answer) {
  platform::JoystickReading r;
  if (IO_JoystickRead(BuiltinArgs(argc, args).Checked(0).Round(), &r)) {
    answer(r);
  } else {
    CodeValue_SetReal(result, failed);
  }
}
