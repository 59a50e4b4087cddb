#include "runner/Script/Script_State.h"

#include "runner/Script/Script_Main.h"

namespace detail {
SScriptState scriptState;
}  // namespace detail

void Script_ResetState() { Script_FreeAll(); }
