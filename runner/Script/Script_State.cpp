#include "runner/Script/Script_State.h"

#include "runner/Script/Script_Main.h"

namespace {
SScriptState g_state;
}  // namespace

SScriptState& Script_State() { return g_state; }

void Script_ResetState() { Script_FreeAll(); }
