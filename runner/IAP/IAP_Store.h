// In-app purchases: the product and purchase tables, the store's state, requests deferred while the
// store is busy, and the events a store backend posts, delivered once a step as the "other" event 66
// with their map in `iap_data`.
//
// Only in-process backends post events here. A backend that reaches a real store must verify the
// store's receipts or signatures before it posts a purchase: a posted purchase counts as bought.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

// An event as a backend posts it: its pairs (with "type"), and the store's JSON answer, if any.
struct SIapEvent {
  std::vector<std::pair<std::string, std::variant<double, std::string>>> pairs;
  std::string json;  // empty: none
};

class IIapBackend {
 public:
  virtual ~IIapBackend() = default;
  virtual void Activate() = 0;
  virtual void Purchase(const std::string& product, const std::string& payload, int32_t purchaseIndex) = 0;
  virtual void Consume(const std::string& product) = 0;
  virtual void ProductDetails(const std::string& product) = 0;
  virtual void Restore() = 0;
};

enum : int32_t {
  IAP_STATE_NOT_ACTIVATED = -2,
  IAP_STATE_UNAVAILABLE = -1,
  IAP_STATE_ACTIVATING = 0,
  IAP_STATE_READY = 1,
  IAP_STATE_BUSY = 2,
  IAP_STATE_RESTORING = 3,
};
inline constexpr int32_t ASYNC_SUBTYPE_IAP = 66;

// Products from a list of definition maps, or from JSON text; then an activation request.
void IAP_ActivateWithList(int32_t list);
void IAP_ActivateWithJson(const char* text);
void IAP_Activate();
int32_t IAP_Status();
// The new purchase slot, or -1 (logged) when no product has that id.
int32_t IAP_Acquire(const char* product, const char* payload);
void IAP_Consume(const char* product);
bool IAP_IsPurchased(const char* product);
// False when the list does not exist.
bool IAP_EnumerateProducts(int32_t list);
void IAP_RestoreAll();
// By index (a real) or id (a text); false, the map untouched, when none.
bool IAP_ProductDetailsByIndex(int32_t index, int32_t map);
bool IAP_ProductDetailsById(const char* id, int32_t map);
bool IAP_PurchaseDetailsByIndex(int32_t index, int32_t map);
bool IAP_PurchaseDetailsByOrder(const char* order, int32_t map);

// Once a step, before the other asynchronous sources: delivers every posted event.
void IAP_ProcessEvents();
