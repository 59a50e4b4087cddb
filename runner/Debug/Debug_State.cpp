#include "runner/Debug/Debug_State.h"

namespace detail {

SDebugState debugState;

}  // namespace detail

void Debug_ResetState() {
  Debug_ShutdownRemoteInterface();
  DebugOverlay_Shutdown();
  detail::debugState = SDebugState{};
}
