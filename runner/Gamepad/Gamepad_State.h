// The gamepad area's mutable state: the pad table, whether the device layer started and whether the
// game reads pads, and the one-time warning. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "runner/Gamepad/Gamepad.h"

struct SGamepadState {
  std::vector<std::unique_ptr<CGamepad>> pads;
  bool supported = false;  // the device layer started
  bool enabled = false;    // the game uses gamepads
  bool warned = false;
};

namespace detail {
extern SGamepadState gamepadState;
}  // namespace detail
inline SGamepadState& Gamepad_State() { return detail::gamepadState; }
// Frees the pads (the device layer is left as it is) and clears the flags.
void Gamepad_ResetState();
