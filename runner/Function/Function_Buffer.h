// The buffer built-ins' argument rules, which the asynchronous buffer rows (Function_Run.cpp) follow too.
#pragma once

#include <cstdint>
#include <string>

#include "runner/Function/Function_Builtin.h"

void Function_BufferReport(const std::string& text);
// Which kind each argument must be: 'r' a real, 's' a string, '*' anything.
bool Function_BufferKindsMatch(const BuiltinArgs& a, const char* kinds);
// The count and kinds, with the messages prefixed by `prefix`.
bool Function_BufferValid(const BuiltinArgs& a, const char* kinds, const std::string& prefix = "");
int32_t Function_BufferInt(const BuiltinArgs& a, int32_t i);
