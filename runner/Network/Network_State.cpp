#include "runner/Network/Network_State.h"

#include <new>

#include "runner/Base/Base_Constinit.h"

namespace detail {
BASE_CONSTINIT_WITH_STRINGS SNetworkState networkState;
}  // namespace detail

void Network_ResetState() {
  Network_ShutdownAll();
  SNetworkState& s = detail::networkState;
  const bool curlReady = s.curlReady;  // the library stays set up for the process
  const Network_Hooks hooks = s.hooks;
  s.~SNetworkState();
  new (&s) SNetworkState();
  s.curlReady = curlReady;
  s.hooks = hooks;
}
