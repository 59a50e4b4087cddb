#include "runner/Object/Object_State.h"

namespace detail {
constinit SObjectState objectState;
}  // namespace detail

void Object_ResetState() {
  Object_FreeAll();
  ObjectLists_Free();
  detail::objectState.argumentRelative = false;
  detail::objectState.spriteMarker = 0;
  detail::objectState.hooks = Object_Hooks{};
}
