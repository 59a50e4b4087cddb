// The platform built-ins' mutable state: the pause event's two flags. Main thread only.
#pragma once

#include "runner/Shell/Shell.h"

struct SShellState {
  bool pauseRequested = false;
  bool paused = false;
  SShellHooks hooks;
};

namespace detail {
extern SShellState shellState;
}  // namespace detail
inline SShellState& Shell_State() { return detail::shellState; }
void Shell_ResetState();
