#include "runner/Path/Path_State.h"

namespace detail {
SPathState pathState;
}  // namespace detail

void Path_ResetState() { Path_FreeAll(); }
