#include "runner/Script/Script_State.h"

#include "runner/Base/Base_Constinit.h"
#include "runner/Script/Script_Main.h"

namespace detail {
BASE_CONSTINIT_WITH_STRINGS SScriptState scriptState;
}  // namespace detail

void Script_ResetState() { Script_FreeAll(); }
