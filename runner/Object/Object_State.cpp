#include "runner/Object/Object_State.h"

namespace {
SObjectState g_state;
}  // namespace

SObjectState& Object_State() { return g_state; }

void Object_ResetState() {
  Object_FreeAll();
  ObjectLists_Free();
  g_state.argumentRelative = false;
  g_state.spriteMarker = 0;
  g_state.forgetObject = nullptr;
}
