#include "runner/Resource/Resource_State.h"

namespace detail {
constinit SResourceState resourceState;
}  // namespace detail

void Resource_ResetState() { detail::resourceState = SResourceState{}; }
