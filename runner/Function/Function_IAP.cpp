// The in-app purchase built-ins.
#include "runner/Code/Code_Error.h"
#include "runner/Code/Code_RuntimeError.h"
#include "runner/Function/Function_Builtin.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/IAP/IAP_Store.h"

namespace {

bool IapCountIs(int32_t argc, int32_t expected) {
  if (argc == expected) return true;
  VM_RuntimeError("Illegal argument count");
  return false;
}

}  // namespace

BUILTIN(F_IapActivate) {
  const BuiltinArgs a(argc, args);
  if (argc < 1) return;
  if (a.IsString(0)) {
    IAP_ActivateWithJson(a.TextOrNull(0));
  } else if (a.IsReal(0)) {
    IAP_ActivateWithList(a.Raw(0).Trunc());
  } else {
    IAP_Activate();
  }
}
BUILTIN(F_IapStatus) { CodeValue_SetReal(result, IAP_Status()); }
BUILTIN(F_IapAcquire) {
  const BuiltinArgs a(argc, args);
  if (!IapCountIs(argc, 2)) return;
  if (!a.IsString(0)) {
    VM_RuntimeError("Illegal argument to iap_acquire() - product_id must be a string");
    return;
  }
  const BuiltinText payload = a.AnyAsText(1);
  CodeValue_SetReal(result, IAP_Acquire(a.TextOrNull(0), a.IsString(1) ? a.TextOrNull(1) : payload.get()));
}
BUILTIN(F_IapConsume) {
  const BuiltinArgs a(argc, args);
  if (!IapCountIs(argc, 1)) return;
  if (!a.IsString(0)) {
    VM_RuntimeError("Illegal argument to iap_consume() - product_id must be a string");
    return;
  }
  CodeValue_SetReal(result, 0);
  IAP_Consume(a.TextOrNull(0));
}
BUILTIN(F_IapIsPurchased) {
  const BuiltinArgs a(argc, args);
  if (!IapCountIs(argc, 1)) return;
  CodeValue_SetReal(result, IAP_IsPurchased(a.TextOrNull(0)) ? 1 : 0);
}
BUILTIN(F_IapEnumerateProducts) {
  const BuiltinArgs a(argc, args);
  if (!IapCountIs(argc, 1)) return;
  if (!IAP_EnumerateProducts(a.Number(0).Trunc())) VM_RuntimeError("Data structure with index does not exist.");
}
BUILTIN(F_IapRestoreAll) { IAP_RestoreAll(); }
BUILTIN(F_IapProductDetails) {
  const BuiltinArgs a(argc, args);
  if (!IapCountIs(argc, 2)) return;
  const int32_t map = a.Number(1).Trunc();
  bool found = false;
  if (a.IsString(0)) {
    found = IAP_ProductDetailsById(a.TextOrNull(0), map);
  } else if (a.IsReal(0)) {
    found = IAP_ProductDetailsByIndex(a.Raw(0).Trunc(), map);
  }
  CodeValue_SetReal(result, found ? 1 : 0);
}
BUILTIN(F_IapPurchaseDetails) {
  const BuiltinArgs a(argc, args);
  if (!IapCountIs(argc, 2)) return;
  const int32_t map = a.Number(1).Trunc();
  bool found = false;
  if (a.IsString(0)) {
    found = IAP_PurchaseDetailsByOrder(a.TextOrNull(0), map);
  } else if (a.IsReal(0)) {
    found = IAP_PurchaseDetailsByIndex(a.Raw(0).Trunc(), map);
  }
  CodeValue_SetReal(result, found ? 1 : 0);
}
BUILTIN(F_IapDeprecated) { Code_Error_Show("IAP routine has been deprecated", true); }

namespace {

constexpr SBuiltinEntry kIapTable[] = {
    {"iap_activate", F_IapActivate, 1},
    {"iap_status", F_IapStatus, 0},
    {"iap_acquire", F_IapAcquire, 2},
    {"iap_consume", F_IapConsume, 1},
    {"iap_is_purchased", F_IapIsPurchased, 1},
    {"iap_enumerate_products", F_IapEnumerateProducts, 1},
    {"iap_restore_all", F_IapRestoreAll, 0},
    {"iap_product_details", F_IapProductDetails, 2},
    {"iap_purchase_details", F_IapPurchaseDetails, 2},
    {"iap_store_status", F_IapStatus, 0},
    {"iap_event_queue", F_IapDeprecated, 0},
    {"iap_product_status", F_IapDeprecated, 1},
    {"iap_is_downloaded", F_IapDeprecated, 1},
    {"iap_product_files", F_IapDeprecated, 2},
    {"iap_files_purchased", F_IapDeprecated, 0},
};

}  // namespace

void IAP_RegisterFunctions() { Function_AddTable(kIapTable); }
