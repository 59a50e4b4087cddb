// Variables reached by name from scripts (variable_global_* and variable_local_*). The name becomes a
// variable id first: a built-in variable's index, else a user id, a name never seen before being added
// to the user names (so even the existence tests make a name known). Elements are packed as
// row × 32000 + column. The plain forms write element 0, not the whole value, so a plain write turns
// the variable into an array; a plain read gives element [0, 0] of an array and any other value whole
// (built-in variables get element 0 in both directions).
#pragma once

#include <cstdint>

struct SValue;
class CInstance;

// The packed index of element [row, column]. A row or column of 32000 or more is refused: false after
// the non-fatal report "Array index >= 32000". Negative ones pass and the variable layer answers them
// as bad elements.
bool VariableByName_Element(int32_t row, int32_t column, int32_t* element);

// The global list (built-in names included: they are ids like any other there). A null name reads and
// writes nothing and answers false.
bool VariableByName_GlobalGet(const char* name, SValue* result);
bool VariableByName_GlobalGetElement(const char* name, int32_t element, SValue* result);
void VariableByName_GlobalSet(const char* name, int32_t element, SValue* value);
// Whether the plain read succeeds: a variable never set counts unless reading one is an error.
bool VariableByName_GlobalExists(const char* name);

// The instance's own variables, built-in ones through their accessors. A null instance has none.
bool VariableByName_LocalGet(CInstance* self, const char* name, SValue* result);
bool VariableByName_LocalGetElement(CInstance* self, const char* name, int32_t element, SValue* result);
void VariableByName_LocalSet(CInstance* self, const char* name, int32_t element, SValue* value);
bool VariableByName_LocalExists(CInstance* self, const char* name);
