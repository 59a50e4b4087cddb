#include "runner/Resource/Resource_State.h"

namespace detail {
SResourceState resourceState;
}  // namespace detail

void Resource_ResetState() { detail::resourceState = SResourceState{}; }
