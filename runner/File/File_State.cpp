#include "runner/File/File_State.h"

namespace detail {
// Built before every other static object and destroyed after them all, as the core area's state is.
__attribute__((init_priority(101))) SFileState fileState;
}  // namespace detail

void File_ResetState() { detail::fileState = SFileState{}; }
