#include "runner/Debug/Debug_State.h"

namespace {

SDebugState g_state;

}  // namespace

SDebugState& Debug_State() { return g_state; }

void Debug_ResetState() {
  Debug_ShutdownRemoteInterface();
  DebugOverlay_Shutdown();
  g_state = SDebugState{};
}
