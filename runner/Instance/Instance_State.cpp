#include "runner/Instance/Instance_State.h"

#include "runner/Instance/Instance_Table.h"

namespace detail {
SInstanceState instanceState;
}  // namespace detail

void Instance_ResetState() {
  Instance_FreeAll();
  delete detail::instanceState.table;
  detail::instanceState.table = nullptr;
  detail::instanceState.pendingObjectChanges.Clear();
  detail::instanceState.depthChanges.Clear();
  detail::instanceState.pendingActivations.Clear();
  detail::instanceState.activeList = nullptr;
  detail::instanceState.passCounter = 0;
  detail::instanceState.depth = 0;
  detail::instanceState.world = &detail::instanceState.empty;
  detail::instanceState.spriteInfo = nullptr;
}
