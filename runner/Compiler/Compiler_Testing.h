// The functions of Compiler that only tests, fuzzers and benchmarks call: state to inspect or reset,
// counters, hooks, and entry points the game has no use for. Their definitions stay in the area's
// files; real code never includes this header.
#pragma once

#include "runner/Compiler/Compiler_Internal.h"

int32_t Compiler_TokenCount();
const SToken* Compiler_Tokens();
