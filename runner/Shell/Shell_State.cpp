#include "runner/Shell/Shell_State.h"

namespace detail {
SShellState shellState;
}  // namespace detail

void Shell_ResetState() { detail::shellState = SShellState{}; }
