// The platform module's argument rules, which its rows in other areas follow too.
#pragma once

#include <cstdint>
#include <string>

#include "runner/Function/Function_Builtin.h"

void Function_ShellSetText(SValue* result, const std::string& text);
// The count, and every argument of one kind; each refusal is reported.
bool Function_ShellCountIs(const BuiltinArgs& a, int32_t expected);
bool Function_ShellAllOfKind(const BuiltinArgs& a, int32_t kind);
bool Function_ShellChecked(const BuiltinArgs& a, int32_t count, int32_t kind);
