#include "runner/Display/Display_State.h"

namespace detail {
SDisplayState displayState;
}  // namespace detail

void Display_ResetState() { detail::displayState = SDisplayState{}; }
