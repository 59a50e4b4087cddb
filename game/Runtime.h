// What the game's code uses to reach the runner: the resolved ids of the names it calls and uses, the
// instance slots and the global slots, with the value rules the game's code keeps (truth above 0.5).
#pragma once

#include <cstdint>
#include <initializer_list>

#include "game/GameIndex.h"
#include "game/GameLink.h"
#include "runner/Code/CompiledGameCalls.h"
#include "runner/Code/CompiledGameLink.h"
#include "runner/Code/Value.h"

namespace game {

// The runner's id of built-in reference `ref` (fnref::...), -1 when it knows no such built-in.
inline int32_t FnId(int32_t ref) { return Game_BuiltinRefs()[ref]->id; }
// The runner's id of variable reference `ref` (varref::...).
inline int32_t VarId(int32_t ref) { return Game_VariableRefs()[ref]->id; }

// A value read as a number (strings and undefined: 0) and as a truth (above 0.5).
inline double Real(const SValue& v) {
  switch (Value_Kind(&v)) {
    case VALUE_REAL: return v.val;
    case VALUE_INT32: return v.v32;
    case VALUE_INT64: return static_cast<double>(v.v64);
    default: return 0.0;
  }
}
inline bool Truth(double d) { return d > 0.5; }

// Built-in variables of an instance by their reference.
inline double Get(CInstance* self, int32_t varRef) { return CompiledGame_GetReal(self, VarId(varRef)); }
inline void Set(CInstance* self, int32_t varRef, double value) { CompiledGame_SetReal(self, VarId(varRef), value); }

// An instance slot (islot::...) as a number, and writing one; instances without slots read 0.
inline double Slot(CInstance* self, int32_t slot) {
  SValue* slots = CompiledGame_Slots(self);
  return slots != nullptr ? Real(slots[slot]) : 0.0;
}
inline void SetSlot(CInstance* self, int32_t slot, double value) {
  if (SValue* slots = CompiledGame_Slots(self)) Value_SetReal(&slots[slot], value);
}

// A global slot (gslot::...).
inline double Global(int32_t slot) {
  SValue* globals = CompiledGame_Globals();
  return globals != nullptr && slot < CompiledGame_GlobalCount() ? Real(globals[slot]) : 0.0;
}
inline void SetGlobal(int32_t slot, double value) {
  SValue* globals = CompiledGame_Globals();
  if (globals != nullptr && slot < CompiledGame_GlobalCount()) Value_SetReal(&globals[slot], value);
}

// Calls built-in reference `ref` with real arguments and answers its result as a number.
inline double Call(CInstance* self, int32_t ref, std::initializer_list<double> args = {}) {
  SValue argv[16];
  int32_t n = 0;
  for (double a : args) {
    if (n == 16) break;
    argv[n] = Value_Undefined();
    Value_SetReal(&argv[n++], a);
  }
  SValue result = Value_Undefined();
  CompiledGame_Call(FnId(ref), &result, self, self, n, argv);
  const double d = Real(result);
  Value_Free(&result);
  return d;
}

}  // namespace game
