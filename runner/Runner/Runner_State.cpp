#include "runner/Runner/Runner_State.h"

namespace detail {

// Built before main (its strings have no constant constructor under every compiler); no start-up
// code of another file reaches it.
SRunnerState runnerState;

}  // namespace detail

void Runner_ResetState() { detail::runnerState = SRunnerState{}; }
