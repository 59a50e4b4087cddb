// The built-in variables (ids below 10000, each a getter and an optional setter) and the globals with
// their declared-globals table: the names and storage the compiler, the interpreters and saved games
// share. Reading and writing a variable of an instance or a target is the variable area's.
#pragma once

#include <cstdint>

#include "runner/Code/Code_Variable.h"

class CInstance;
class IBuffer;

using VariableGetter = bool (*)(CInstance* self, int32_t index, SValue* result);
using VariableSetter = bool (*)(CInstance* self, int32_t index, SValue* value);

struct SBuiltinVariable {
  const char* name;  // a memory-manager copy, or a table's literal kept by reference when `literalName`
  VariableGetter getter;
  VariableSetter setter;
  bool writable;
  bool literalName;
  uint32_t nameHash;  // Base_NameHash(name), or 0 until the name index is made
};

inline constexpr int32_t kMaxBuiltinVariables = 500;
// The name index's slots: a power of two, at least twice the most built-ins.
inline constexpr int32_t kBuiltinVariableIndexSlots = 1024;

// `literalName`: the name is in static storage (a table's literal), kept by reference rather than copied.
// `nameHash`: the name's Base_NameHash when the caller has it (a constant table's), else 0.
void Variable_AddBuiltIn(const char* name, VariableGetter getter, VariableSetter setter, bool literalName = false,
                         uint32_t nameHash = 0);
int32_t Variable_FindBuiltIn(const char* name);
const char* Variable_GetBuiltInName(int32_t index);
int32_t CodeVariable_BuiltInCount();
// The entry of a registered id, or null.
const SBuiltinVariable* CodeVariable_GetBuiltIn(int32_t index);
// Forgets every built-in variable (they are registered again with the built-in functions).
void CodeVariable_FreeBuiltIns();

// Globals.
CVariableList* CodeVariable_Globals();  // never null: an empty list until the game is prepared
void Variable_PrepareGlobals();
SVariableNode* Variable_DeclareGlobal(int32_t id);
bool Variable_IsGlobalDeclared(int32_t id);
void Variable_SaveGlobals(IBuffer* buffer);
bool Variable_LoadGlobals(IBuffer* buffer);
void Variable_Finalize();
