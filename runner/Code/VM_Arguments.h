// The slots behind argument0 ... argument15; the values and argument_count live in Code_State()
// (Code_State.h).
#pragma once

inline constexpr int kArgumentSlots = 16;

struct SValue;

// Where the running script's slots are: the slots of Code_State() outside any bytecode script call,
// the slots inside the interpreter's call record while a bytecode script runs (so a call neither
// saves nor restores its caller's slots). Read and written as an array.
struct SArgumentSlots {
  SValue* at;
  SValue& operator[](int i) const { return at[i]; }
  SValue* begin() const { return at; }
  SValue* end() const { return at + kArgumentSlots; }
};
