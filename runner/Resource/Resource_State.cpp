#include "runner/Resource/Resource_State.h"

namespace {
SResourceState g_state;
}  // namespace

SResourceState& Resource_State() { return g_state; }

void Resource_ResetState() { g_state.lookup = nullptr; }
