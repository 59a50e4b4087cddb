// The functions of Extension that only tests, fuzzers and benchmarks call: state to inspect or reset,
// counters, hooks, and entry points the game has no use for. Their definitions stay in the area's
// files; real code never includes this header.
#pragma once

#include "runner/Extension/Extension_Main.h"

// Adds a function under a name (argCount -1: any number) and returns its id.
int32_t Extension_Define(const char* name, int32_t argCount, ExtensionFn function);
// The name of the function with this id in the first package that names it; "" when none does.
std::string Extension_GetFunctionName(int32_t id);
// Source for a script function of a package (its file of kind 2), for a loader other than the game
// data file, which carries none; compiled by Extension_Prepare. False when no such function is loaded.
bool Extension_SetFunctionSource(const char* package, const char* function, const char* text);
void Extension_AddLibraryInitCode(const char* text);
