#include "runner/Base/Base_State.h"

namespace detail {
constinit SBaseState baseState;
}  // namespace detail

void Base_ResetState() { detail::baseState.random = BaseRandom_Seeded(0); }
