#include "runner/File/File_State.h"

#include "runner/Base/Base_Constinit.h"

namespace detail {
// Built before every other static object and destroyed after them all, as the core area's state is.
__attribute__((init_priority(101))) BASE_CONSTINIT_WITH_STRINGS SFileState fileState;
}  // namespace detail

void File_ResetState() { detail::fileState = SFileState{}; }
