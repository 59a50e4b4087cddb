// What the game's code uses to reach the runner: the resolved ids of the names it calls and uses, the
// instance slots and the global slots, with the value rules the game's code keeps (truth above 0.5).
#pragma once

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "game/GameCode.h"
#include "game/GameIndex.h"
#include "game/GameLink.h"
#include "runner/Code/Code_CompiledGameCalls.h"
#include "runner/Code/Code_CompiledGameLink.h"
#include "runner/Code/Code_RuntimeError.h"
#include "runner/Code/Code_Value.h"

namespace game {

// The runner's id of built-in reference `ref` (fnref::...), -1 when it knows no such built-in.
inline int32_t FnId(int32_t ref) { return Game_BuiltinRefs()[ref]->id; }
// The runner's id of variable reference `ref` (varref::...).
inline int32_t VarId(int32_t ref) { return Game_VariableRefs()[ref]->id; }

// A value read as a number (strings and undefined: 0) and as a truth (above 0.5).
inline double Real(const SValue& v) {
  switch (CodeValue_Kind(&v)) {
    case VALUE_REAL: return v.val;
    case VALUE_INT32: return v.v32;
    case VALUE_INT64: return static_cast<double>(v.v64);
    default: return 0.0;
  }
}
inline bool Truth(double d) { return d > 0.5; }

// The run time's addition of a number to a variable: strings are a fatal error, kinds other than
// numbers stay as they are.
inline void AddTo(SValue* v, double amount) {
  switch (CodeValue_Kind(v)) {
    case VALUE_REAL: v->val += amount; break;
    case VALUE_STRING: VM_RuntimeError("unable to add a number to string"); break;
    default: break;
  }
}

// Built-in variables of an instance by their reference.
inline double Get(CInstance* self, int32_t varRef) { return GameLink_GetReal(self, VarId(varRef)); }
inline void Set(CInstance* self, int32_t varRef, double value) { GameLink_SetReal(self, VarId(varRef), value); }

// An instance slot (islot::...) as a number, and writing one; instances without slots read 0.
inline double Slot(CInstance* self, int32_t slot) {
  SValue* slots = GameLink_Slots(self);
  return slots != nullptr ? Real(slots[slot]) : 0.0;
}
inline void SetSlot(CInstance* self, int32_t slot, double value) {
  if (SValue* slots = GameLink_Slots(self)) CodeValue_SetReal(&slots[slot], value);
}

// An instance slot as the value it holds, or null for an instance without slots.
inline SValue* SlotValue(CInstance* self, int32_t slot) {
  SValue* slots = GameLink_Slots(self);
  return slots != nullptr ? &slots[slot] : nullptr;
}

// A global slot (gslot::...).
inline double Global(int32_t slot) {
  SValue* globals = Code_GameGlobals();
  return globals != nullptr && slot < Code_GameGlobalCount() ? Real(globals[slot]) : 0.0;
}
inline void SetGlobal(int32_t slot, double value) {
  SValue* globals = Code_GameGlobals();
  if (globals != nullptr && slot < Code_GameGlobalCount()) CodeValue_SetReal(&globals[slot], value);
}

// An argument of a built-in call: a real, a text, or a value passed as it is (a texture handle is a
// pointer value, which a number would lose).
struct Arg {
  Arg(double d) : real(d) {}
  Arg(int i) : real(i) {}
  Arg(const char* t) : text(t) {}
  Arg(const SValue* v) : value(v) {}
  double real = 0.0;
  const char* text = nullptr;
  const SValue* value = nullptr;
};

// Calls built-in reference `ref` with self and other `self` and leaves its result in `result` (freed
// first); a built-in this build lacks leaves it undefined.
inline void CallInto(CInstance* self, int32_t ref, std::initializer_list<Arg> args, SValue* result) {
  SValue argv[16];
  int32_t n = 0;
  for (const Arg& a : args) {
    if (n == 16) break;
    argv[n] = CodeValue_Undefined();
    if (a.value != nullptr) {
      Value_CopyShared(&argv[n++], a.value);
    } else if (a.text != nullptr) {
      CodeValue_SetString(&argv[n++], a.text);
    } else {
      CodeValue_SetReal(&argv[n++], a.real);
    }
  }
  Value_Free(result);
  *result = CodeValue_Undefined();
  GameLink_Call(FnId(ref), result, self, self, n, argv);
  for (int32_t i = 0; i < n; ++i) Value_Free(&argv[i]);
}

// The same, answering the result as a number; a built-in this build lacks answers 0.
inline double Call(CInstance* self, int32_t ref, std::initializer_list<Arg> args = {}) {
  SValue result = CodeValue_Undefined();
  CallInto(self, ref, args, &result);
  const double d = Real(result);
  Value_Free(&result);
  return d;
}

// Comparisons of reals as compiled code makes them, with the runner's tolerance.
inline bool Lt(double a, double b) { return a - b < -GameLink_Epsilon(); }
inline bool Gt(double a, double b) { return a - b > GameLink_Epsilon(); }
inline bool Eq(double a, double b) { return std::fabs(a - b) <= GameLink_Epsilon(); }

// Another instance's built-in variable, by id or object (its first instance), and its slot.
inline double TargetGet(int32_t target, int32_t varRef) {
  return GameLink_GetTargetReal(target, VarId(varRef), ARRAY_INDEX_NONE);
}
inline double TargetSlot(int32_t target, int32_t slot) { return GameLink_GetTargetSlot(target, slot); }

// The instances a `with` over `target` runs on, in its order.
inline std::vector<CInstance*> Targets(int32_t target, CInstance* self) {
  std::vector<CInstance*> list(16);
  int32_t n = GameLink_Targets(target, self, self, list.data(), static_cast<int32_t>(list.size()));
  if (n > static_cast<int32_t>(list.size())) {
    list.resize(n);
    n = GameLink_Targets(target, self, self, list.data(), n);
  }
  list.resize(n > 0 ? n : 0);
  return list;
}

// A slot written on every instance of an object (or the one instance an id names).
inline void SetSlotOnAll(CInstance* self, int32_t target, int32_t slot, double value) {
  for (CInstance* i : Targets(target, self)) SetSlot(i, slot, value);
}
inline void SetOnAll(CInstance* self, int32_t target, int32_t varRef, double value) {
  for (CInstance* i : Targets(target, self)) Set(i, varRef, value);
}
inline void DestroyAll(CInstance* self, int32_t target) {
  for (CInstance* i : Targets(target, self)) GameLink_Destroy(i);
}

inline bool Exists(CInstance* self, int32_t designator) { return GameLink_Exists(self, self, designator); }
inline int32_t Create(double x, double y, int32_t object) {
  return GameLink_Create(static_cast<float>(x), static_cast<float>(y), object);
}

// The wall script for `self` placed at (x, y) over the heights zlow..zhigh: the id of the first wall
// piece it meets there, or 0.
inline double CollideCheck(CInstance* self, double x, double y, double zlow, double zhigh) {
  SValue a[4];
  SValue* args[4];
  const double values[4] = {x, y, zlow, zhigh};
  for (int i = 0; i < 4; ++i) {
    a[i] = CodeValue_Undefined();
    CodeValue_SetReal(&a[i], values[i]);
    args[i] = &a[i];
  }
  SValue result = CodeValue_Undefined();
  cvl_Script_collidecheck(self, self, &result, 4, args);
  const double d = Real(result);
  Value_Free(&result);
  return d;
}

// point_direction from single-precision coordinates, widened.
inline double PointDirection(double x1, double y1, double x2, double y2) {
  return GameLink_PointDirection(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
                                 static_cast<float>(y2));
}

// lengthdir in the runner's single-precision form, widened.
inline double LengthdirX(double length, double direction) {
  return GameLink_LengthdirX(static_cast<float>(length), static_cast<float>(direction));
}
inline double LengthdirY(double length, double direction) {
  return GameLink_LengthdirY(static_cast<float>(length), static_cast<float>(direction));
}

}  // namespace game
