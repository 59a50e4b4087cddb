#include "runner/Runner/Runner_State.h"

namespace {

// Constant-initialised: no start-up code of another file can find it half made.
constinit SRunnerState g_state;

}  // namespace

SRunnerState& Runner_State() { return g_state; }

void Runner_ResetState() { g_state = SRunnerState{}; }
