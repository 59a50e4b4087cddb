#include "runner/Shell/Shell_State.h"

namespace detail {
constinit SShellState shellState;
}  // namespace detail

void Shell_ResetState() {
  SShellState& s = detail::shellState;
  const std::lock_guard<std::mutex> hold(s.callbackLock);
  s.pauseRequested = false;
  s.paused = false;
  s.gameSwitch.reset();
  s.restarted = false;
  s.callbackQueue = -1;
}
