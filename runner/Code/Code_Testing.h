// The functions of Code that only tests, fuzzers and benchmarks call: state to inspect or reset,
// counters, hooks, and entry points the game has no use for. Their definitions stay in the area's
// files; real code never includes this header.
#pragma once

#include "runner/Code/Code_CompiledGameLink.h"
#include "runner/Code/Code_Constant.h"
#include "runner/Code/Code_Error.h"
#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_Main.h"
#include "runner/Code/Code_Value.h"
#include "runner/Code/Code_ValueOperator.h"
#include "runner/Code/Code_Variable.h"
#include "runner/Code/Code_VariableRegistry.h"

int32_t Code_GameCodeCount();

// A new memory-manager block holding a then b; a copy of the other one when one is null.
char* Code_StringConcat(const char* a, const char* b);

// How many values and stack entries hold a text (0 for null).
int32_t Code_TextHolders(const char* text);

// Appends a copy of the name and of the value (strings duplicated, arrays shared).
void Code_Constant_Add(const char* name, const SValue* value);
void Code_Constant_AddReal(const char* name, double value);
// Defines one game constant from its name text and value text. A refused name is shown to the player.
bool Code_Constant_Define(const char* name, const char* valueText);
int32_t Code_Constant_Count();
// The name of definition `n` in definition order, or null.
const char* Code_Constant_GetName(int32_t n);

// True when the user chose Abort.
bool Code_Error_Box(const char* text, bool canIgnore);

// Appends an entry (duplicates are separate entries) and returns the new count, so the entry's
// index is the result - 1. A name longer than 63 bytes is cut (and then copied whatever the flags).
// `nameHash` is the name's Base_NameHash when the caller has it (a constant table's row), else 0. (The
// runner's own built-ins come in constant tables, through CodeFunction_AppendEntries.)
int32_t Function_Add(const char* name, TRoutine function, int32_t argCount, int32_t flags = 0, uint32_t nameHash = 0);

// The name of the built-in being called (Code_State().currentBuiltin), or "" when the index names no
// entry.
const char* CodeFunction_CurrentName();
// Returns the lookups in force before.
SFunctionLookups CodeFunction_SetLookups(const SFunctionLookups& lookups);

// Code objects of the game data still alive (the list CCodeFromChunk links them into).
int32_t Code_ListCount();
bool Code_ExecuteWithResult(CInstance* self, CInstance* other, CCode* code, SValue* result);

void CodeValue_SetInt32(SValue* v, int32_t i);
// Text: appends to a growing memory-manager block held as (cursor, start, capacity).
void Value_AppendText(char** cursor, char** start, size_t* capacity, const SValue* v);
void Value_AppendString(char** cursor, char** start, size_t* capacity, const char* text);

SValue* Value_AddValueInt(SValue* result, const SValue* left, int32_t right);
SValue* Value_AddRealValue(SValue* result, double left, const SValue* right);
SValue* Value_SubValueInt(SValue* result, const SValue* left, int32_t right);
SValue* Value_SubRealValue(SValue* result, double left, const SValue* right);
SValue* Value_MulIntValue(SValue* result, int32_t left, const SValue* right);
SValue* Value_DivValueReal(SValue* result, const SValue* left, double right);

int32_t Code_Variable_Add(const char* name);  // existing or new id

int32_t CodeVariable_DeclaredGlobalsLength();
