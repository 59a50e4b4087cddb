// Built-in variables (ids below 10000, each a getter and an optional setter), the globals with their
// declared-globals table, and reads and writes of variables by target.
#pragma once

#include <cstdint>

#include "runner/Code/Code_Variable.h"

class CInstance;

using VariableGetter = bool (*)(CInstance* self, int32_t index, SValue* result);
using VariableSetter = bool (*)(CInstance* self, int32_t index, SValue* value);

struct SBuiltinVariable {
  char* name;
  VariableGetter getter;
  VariableSetter setter;
  bool writable;
};

inline constexpr int32_t kMaxBuiltinVariables = 500;

void Variable_AddBuiltIn(const char* name, VariableGetter getter, VariableSetter setter);
int32_t Variable_FindBuiltIn(const char* name);
const char* Variable_GetBuiltInName(int32_t index);
int32_t Variable_BuiltInCount();
// Forgets every built-in variable (they are registered again with the built-in functions).
void Variable_FreeBuiltIns();

bool Variable_GetValue(CInstance* instance, int32_t id, int32_t index, SValue* result);
bool Variable_SetValue(CInstance* instance, int32_t id, int32_t index, SValue* value);

// Globals.
CVariableList* Variable_Globals();  // never null: an empty list until the game is prepared
void Variable_PrepareGlobals();
SVariableNode* Variable_DeclareGlobal(int32_t id);
bool Variable_IsGlobalDeclared(int32_t id);
int32_t Variable_DeclaredGlobalsLength();
void Variable_SaveGlobals(IBuffer* buffer);
bool Variable_LoadGlobals(IBuffer* buffer);
void Variable_Finalize();

// By target: -3 all, 0..99999 an object, 100000+ an instance id (self and other resolved by the caller).
bool Variable_GetFromTarget(int32_t target, int32_t id, int32_t index, SValue* result);
bool Variable_GetSlotFromTarget(int32_t target, int32_t slot, int32_t index, SValue* result);
bool Variable_SetOnTarget(int32_t target, int32_t id, int32_t index, SValue* value);
void Variable_SetSlotOnTarget(int32_t target, int32_t slot, int32_t index, SValue* value);
