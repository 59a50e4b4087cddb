#include "runner/Extension/Extension_State.h"

namespace {
SExtensionState g_state;
}  // namespace

SExtensionState& Extension_State() { return g_state; }

void Extension_ResetState() { Extension_Clear(); }
