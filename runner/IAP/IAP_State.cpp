#include "runner/IAP/IAP_State.h"

namespace detail {
SIapState iapState;
}  // namespace detail

void IAP_ResetState() {
  SIapState& s = detail::iapState;
  s.backend = nullptr;
  s.storeState = IAP_STATE_NOT_ACTIVATED;
  s.products.clear();
  s.purchases.clear();
  s.deferred.clear();
  {
    const std::lock_guard<std::mutex> lock(s.eventsLock);
    s.events.clear();
  }
}
