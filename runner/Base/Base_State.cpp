#include "runner/Base/Base_State.h"

namespace {
constinit SBaseState g_state;
}  // namespace

SBaseState& Base_State() { return g_state; }

void Base_ResetState() { g_state.random = Random_Seeded(0); }
