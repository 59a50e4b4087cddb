#include "runner/Display/Display_State.h"

#include "runner/Base/Base_Constinit.h"

namespace detail {
BASE_CONSTINIT_WITH_STRINGS SDisplayState displayState;
}  // namespace detail

void Display_ResetState() { detail::displayState = SDisplayState{}; }
