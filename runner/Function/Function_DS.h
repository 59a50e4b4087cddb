// Shared by the data-structure binding files.
#pragma once

#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "runner/Code/Code_Value.h"
#include "runner/DS/DS_Handles.h"
#include "runner/DS/DS_Value.h"

// The grid rows, in their order after the other data-structure rows.
void Function_RegisterDsGrid();

// The quick rows take a built-in's common case (whole real handles and positions, a live
// structure, plain numbers) in a body that makes no call and so saves no registers: a short row's
// entry and exit were a third of it. Anything else goes on to the general row, which makes every report.

// A real argument that is a whole number in 32 bits: what Handle and Position read it as.
[[gnu::always_inline]] inline bool Function_WholeArg(const SValue& v, int32_t* out) {
  if ((v.kind & VALUE_KIND_MASK) != VALUE_REAL) return false;
#if defined(__SSE2__)
  // The truncation gives the indefinite value for NaN and out of range, which converts back to the
  // real only when it was that very number.
  const int32_t i = _mm_cvttsd_si32(_mm_set_sd(v.val));
#else
  if (!(v.val > -2147483649.0 && v.val < 2147483648.0)) return false;
  const auto i = static_cast<int32_t>(v.val);
#endif
  *out = i;
  return static_cast<double>(i) == v.val;
}
// A real argument as Round reads it, for a quick row whose general row rounds and whose caller then
// tests the number against a count as unsigned: the processor's conversion rounds half to even in the
// rounding mode the runner keeps, and gives the indefinite value, which no such test passes, for NaN and
// out of range.
[[gnu::always_inline]] inline bool Function_RoundedArg(const SValue& v, int32_t* out) {
  if ((v.kind & VALUE_KIND_MASK) != VALUE_REAL) return false;
#if defined(__SSE2__)
  *out = _mm_cvtsd_si32(_mm_set_sd(v.val));
  return true;
#else
  return Function_WholeArg(v, out);
#endif
}
// The live structure a real handle names as Round reads it; null for anything else.
template <typename T>
[[gnu::always_inline]] inline T* Function_QuickRoundedHandle(const DsHandleTable<T>& table, const SValue& v) {
  int32_t h;
  if (!Function_RoundedArg(v, &h) || static_cast<uint32_t>(h) >= static_cast<uint32_t>(table.count)) return nullptr;
  return table.items[h];
}
// The live structure a whole real handle names; null for anything else.
template <typename T>
[[gnu::always_inline]] inline T* Function_QuickHandle(const DsHandleTable<T>& table, const SValue& v) {
  int32_t h;
  if (!Function_WholeArg(v, &h) || static_cast<uint32_t>(h) >= static_cast<uint32_t>(table.count)) return nullptr;
  return table.items[h];
}
// DS_CopyOut of a plain number into a result that owns nothing; false leaves it to the general row.
[[gnu::always_inline]] inline bool Function_QuickGive(SValue* result, const SValue* stored) {
  if (!DS_IsBareKind(CodeValue_Kind(stored)) || DS_OwnsPayload(result)) return false;
  result->v64 = stored->v64;
  result->flags = 0;
  result->kind = stored->kind & 0x00FFFFFFu;
  return true;
}
// The general row `name` behind a quick one.
#define GENERAL_ROW(name) \
  [[gnu::noinline]] void name(SValue* result, CInstance* self, CInstance* other, int32_t argc, SValue* args)
