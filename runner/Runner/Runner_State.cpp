#include "runner/Runner/Runner_State.h"

namespace detail {

constinit SRunnerState runnerState;

}  // namespace detail

void Runner_ResetState() { detail::runnerState = SRunnerState{}; }
