#include "runner/File/File_State.h"

namespace {
// Built before every other static object and destroyed after them all, as the core area's state is.
__attribute__((init_priority(101))) SFileState g_state;
}  // namespace

SFileState& File_State() { return g_state; }

void File_ResetState() { g_state = SFileState{}; }
