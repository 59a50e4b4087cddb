#include "runner/Path/Path_State.h"

namespace detail {
constinit SPathState pathState;
}  // namespace detail

void Path_ResetState() { Path_FreeAll(); }
