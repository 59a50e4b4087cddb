// Purchases on the platform's store (activation fails) and on a scripted one: the store's states,
// deferred requests, product definitions, purchase and consume answers, and the deprecated routines.
#include "runner/IAP/IAP_Store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_State.h"
#include "runner/Code/Code_Value.h"
#include "runner/Core/Core_State.h"
#include "runner/DS/DS_Handles.h"
#include "runner/DS/DS_List.h"
#include "runner/DS/DS_Map.h"
#include "runner/DS/DS_Native.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/IAP/IAP_State.h"
#include "runner/IAP/IAP_Testing.h"
#include "tests/support/BuiltinCallSupport.h"
#include "tests/support/RegistrationTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ValueTestSupport.h"

namespace {

struct ScriptedStore final : IIapBackend {
  std::vector<std::string> calls;
  void Activate() override { calls.push_back("activate"); }
  void Purchase(const std::string& product, const std::string& payload, int32_t index) override {
    calls.push_back("purchase " + product + " " + payload + " " + std::to_string(index));
  }
  void Consume(const std::string& product) override { calls.push_back("consume " + product); }
  void ProductDetails(const std::string& product) override { calls.push_back("details " + product); }
  void Restore() override { calls.push_back("restore"); }
};

SIapEvent Event(double type, const std::string& json = "", double status = 0) {
  SIapEvent e;
  e.pairs = {{"type", type}, {"status", status}};
  e.json = json;
  return e;
}

std::string MapText(int32_t map, const char* key) {
  CDS_Map* m = DsMap_Get(map);
  SValue k = CodeValue_Undefined();
  CodeValue_SetString(&k, key);
  const SDsMapEntry* e = m != nullptr ? m->Find(&k) : nullptr;
  Value_Free(&k);
  if (e == nullptr) return "<absent>";
  if (CodeValue_Kind(&e->value) == VALUE_STRING) return e->value.str;
  return std::to_string(e->value.val);
}

class IapTest : public testing::Test {
 protected:
  IapTest() { IAP_ResetState(); }
  ~IapTest() override {
    IAP_ResetState();
    DS_FreeAll();
  }
  // Products "coins" (price 5) and "gems" (price "1,99 EUR") from a list of definition maps.
  void Declare() {
    const int32_t list = DsList_Create();
    for (auto [id, price] : {std::pair<const char*, const char*>{"coins", nullptr}, {"gems", "1,99 EUR"}}) {
      const int32_t map = DsMap_Create();
      DsMap_Get(map)->AddPair("id", 0, id);
      DsMap_Get(map)->AddPair("price", 5, price);
      SValue v = valuetest::Real(map);
      DS_Lists().Get(list)->Add(&v);
    }
    IAP_ActivateWithList(list);
  }
  test::ScopedConsoleCapture console;
};

TEST_F(IapTest, OnThePlatformStoreActivationFailsAndRequestsAreIgnored) {
  EXPECT_EQ(IAP_Status(), IAP_STATE_NOT_ACTIVATED);
  Declare();
  EXPECT_EQ(IAP_Status(), IAP_STATE_ACTIVATING);
  IAP_ProcessEvents();
  EXPECT_EQ(IAP_Status(), IAP_STATE_UNAVAILABLE);
  // iap_data keeps naming the map delivered last, which is destroyed once its event ran.
  EXPECT_GE(IAP_Data(), 0);
  EXPECT_EQ(DsMap_Get(IAP_Data()), nullptr);
  console.text.clear();
  EXPECT_EQ(IAP_Acquire("coins", "p"), 0);
  EXPECT_EQ(IAP_Acquire("nothing", "p"), -1);
  EXPECT_EQ(console.text,
            "BILLING: Request ignored; Store is not available\nBILLING(R): Error, product nothing does not exist\n");
  EXPECT_EQ(IAP_State().purchases[0]->state, -2);
  EXPECT_FALSE(IAP_IsPurchased("coins"));
  // A new activation starts the same sequence again.
  IAP_Activate();
  EXPECT_EQ(IAP_Status(), IAP_STATE_ACTIVATING);
}

TEST_F(IapTest, ProductDefinitionsFromAListAndFromJson) {
  Declare();
  IAP_ActivateWithJson(R"({"sword": {"title": "Sword", "price": 12.5, "itemType": "durable"}, "shield": 0})");
  ASSERT_EQ(IAP_State().products.size(), 4u);
  EXPECT_EQ(IAP_State().products[0].price.value_or("<none>"), "5.00");
  EXPECT_EQ(IAP_State().products[1].price.value_or("<none>"), "1,99 EUR");
  const int32_t map = DsMap_Create();
  EXPECT_TRUE(IAP_ProductDetailsById("sword", map));
  EXPECT_EQ(MapText(map, "title"), "Sword");
  EXPECT_EQ(MapText(map, "price"), "12.50");
  EXPECT_EQ(MapText(map, "type"), "durable");
  EXPECT_EQ(MapText(map, "verified"), "0.000000");
  // An index naming no product leaves the map alone.
  EXPECT_FALSE(IAP_ProductDetailsByIndex(9, map));
  EXPECT_EQ(MapText(map, "title"), "Sword");
  const int32_t list = DsList_Create();
  EXPECT_TRUE(IAP_EnumerateProducts(list));
  EXPECT_EQ(DS_Lists().Get(list)->Size(), 4);
}

TEST_F(IapTest, RequestsDeferredWhileActivatingRunAfterASuccessfulActivation) {
  ScriptedStore store;
  IAP_SetBackend(&store);
  Declare();
  EXPECT_EQ(IAP_Acquire("coins", "a"), 0);
  EXPECT_EQ(IAP_Acquire("gems", "b"), 1);
  EXPECT_EQ(store.calls, (std::vector<std::string>{"activate"}));
  IAP_PostEvent(Event(0));
  console.text.clear();
  IAP_ProcessEvents();
  EXPECT_EQ(console.text, "BILLING: Executing deferred request=1\n");
  EXPECT_EQ(store.calls.back(), "purchase coins a 0");
  EXPECT_EQ(IAP_Status(), IAP_STATE_BUSY);
  // The purchase answer, its keys in any case: bought, and the next deferred request goes out.
  IAP_PostEvent(Event(2, R"({"ORDERID": "o1", "productid": "coins", "PurchaseToken": "t", "purchaseState": 0,
                            "purchaseIndex": 0, "purchaseTime": 1700000000.9, "developerPayload": "a"})"));
  IAP_ProcessEvents();
  EXPECT_TRUE(IAP_IsPurchased("coins"));
  EXPECT_FALSE(IAP_IsPurchased("COINS"));
  EXPECT_EQ(store.calls.back(), "purchase gems b 1");
  const int32_t map = DsMap_Create();
  EXPECT_TRUE(IAP_PurchaseDetailsByOrder("o1", map));
  EXPECT_EQ(MapText(map, "token"), "t");
  EXPECT_EQ(MapText(map, "time"), "1700000000.000000");
  EXPECT_EQ(MapText(map, "status"), "0.000000");
}

// The state a purchase answer leaves, by what the answer says of it.
TEST_F(IapTest, APurchaseAnswerSetsTheStateItCarries) {
  struct Row {
    const char* stateMember;
    int32_t state;
    bool purchased;
  };
  const Row rows[] = {
      {R"("purchaseState": 0,)", 0, true},
      {R"("purchaseState": 1,)", 1, false},
      {"", -2, false},  // no state in the answer: as made
  };
  ScriptedStore store;
  for (const Row& row : rows) {
    IAP_ResetState();
    IAP_SetBackend(&store);
    Declare();
    IAP_PostEvent(Event(2, std::string("{") + row.stateMember + R"("orderId": "o", "productId": "coins"})"));
    IAP_ProcessEvents();
    ASSERT_EQ(IAP_State().purchases.size(), 1u) << row.stateMember;
    EXPECT_EQ(IAP_State().purchases[0]->state, row.state) << row.stateMember;
    EXPECT_EQ(IAP_IsPurchased("coins"), row.purchased) << row.stateMember;
  }
}

TEST_F(IapTest, ConsumeInvalidatesExactMatchesOnly) {
  ScriptedStore store;
  IAP_SetBackend(&store);
  Declare();
  // Three purchases of one product; only their tokens differ in case.
  const char* const tokens[] = {"t", "T", "t"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(IAP_Acquire("coins", ""), i);
    IAP_PostEvent(Event(2, std::string(R"({"orderId": "o)") + std::to_string(i) +
                               R"(", "productId": "coins", "purchaseIndex": )" + std::to_string(i) +
                               R"(, "purchaseToken": ")" + tokens[i] + R"("})"));
  }
  IAP_ProcessEvents();
  ASSERT_EQ(IAP_State().purchases.size(), 3u);
  console.text.clear();
  IAP_PostEvent(Event(3, R"({"productId": "coins", "token": "t", "consumed": "TRUE"})"));
  IAP_ProcessEvents();
  EXPECT_EQ(console.text,
            "BILLING(R): Product coins has been consumed\nBILLING(R): Invalidating purchase 0\n"
            "BILLING(R): Invalidating purchase 2\nBILLING: Executing deferred request=1\n");
  EXPECT_FALSE(IAP_State().purchases[0].has_value());
  EXPECT_TRUE(IAP_State().purchases[1].has_value());
  EXPECT_FALSE(IAP_State().purchases[2].has_value());
  // The first empty slot is taken again.
  EXPECT_EQ(IAP_Acquire("gems", ""), 0);
}

TEST_F(IapTest, RegisteredRowsAndTheDeprecatedRoutinesEndTheGame) {
  EXPECT_EQ(regtest::RegisteredBy(IAP_RegisterFunctions), regtest::ParseRows(R"(
iap_activate 1 iap_status 0 iap_acquire 2 iap_consume 1 iap_is_purchased 1 iap_enumerate_products 1
iap_restore_all 0 iap_product_details 2 iap_purchase_details 2 iap_store_status 0 iap_event_queue 0
iap_product_status 1 iap_is_downloaded 1 iap_product_files 2 iap_files_purchased 0)"));
  Function_Finalize();
  IAP_RegisterFunctions();
  {
    test::ScopedErrorKinds errors;
    EXPECT_EQ(calltest::CallBuiltinReal("iap_acquire", {valuetest::Real(1), valuetest::Str("p")}), -99);
    EXPECT_EQ(errors.KindOf("Illegal argument to iap_acquire() - product_id must be a string"), "goes on");
  }
  {
    test::ScopedTestHost host;
    SValue none = calltest::CallBuiltin("iap_event_queue", {});
    Value_Free(&none);
    ASSERT_EQ(host.errorBoxes.size(), 1u);
    EXPECT_NE(host.errorBoxes[0].find("IAP routine has been deprecated"), std::string::npos) << host.errorBoxes[0];
    EXPECT_EQ(Core_State().newRoom, ROOM_CODE_ABORT);
    EXPECT_TRUE(Code_State().errorAborting);
    Code_State().errorAborting = Code_State().errorOccurred = false;
    test::ResetCoreState();
  }
  Function_Finalize();
}

}  // namespace
