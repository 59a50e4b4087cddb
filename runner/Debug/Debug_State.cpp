#include "runner/Debug/Debug_State.h"

namespace detail {

// Not constinit: the link's texts are std::string, which not every compiler can build at compile time.
SDebugState debugState;

}  // namespace detail

void Debug_ResetState() {
  Debug_ShutdownRemoteInterface();
  DebugOverlay_Shutdown();
  detail::debugState = SDebugState{};
}
