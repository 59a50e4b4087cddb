// The purchase layer's mutable state. The event queue is the one part a backend may fill from another
// thread: it is guarded by its own lock; the rest belongs to the main thread.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "runner/IAP/IAP_Store.h"

struct SIapProduct {
  std::optional<std::string> id, title, description, price, type;
  bool verified = false;
};

struct SIapPurchase {
  std::optional<std::string> order, product, receipt, token, payload;
  int32_t response = 0;
  int32_t time = 0;
  int32_t state = -2;  // 0: purchased
};

struct SIapRequest {
  int32_t type = 0;
  std::string product;
  std::string payload;
  int32_t purchaseIndex = 0;
};

struct SIapState {
  IIapBackend* backend = nullptr;  // null: the platform's
  int32_t storeState = IAP_STATE_NOT_ACTIVATED;
  std::vector<SIapProduct> products;
  std::vector<std::optional<SIapPurchase>> purchases;  // empty slots after invalidation
  std::deque<SIapRequest> deferred;
  std::mutex eventsLock;  // guards `events`
  std::deque<SIapEvent> events;
};

namespace detail {
extern SIapState iapState;
}  // namespace detail
inline SIapState& IAP_State() { return detail::iapState; }
void IAP_ResetState();
