#include "runner/Background/Background_State.h"

namespace {
SBackgroundState g_state;
}  // namespace

SBackgroundState& Background_State() { return g_state; }

void Background_ResetState() {
  Background_FreeAll();
  g_state.sizeLookup = nullptr;
}
