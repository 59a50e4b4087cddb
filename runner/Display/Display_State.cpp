#include "runner/Display/Display_State.h"

namespace {
SDisplayState g_state;
}  // namespace

SDisplayState& Display_State() { return g_state; }

void Display_ResetState() { g_state = SDisplayState{}; }
