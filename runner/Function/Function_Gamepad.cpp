// The gamepad rows: a pad index outside the table reads 0 (or "") without an error; the reading,
// vibration and colour rows first log once that pads cannot be read.
#include <iterator>

#include "runner/Code/Code_Error.h"
#include "runner/Function/Function_Builtin.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/Gamepad/Gamepad.h"

namespace {

// A call with another count than the row's is shown as an error, the game going on.
bool GamepadCountIs(int32_t argc, int32_t expected) {
  if (argc == expected) return true;
  Code_Error_Show("Wrong number of arguments to function or script.", false);
  return false;
}

void SetFlag(SValue* result, bool on) { CodeValue_SetReal(result, on ? 1.0 : 0.0); }

CGamepad* Pad(const BuiltinArgs& a) { return Gamepad_Get(a.Number(0).Real()); }

BUILTIN(F_GamepadIsSupported) {
  if (!GamepadCountIs(argc, 0)) return;
  SetFlag(result, Gamepad_IsSupported());
}
BUILTIN(F_GamepadGetDeviceCount) {
  if (!GamepadCountIs(argc, 0)) return;
  CodeValue_SetReal(result, Gamepad_GetDeviceCount());
}
BUILTIN(F_GamepadIsConnected) {
  if (!GamepadCountIs(argc, 1)) return;
  const CGamepad* pad = Pad(BuiltinArgs(argc, args));
  SetFlag(result, pad != nullptr && pad->Connected());
}
BUILTIN(F_GamepadGetDescription) {
  if (!GamepadCountIs(argc, 1)) return;
  const CGamepad* pad = Pad(BuiltinArgs(argc, args));
  CodeValue_SetString(result, pad != nullptr ? pad->Description().c_str() : "");
}
BUILTIN(F_GamepadGetButtonThreshold) {
  if (!GamepadCountIs(argc, 1)) return;
  const CGamepad* pad = Pad(BuiltinArgs(argc, args));
  CodeValue_SetReal(result, pad != nullptr ? pad->threshold : 0.0);
}
BUILTIN(F_GamepadSetButtonThreshold) {
  CodeValue_SetReal(result, 0.0);
  if (!GamepadCountIs(argc, 2)) return;
  const BuiltinArgs a(argc, args);
  if (CGamepad* pad = Pad(a)) Gamepad_SetButtonThreshold(pad, a.Number(1).Real());
}
BUILTIN(F_GamepadGetAxisDeadzone) {
  if (!GamepadCountIs(argc, 1)) return;
  const CGamepad* pad = Pad(BuiltinArgs(argc, args));
  CodeValue_SetReal(result, pad != nullptr ? pad->deadZone : 0.0);
}
BUILTIN(F_GamepadSetAxisDeadzone) {
  CodeValue_SetReal(result, 0.0);
  if (!GamepadCountIs(argc, 2)) return;
  const BuiltinArgs a(argc, args);
  if (CGamepad* pad = Pad(a)) Gamepad_SetAxisDeadzone(pad, a.Number(1).Real());
}
BUILTIN(F_GamepadButtonCount) {
  if (!GamepadCountIs(argc, 1)) return;
  const CGamepad* pad = Pad(BuiltinArgs(argc, args));
  CodeValue_SetReal(result, pad != nullptr && pad->Connected() ? pad->ButtonCount() : 0);
}
BUILTIN(F_GamepadAxisCount) {
  if (!GamepadCountIs(argc, 1)) return;
  const CGamepad* pad = Pad(BuiltinArgs(argc, args));
  CodeValue_SetReal(result, pad != nullptr && pad->Connected() ? pad->AxisCount() : 0);
}

// The rows reading one button or axis of a pad.
template <double (*Read)(const CGamepad&, int32_t)>
BUILTIN(F_GamepadRead) {
  CodeValue_SetReal(result, 0.0);
  Gamepad_WarnIfMissing();
  if (!GamepadCountIs(argc, 2)) return;
  const BuiltinArgs a(argc, args);
  if (const CGamepad* pad = Pad(a)) CodeValue_SetReal(result, Read(*pad, a.Number(1).Round()));
}
double Held(const CGamepad& p, int32_t c) { return p.ButtonDown(Gamepad_MapButton(c)) ? 1.0 : 0.0; }
double Pressed(const CGamepad& p, int32_t c) { return p.ButtonPressed(Gamepad_MapButton(c)) ? 1.0 : 0.0; }
double Released(const CGamepad& p, int32_t c) { return p.ButtonReleased(Gamepad_MapButton(c)) ? 1.0 : 0.0; }
double ButtonValue(const CGamepad& p, int32_t c) { return p.ButtonValue(Gamepad_MapButton(c)); }
double AxisValue(const CGamepad& p, int32_t c) { return p.AxisValue(Gamepad_MapAxis(c)); }

BUILTIN(F_GamepadSetVibration) {
  CodeValue_SetReal(result, 0.0);
  Gamepad_WarnIfMissing();
  if (!GamepadCountIs(argc, 3)) return;
  const BuiltinArgs a(argc, args);
  if (CGamepad* pad = Pad(a)) pad->SetVibration(a.Number(1).Single(), a.Number(2).Single());
}
BUILTIN(F_GamepadSetColour) {
  CodeValue_SetReal(result, 0.0);
  Gamepad_WarnIfMissing();
  if (!GamepadCountIs(argc, 2)) return;
  const BuiltinArgs a(argc, args);
  if (CGamepad* pad = Pad(a)) Gamepad_SetColour(pad, a.Number(1).ColourTrunc());
}

constexpr SBuiltinEntry kGamepadBuiltins[] = {
    {"gamepad_is_supported", F_GamepadIsSupported, 0},
    {"gamepad_get_device_count", F_GamepadGetDeviceCount, 0},
    {"gamepad_is_connected", F_GamepadIsConnected, 1},
    {"gamepad_get_description", F_GamepadGetDescription, 1},
    {"gamepad_get_button_threshold", F_GamepadGetButtonThreshold, 1},
    {"gamepad_set_button_threshold", F_GamepadSetButtonThreshold, 2},
    {"gamepad_get_axis_deadzone", F_GamepadGetAxisDeadzone, 1},
    {"gamepad_set_axis_deadzone", F_GamepadSetAxisDeadzone, 2},
    {"gamepad_button_count", F_GamepadButtonCount, 1},
    {"gamepad_button_check", F_GamepadRead<Held>, 2},
    {"gamepad_button_check_pressed", F_GamepadRead<Pressed>, 2},
    {"gamepad_button_check_released", F_GamepadRead<Released>, 2},
    {"gamepad_button_value", F_GamepadRead<ButtonValue>, 2},
    {"gamepad_axis_count", F_GamepadAxisCount, 1},
    {"gamepad_axis_value", F_GamepadRead<AxisValue>, 2},
    {"gamepad_set_vibration", F_GamepadSetVibration, 3},
    {"gamepad_set_color", F_GamepadSetColour, 2},
    {"gamepad_set_colour", F_GamepadSetColour, 2},
};
static_assert(std::size(kGamepadBuiltins) == 18);

}  // namespace

void Gamepad_RegisterFunctions() { Function_AddTable(kGamepadBuiltins); }
