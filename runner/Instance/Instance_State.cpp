#include "runner/Instance/Instance_State.h"

#include "runner/Instance/Instance_Table.h"

namespace {
SInstanceState g_state;
}  // namespace

SInstanceState& Instance_State() { return g_state; }

void Instance_ResetState() {
  Instance_FreeAll();
  delete g_state.table;
  g_state.table = nullptr;
  g_state.pendingObjectChanges.Clear();
  g_state.depthChanges.Clear();
  g_state.pendingActivations.Clear();
  g_state.activeList = nullptr;
  g_state.passCounter = 0;
  g_state.depth = 0;
  g_state.world = &g_state.empty;
  g_state.spriteInfo = nullptr;
}
