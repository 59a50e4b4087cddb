#include "runner/IAP/IAP_Store.h"

#include <json-c/json.h>
#include <strings.h>

#include <cstring>
#include <iterator>

#include "platform/SharedLibrary.h"
#include "runner/Base/Base_Numeric.h"
#include "runner/Code/Code_Value.h"
#include "runner/Core/Core_Console.h"
#include "runner/DS/DS_Handles.h"
#include "runner/DS/DS_Json.h"
#include "runner/DS/DS_List.h"
#include "runner/DS/DS_Map.h"
#include "runner/DS/DS_Native.h"
#include "runner/IAP/IAP_State.h"
#include "runner/Run/Run_Async.h"
#include "runner/Run/Run_State.h"

// Defined below, used before.
void IAP_PostEvent(SIapEvent event);

namespace {

// The platform's store: activation fails, nothing else is answered.
class NoStore final : public IIapBackend {
 public:
  void Activate() override {
    SIapEvent event;
    event.pairs = {{"type", 0.0}, {"status", -1.0}};
    IAP_PostEvent(std::move(event));
  }
  void Purchase(const std::string&, const std::string&, int32_t) override {}
  void Consume(const std::string&) override {}
  void ProductDetails(const std::string&) override {}
  void Restore() override {}
};

IIapBackend& Backend() {
  static NoStore none;  // stateless
  IIapBackend* b = IAP_State().backend;
  return b != nullptr ? *b : none;
}

void Process(const SIapRequest& request) {
  SIapState& s = IAP_State();
  switch (request.type) {
    case 0:
      s.storeState = IAP_STATE_ACTIVATING;
      Backend().Activate();
      break;
    case 1:
      s.storeState = IAP_STATE_BUSY;
      Backend().Purchase(request.product, request.payload, request.purchaseIndex);
      break;
    case 2:
      s.storeState = IAP_STATE_BUSY;
      Backend().Consume(request.product);
      break;
    case 3:
      s.storeState = IAP_STATE_BUSY;
      Backend().ProductDetails(request.product);
      break;
    case 4:
      s.storeState = IAP_STATE_RESTORING;
      Backend().Restore();
      break;
    default: s.storeState = IAP_STATE_READY; break;
  }
}

void Defer(SIapRequest request) {
  DebugConsole.Output("BILLING: Request deferred, store isn't available right now\n");
  IAP_State().deferred.push_back(std::move(request));
}

void SubmitActivation(SIapRequest request) {
  switch (IAP_State().storeState) {
    case IAP_STATE_NOT_ACTIVATED:
    case IAP_STATE_UNAVAILABLE: Process(request); break;
    case IAP_STATE_ACTIVATING:
    case IAP_STATE_BUSY: Defer(std::move(request)); break;
    case IAP_STATE_READY: DebugConsole.Output("BILLING: Activate request ignored; Store has already loaded\n"); break;
    default: break;
  }
}

void Submit(SIapRequest request) {
  switch (IAP_State().storeState) {
    case IAP_STATE_NOT_ACTIVATED:
    case IAP_STATE_UNAVAILABLE: DebugConsole.Output("BILLING: Request ignored; Store is not available\n"); break;
    case IAP_STATE_ACTIVATING:
    case IAP_STATE_BUSY: Defer(std::move(request)); break;
    case IAP_STATE_READY: Process(request); break;
    default: break;
  }
}

SIapProduct* FindProduct(const char* id) {
  for (SIapProduct& p : IAP_State().products) {
    if (p.id && id != nullptr && *p.id == id) return &p;
  }
  return nullptr;
}

std::optional<std::string> StoreMapText(const CDS_Map* map, const char* key) {
  SValue k = CodeValue_Undefined();
  CodeValue_SetString(&k, key);
  const SDsMapEntry* entry = map->Find(&k);
  Value_Free(&k);
  if (entry == nullptr || CodeValue_Kind(&entry->value) != VALUE_STRING || entry->value.str == nullptr)
    return std::nullopt;
  return std::string(entry->value.str);
}

const SValue* MapValue(const CDS_Map* map, const char* key) {
  SValue k = CodeValue_Undefined();
  CodeValue_SetString(&k, key);
  const SDsMapEntry* entry = map->Find(&k);
  Value_Free(&k);
  return entry != nullptr ? &entry->value : nullptr;
}

void FillProduct(SIapProduct* product, const CDS_Map* map) {
  if (auto v = StoreMapText(map, "id")) product->id = v;
  if (auto v = StoreMapText(map, "title")) product->title = v;
  if (auto v = StoreMapText(map, "description")) product->description = v;
  auto type = StoreMapText(map, "type");
  if (!type && MapValue(map, "type") == nullptr) type = StoreMapText(map, "itemType");
  if (type) product->type = type;
  if (const SValue* price = MapValue(map, "price")) {
    if (CodeValue_Kind(price) == VALUE_STRING && price->str != nullptr) {
      product->price = std::string(price->str);
    } else if (CodeValue_Kind(price) == VALUE_REAL) {
      product->price = Base_FormatString("%.2f", price->val);
    }
  }
}

// json-c, bound on the first store event that carries a payload: only the store reads it.
struct SJsonApi {
  decltype(&::json_object_get_double) json_object_get_double;
  decltype(&::json_object_get_int64) json_object_get_int64;
  decltype(&::json_object_get_object) json_object_get_object;
  decltype(&::json_object_get_string) json_object_get_string;
  decltype(&::json_object_is_type) json_object_is_type;
  decltype(&::json_object_put) json_object_put;
  decltype(&::json_tokener_parse) json_tokener_parse;
};
SJsonApi g_jsonApi{};

#define JSON_SYMBOL(member) SHARED_LIBRARY_SYMBOL(g_jsonApi, "", member)
const platform::LibrarySymbol kJsonSymbols[] = {
    JSON_SYMBOL(json_object_get_double), JSON_SYMBOL(json_object_get_int64), JSON_SYMBOL(json_object_get_object),
    JSON_SYMBOL(json_object_get_string), JSON_SYMBOL(json_object_is_type),   JSON_SYMBOL(json_object_put),
    JSON_SYMBOL(json_tokener_parse),
};
#undef JSON_SYMBOL
constinit platform::SharedLibrary g_jsonLibrary("libjson-c.so.5", kJsonSymbols, std::size(kJsonSymbols));

// The first member named `key` (without regard to case) that `take` accepts, as `take` reads it.
template <typename Take>
auto JsonFind(json_object* object, const char* key, Take take) -> decltype(take(object)) {
  if (object == nullptr || !g_jsonApi.json_object_is_type(object, json_type_object)) return std::nullopt;
  for (lh_entry* e = lh_table_head(g_jsonApi.json_object_get_object(object)); e != nullptr; e = lh_entry_next(e)) {
    if (strcasecmp(static_cast<const char*>(lh_entry_k(e)), key) != 0) continue;
    if (auto read = take(static_cast<json_object*>(lh_entry_v(e)))) return read;
  }
  return std::nullopt;
}

// The members of a JSON object, keys matched without regard to case, texts only.
std::optional<std::string> JsonText(json_object* object, const char* key) {
  return JsonFind(object, key, [](json_object* value) -> std::optional<std::string> {
    if (!g_jsonApi.json_object_is_type(value, json_type_string)) return std::nullopt;
    return std::string(g_jsonApi.json_object_get_string(value));
  });
}

std::optional<double> JsonNumber(json_object* object, const char* key) {
  return JsonFind(object, key, [](json_object* value) -> std::optional<double> {
    if (g_jsonApi.json_object_is_type(value, json_type_int)) {
      return static_cast<double>(g_jsonApi.json_object_get_int64(value));
    }
    if (g_jsonApi.json_object_is_type(value, json_type_double)) return g_jsonApi.json_object_get_double(value);
    return std::nullopt;
  });
}

void RunDeferred() {
  SIapState& s = IAP_State();
  s.storeState = IAP_STATE_READY;
  if (s.deferred.empty()) return;
  const SIapRequest request = s.deferred.front();
  s.deferred.pop_front();
  DebugConsole.Output("BILLING: Executing deferred request=%d\n", request.type);
  Process(request);
}

int32_t StoreTakeSlot() {
  SIapState& s = IAP_State();
  for (size_t i = 0; i < s.purchases.size(); ++i) {
    if (!s.purchases[i]) {
      s.purchases[i].emplace();
      return static_cast<int32_t>(i);
    }
  }
  s.purchases.emplace_back(SIapPurchase{});
  return static_cast<int32_t>(s.purchases.size()) - 1;
}

void HandleProductData(json_object* json, CDS_Map* map) {
  SIapState& s = IAP_State();
  SIapProduct read;
  read.id = JsonText(json, "productId");
  read.title = JsonText(json, "title");
  read.price = JsonText(json, "price");
  read.description = JsonText(json, "description");
  read.type = JsonText(json, "type");
  int32_t index = -1;
  if (read.id) {
    SIapProduct* product = FindProduct(read.id->c_str());
    if (product == nullptr) {
      s.products.emplace_back();
      product = &s.products.back();
    }
    *product = read;
    product->verified = true;
    index = static_cast<int32_t>(product - s.products.data());
  }
  map->AddPair("product", 0, read.id ? read.id->c_str() : nullptr);
  map->AddPair("index", index, nullptr);
  if (s.storeState != IAP_STATE_ACTIVATING) RunDeferred();
}

void HandlePurchaseData(json_object* json, CDS_Map* map) {
  SIapState& s = IAP_State();
  SIapPurchase read;
  read.order = JsonText(json, "orderId");
  read.product = JsonText(json, "productId");
  read.token = JsonText(json, "purchaseToken");
  read.payload = JsonText(json, "developerPayload");
  read.receipt = JsonText(json, "receipt");
  // An answer without a state leaves the purchase as made (not bought), as a new purchase is.
  read.state = static_cast<int32_t>(JsonNumber(json, "purchaseState").value_or(read.state));
  read.response = static_cast<int32_t>(JsonNumber(json, "response").value_or(0));
  read.time = Base_TruncToInt32(JsonNumber(json, "purchaseTime").value_or(0));
  const std::optional<double> indexRead = JsonNumber(json, "purchaseIndex");
  int32_t slot = indexRead ? static_cast<int32_t>(*indexRead) : -1;
  if (read.product) {
    const auto sameProduct = [&](int32_t i) {
      return i >= 0 && static_cast<size_t>(i) < s.purchases.size() && s.purchases[i] && s.purchases[i]->product &&
             strcasecmp(s.purchases[i]->product->c_str(), read.product->c_str()) == 0;
    };
    int32_t found = sameProduct(slot) ? slot : -1;
    for (size_t i = 0; found < 0 && read.order && i < s.purchases.size(); ++i) {
      if (s.purchases[i] && s.purchases[i]->order == read.order) found = static_cast<int32_t>(i);
    }
    for (size_t i = 0; found < 0 && i < s.purchases.size(); ++i) {
      if (s.purchases[i] && s.purchases[i]->product == read.product && s.purchases[i]->state == 0) {
        found = static_cast<int32_t>(i);
      }
    }
    if (found < 0) found = StoreTakeSlot();
    s.purchases[static_cast<size_t>(found)] = read;
    slot = found;
  }
  map->AddPair("index", slot, nullptr);
  map->AddPair("response", read.response, nullptr);
  if (s.storeState != IAP_STATE_ACTIVATING && s.storeState != IAP_STATE_RESTORING) RunDeferred();
}

void HandleConsume(json_object* json, CDS_Map* map) {
  SIapState& s = IAP_State();
  const std::optional<std::string> product = JsonText(json, "productId");
  const std::optional<std::string> token = JsonText(json, "token");
  const std::optional<std::string> consumed = JsonText(json, "consumed");
  const bool wasConsumed = consumed && strcasecmp(consumed->c_str(), "true") == 0;
  if (product && wasConsumed) {
    DebugConsole.Output("BILLING(R): Product %s has been consumed\n", product->c_str());
    for (size_t i = 0; i < s.purchases.size(); ++i) {
      if (s.purchases[i] && s.purchases[i]->product == product && s.purchases[i]->token == token) {
        DebugConsole.Output("BILLING(R): Invalidating purchase %d\n", static_cast<int32_t>(i));
        s.purchases[i].reset();
      }
    }
  }
  map->AddPair("product", 0, product ? product->c_str() : nullptr);
  map->AddPair("consumed", wasConsumed ? 1 : 0, nullptr);
  RunDeferred();
}

void StoreHandle(const SIapEvent& event, CDS_Map* map) {
  std::optional<double> type;
  std::optional<double> status;
  for (const auto& [key, value] : event.pairs) {
    if (key == "type" && std::holds_alternative<double>(value)) type = std::get<double>(value);
    if (key == "status" && std::holds_alternative<double>(value)) status = std::get<double>(value);
  }
  if (!type) return;
  json_object* json = nullptr;
  if (!event.json.empty()) {
    std::string missing;
    if (g_jsonLibrary.Ready(&missing)) {
      json = g_jsonApi.json_tokener_parse(event.json.c_str());
    } else {
      DebugConsole.Output("IAP: %s\n", missing.c_str());
    }
  }
  switch (static_cast<int32_t>(*type)) {
    case 0:
      if (status.value_or(0) != 0) {
        IAP_State().storeState = IAP_STATE_UNAVAILABLE;
      } else {
        RunDeferred();
      }
      break;
    case 1: HandleProductData(json, map); break;
    case 2: HandlePurchaseData(json, map); break;
    case 3: HandleConsume(json, map); break;
    case 4: RunDeferred(); break;
    default: break;
  }
  if (json != nullptr) g_jsonApi.json_object_put(json);
}

void WriteProduct(const SIapProduct& p, int32_t mapId) {
  CDS_Map* map = DsMap_Get(mapId);
  if (map == nullptr) return;
  map->Clear();
  map->AddPair("id", 0, p.id ? p.id->c_str() : "");
  if (p.title) map->AddPair("title", 0, p.title->c_str());
  if (p.description) map->AddPair("description", 0, p.description->c_str());
  if (p.price) map->AddPair("price", 0, p.price->c_str());
  if (p.type) map->AddPair("type", 0, p.type->c_str());
  map->AddPair("verified", p.verified ? 1 : 0, nullptr);
}

bool ProductDetails(SIapProduct* p, int32_t map) {
  if (p == nullptr) return false;
  if (!p->verified) {
    SIapRequest request;
    request.type = 3;
    request.product = p->id.value_or("");
    Submit(std::move(request));
  }
  WriteProduct(*p, map);
  return true;
}

bool PurchaseDetails(const SIapPurchase& p, int32_t mapId) {
  CDS_Map* map = DsMap_Get(mapId);
  if (map == nullptr) return true;
  map->Clear();
  map->AddPair("product", 0, p.product.value_or("").c_str());
  map->AddPair("order", 0, p.order.value_or("").c_str());
  map->AddPair("receipt", 0, p.receipt.value_or("").c_str());
  map->AddPair("payload", 0, p.payload.value_or("").c_str());
  map->AddPair("token", 0, p.token.value_or("").c_str());
  map->AddPair("status", p.state, nullptr);
  map->AddPair("time", p.time, nullptr);
  map->AddPair("response", p.response, nullptr);
  return true;
}

}  // namespace

void IAP_SetBackend(IIapBackend* backend) { IAP_State().backend = backend; }

void IAP_PostEvent(SIapEvent event) {
  SIapState& s = IAP_State();
  const std::lock_guard<std::mutex> lock(s.eventsLock);
  s.events.push_back(std::move(event));
}

void IAP_ActivateWithList(int32_t listId) {
  CDS_List* list = DS_Lists().Get(listId);
  for (int32_t i = 0; list != nullptr && i < list->Size(); ++i) {
    const SValue* item = list->GetItem(i);
    if (item == nullptr || CodeValue_Kind(item) != VALUE_REAL || item->val < 0) continue;
    const CDS_Map* map = DsMap_Get(static_cast<int32_t>(item->val));
    IAP_State().products.emplace_back();
    if (map != nullptr) FillProduct(&IAP_State().products.back(), map);
  }
  IAP_Activate();
}

void IAP_ActivateWithJson(const char* text) {
  const int32_t decoded = DsJson_Decode(text);
  if (CDS_Map* map = DsMap_Get(decoded)) {
    SDsMapIterator it;
    for (SDsMapEntry* e = map->Begin(&it); e != nullptr; e = map->Next(&it)) {
      SIapProduct product;
      if (CodeValue_Kind(&e->key) == VALUE_STRING && e->key.str != nullptr) product.id = std::string(e->key.str);
      if (CodeValue_Kind(&e->value) == VALUE_REAL && e->value.val >= 0) {
        if (const CDS_Map* definition = DsMap_Get(static_cast<int32_t>(e->value.val)))
          FillProduct(&product, definition);
      }
      IAP_State().products.push_back(std::move(product));
    }
    DS_Destroy(DS_KIND_MAP, decoded);
  }
  IAP_Activate();
}

void IAP_Activate() { SubmitActivation(SIapRequest{}); }

int32_t IAP_Status() { return IAP_State().storeState; }

int32_t IAP_Acquire(const char* product, const char* payload) {
  SIapProduct* p = FindProduct(product);
  if (p == nullptr) {
    DebugConsole.Output("BILLING(R): Error, product %s does not exist\n", product != nullptr ? product : "");
    return -1;
  }
  const int32_t slot = StoreTakeSlot();
  IAP_State().purchases[static_cast<size_t>(slot)]->product = p->id;
  SIapRequest request;
  request.type = 1;
  request.product = p->id.value_or("");
  request.payload = payload != nullptr ? payload : "";
  request.purchaseIndex = slot;
  Submit(std::move(request));
  return slot;
}

void IAP_Consume(const char* product) {
  const SIapProduct* p = FindProduct(product);
  if (p == nullptr) {
    DebugConsole.Output("BILLING(R): Error, product %s does not exist\n", product != nullptr ? product : "");
    return;
  }
  SIapRequest request;
  request.type = 2;
  request.product = p->id.value_or("");
  Submit(std::move(request));
}

bool IAP_IsPurchased(const char* product) {
  for (const auto& p : IAP_State().purchases) {
    if (p && p->product && product != nullptr && *p->product == product && p->state == 0) return true;
  }
  return false;
}

bool IAP_EnumerateProducts(int32_t listId) {
  CDS_List* list = DS_Lists().Get(listId);
  if (list == nullptr) return false;
  for (const SIapProduct& p : IAP_State().products) {
    SValue v = CodeValue_Undefined();
    CodeValue_SetString(&v, p.id.value_or("").c_str());
    list->Add(&v);
    Value_Free(&v);
  }
  return true;
}

void IAP_RestoreAll() {
  SIapRequest request;
  request.type = 4;
  Submit(std::move(request));
}

bool IAP_ProductDetailsByIndex(int32_t index, int32_t map) {
  auto& products = IAP_State().products;
  if (index < 0 || static_cast<size_t>(index) >= products.size()) return false;
  return ProductDetails(&products[static_cast<size_t>(index)], map);
}

bool IAP_ProductDetailsById(const char* id, int32_t map) { return ProductDetails(FindProduct(id), map); }

bool IAP_PurchaseDetailsByIndex(int32_t index, int32_t map) {
  auto& purchases = IAP_State().purchases;
  if (index < 0 || static_cast<size_t>(index) >= purchases.size() || !purchases[static_cast<size_t>(index)]) {
    return false;
  }
  return PurchaseDetails(*purchases[static_cast<size_t>(index)], map);
}

bool IAP_PurchaseDetailsByOrder(const char* order, int32_t map) {
  for (const auto& p : IAP_State().purchases) {
    if (p && p->order && order != nullptr && *p->order == order) return PurchaseDetails(*p, map);
  }
  return false;
}

// Delivered here, not by the asynchronous walk, which passes only its own subtypes on.
void IAP_ProcessEvents() {
  SIapState& s = IAP_State();
  std::deque<SIapEvent> events;
  {
    const std::lock_guard<std::mutex> lock(s.eventsLock);
    events.swap(s.events);
  }
  for (const SIapEvent& event : events) {
    const int32_t mapId = DsMap_Create();
    CDS_Map* map = DsMap_Get(mapId);
    for (const auto& [key, value] : event.pairs) {
      if (std::holds_alternative<double>(value)) {
        map->AddPair(key.c_str(), std::get<double>(value), nullptr);
      } else {
        map->AddPair(key.c_str(), 0, std::get<std::string>(value).c_str());
      }
    }
    StoreHandle(event, map);
    Run_State().async.iapData = mapId;
    Async_PerformOther(ASYNC_SUBTYPE_IAP);
    DS_Destroy(DS_KIND_MAP, mapId);
  }
}

int32_t IAP_Data() { return Run_State().async.iapData; }
