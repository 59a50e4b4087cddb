#include "runner/Gamepad/Gamepad_State.h"

namespace detail {
constinit SGamepadState gamepadState;
}  // namespace detail

void Gamepad_ResetState() { detail::gamepadState = SGamepadState{}; }
