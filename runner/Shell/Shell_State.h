// The platform built-ins' mutable state: the pause event's two flags (main thread only) and the
// script-callback queue with the lock its fillers take.
#pragma once

#include <mutex>

#include "runner/Shell/Shell.h"

struct SShellState {
  bool pauseRequested = false;
  bool paused = false;
  std::optional<SGameSwitch> gameSwitch;
  bool restarted = false;
  int32_t callbackQueue = -1;
  std::mutex callbackLock;
};

namespace detail {
extern SShellState shellState;
}  // namespace detail
inline SShellState& Shell_State() { return detail::shellState; }
void Shell_ResetState();
