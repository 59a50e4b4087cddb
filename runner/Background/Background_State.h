// The backgrounds area's mutable state. Main thread only.
#pragma once

#include "runner/Background/Background_Main.h"
#include "runner/GameData/GameData_Table.h"

struct SBackgroundState {
  // Background_Main: the BGND table, and the size lookup the resources area installs.
  CResourceTable<CBackground> backgrounds;
  BackgroundSizeFn sizeLookup = nullptr;
};

namespace detail {
extern SBackgroundState backgroundState;
}  // namespace detail
inline SBackgroundState& Background_State() { return detail::backgroundState; }
// Back to the start-up state: the table freed as Background_FreeAll frees it, no size lookup.
void Background_ResetState();
