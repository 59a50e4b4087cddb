#include "runner/DS/DS_Value.h"

#include <cmath>
#include <cstring>

#include "runner/Code/Code_Text.h"
#include "runner/DS/DS_State.h"

void DS_SetPrecision(double x) { DS_State().precision = std::fabs(x); }
double DS_GetPrecision() { return DS_State().precision; }

int DS_CompareValues(const SValue* a, const SValue* b) {
  if (a->kind == VALUE_REAL && b->kind == VALUE_REAL) {
    // Single precision on purpose: 2^24 + 1 and 2^24 are the same value here.
    const double diff = DS_RealDifference(a->val, b->val);
    if (DS_State().precision > std::fabs(diff)) return 0;
    return diff < 0 ? -1 : 1;
  }
  if (a->kind == VALUE_STRING && b->kind == VALUE_STRING) {
    if (a->str == nullptr || b->str == nullptr) return 1;
    const int c = Code_TextCompare(a->str, b->str);  // unsigned bytes, as the C library compares
    return c == 0 ? 0 : (c < 0 ? -1 : 1);
  }
  return a->kind == VALUE_REAL ? -1 : 1;
}

int32_t DS_FindReal(const SValue* items, int32_t count, double value) {
  const double precision = DS_State().precision;
  for (int32_t i = 0; i < count; ++i) {
    if (items[i].kind == VALUE_REAL && precision > std::fabs(DS_RealDifference(items[i].val, value))) return i;
  }
  return -1;
}

void DS_StoreAny(SValue* slot, const SValue* value) {
  if (slot == value) return;
  // A copy first: the value may be held by what the slot is about to release.
  SValue copy;
  copy.v64 = 0;
  copy.flags = 0;
  Value_CopyShared(&copy, value);
  Value_Free(slot);
  *slot = copy;
}

void DS_CopyOutAny(SValue* result, const SValue* stored) {
  SValue copy;
  copy.v64 = 0;
  copy.flags = 0;
  Value_CopyShared(&copy, stored);
  copy.kind &= 0x00FFFFFFu;
  Value_Free(result);
  *result = copy;
}

uint32_t DS_MarkOf(const SValue* v) {
  if ((v->kind & 0xFFFFu) != 0) return 0;
  if ((v->kind & kDsMarkMap) != 0) return kDsMarkMap;
  if ((v->kind & kDsMarkList) != 0) return kDsMarkList;
  return 0;
}
