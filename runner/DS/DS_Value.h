// What every data structure does with the values it holds: the store and release rules, the
// precision-aware comparison, the nesting marks that say a real names a list or a map, and the copy
// handed back to scripts.
#pragma once

#include <cstdint>

#include "runner/Code/Code_Value.h"

// A list entry or map value whose kind word carries one of these holds a real naming a list or a map.
inline constexpr uint32_t kDsMarkList = 0x40000000u;
inline constexpr uint32_t kDsMarkMap = 0x80000000u;
inline constexpr uint32_t kDsMarks = kDsMarkList | kDsMarkMap;

// The comparison precision shared by every structure: |x|.
void DS_SetPrecision(double x);
double DS_GetPrecision();
// -1, 0 (equal) or 1. Reals (kind word exactly 0) compare in single precision within the precision;
// strings (exactly 1) by unsigned bytes, a missing text being greater; any other pair is never equal
// and a real orders before everything else.
int DS_CompareValues(const SValue* a, const SValue* b);
// The difference of two reals as DS_CompareValues takes it: each in single precision, and the
// difference too. Out of its range a real becomes an infinity, and the difference of two of them is
// no number, so never within the precision.
inline double DS_RealDifference(double a, double b) {
  const double fa = static_cast<float>(a);
  const double fb = static_cast<float>(b);
  return static_cast<float>(fa - fb);
}
// The first of `count` values DS_CompareValues finds equal to a real of `value`, or -1: a real entry
// (kind word exactly 0) within the precision, compared in line, without a call for each.
int32_t DS_FindReal(const SValue* items, int32_t count, double value);

// Kinds whose payload is the 8 bytes themselves (the plain numbers and pointers): copied and dropped
// without a call. A real, nearly every value, in two instructions; the rest by a bit test.
inline bool DS_IsBareKind(uint32_t kind) {
  constexpr uint32_t kOthers = 1u << VALUE_INT64 | 1u << VALUE_INT32 | 1u << VALUE_PTR;
  return kind == VALUE_REAL || (kind < 32 && ((kOthers >> kind) & 1u) != 0);
}
// DS_IsBareKind of a value, a plain real (nearly every one) told by its whole kind word first.
inline bool DS_IsBareValue(const SValue* v) { return v->kind == VALUE_REAL || DS_IsBareKind(CodeValue_Kind(v)); }
inline bool DS_OwnsPayload(const SValue* v) {
  const uint32_t kind = CodeValue_Kind(v);
  return kind == VALUE_STRING || kind == VALUE_ARRAY;
}

// DS_Store and DS_CopyOut for any kind.
void DS_StoreAny(SValue* slot, const SValue* value);
void DS_CopyOutAny(SValue* result, const SValue* stored);

// A plain number into a slot that owns nothing: the kind word whole (marks included).
inline void DS_StoreBare(SValue* slot, const SValue* value) {
  slot->v64 = value->v64;
  slot->flags = 0;
  slot->kind = value->kind;
}
// The slot's old payload is released, then the value copied: the kind word whole (marks included),
// strings duplicated, arrays shared. Storing a slot into itself changes nothing.
inline void DS_Store(SValue* slot, const SValue* value) {
  if (!DS_IsBareKind(CodeValue_Kind(value)) || DS_OwnsPayload(slot)) return DS_StoreAny(slot, value);
  DS_StoreBare(slot, value);
}
// DS_Store into a slot that holds nothing: the slot is written, never read.
inline void DS_StoreFresh(SValue* slot, const SValue* value) {
  slot->v64 = DS_IsBareKind(CodeValue_Kind(value)) ? value->v64 : 0;
  slot->flags = 0;
  slot->kind = value->kind;
  if (!DS_IsBareKind(CodeValue_Kind(value))) Value_CopyShared(slot, value);
}
// A value as scripts get it back: the result's old payload released, the kind word without its top
// byte, strings duplicated, arrays shared.
inline void DS_CopyOut(SValue* result, const SValue* stored) {
  if (!DS_IsBareKind(CodeValue_Kind(stored)) || DS_OwnsPayload(result)) return DS_CopyOutAny(result, stored);
  result->v64 = stored->v64;
  result->flags = 0;
  result->kind = stored->kind & 0x00FFFFFFu;
}
// A real 0 that owns nothing: what unused storage reads as.
inline void DS_SetZero(SValue* slot) {
  slot->v64 = 0;
  slot->flags = 0;
  slot->kind = VALUE_REAL;
}

// Which kind of structure a marked value names: kDsMarkMap, kDsMarkList or 0 when it names none (the
// mark is honoured only on a real; the map mark wins).
uint32_t DS_MarkOf(const SValue* v);
