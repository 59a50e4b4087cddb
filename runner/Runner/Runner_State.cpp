#include "runner/Runner/Runner_State.h"

namespace detail {

// Constant-initialised: no start-up code of another file can find it half made.
constinit SRunnerState runnerState;

}  // namespace detail

void Runner_ResetState() { detail::runnerState = SRunnerState{}; }
