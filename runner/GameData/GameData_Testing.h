// The functions of GameData that only tests, fuzzers and benchmarks call: state to inspect or reset,
// counters, hooks, and entry points the game has no use for. Their definitions stay in the area's
// files; real code never includes this header.
#pragma once

#include "runner/GameData/GameData.h"

int32_t GameData_HeaderGeneration();
// A string constant (STRG) by index; null outside the table.
const char* GameData_String(int32_t index);
// Why the last load failed ("" after a success).
const std::string& GameData_LastError();
// CODE: set when the chunk has data (this runner never runs it: code indices bind compiled functions).
bool GameData_HasBytecode();
int32_t GameData_CodeEntryCount();
// VARI: the record count (12-byte records).
int32_t GameData_VariableRefCount();
const SIniOptions& GameData_IniOptions();
const SDebugInfo& GameData_DebugInfo();
