#include "runner/Steam/Steam_State.h"

namespace detail {
SSteamState steamState;
}  // namespace detail

void Steam_ResetState() { detail::steamState = SSteamState{}; }
