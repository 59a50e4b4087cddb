// The slots behind argument0 ... argument15; the values and argument_count live in Code_State()
// (Code_State.h).
#pragma once

#include <cstdint>

#include "runner/Code/Code_Value.h"

inline constexpr int kArgumentSlots = 16;

// Where the running script's slots are: the slots of Code_State() outside any bytecode script call,
// the slots inside the interpreter's call record while a bytecode script runs (so a call neither
// saves nor restores its caller's slots). Read and written as an array.
//
// A call fills only the slots it passes: the rest are filled with real 0 when first touched, so a
// call of one argument neither clears fifteen slots on entry nor looks at them on return.
struct SArgumentSlots {
  SValue* at;
  int32_t filled;  // at[0 .. filled) hold values; the rest read as real 0
  // Set by a call that passed reals alone, cleared by any access that may write: while set, the
  // return has no text or array to look for in the slots.
  bool onlyReals = false;

  SValue& operator[](int i) {
    onlyReals = false;
    if (i >= filled) FillTo(i + 1);
    return at[i];
  }
  // A read that fills nothing: a slot past the filled ones reads as a shared real 0.
  const SValue& operator[](int i) const { return i < filled ? at[i] : Zero(); }
  SValue* begin() {
    onlyReals = false;
    FillTo(kArgumentSlots);
    return at;
  }
  SValue* end() { return at + kArgumentSlots; }

  void FillTo(int n);  // slots filled .. n-1 become real 0
  static const SValue& Zero();
};
