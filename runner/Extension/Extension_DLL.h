// Functions of external shared libraries: defined once (library, function name, argument and result
// kinds), then called by index through libffi with one call interface per definition. A library is the
// game's own copy in its bundle folder, else the name as the system's loader takes it (a system library
// by its name or any path); never one where scripts write (the save area, the temporary folder). Main
// thread only.
#pragma once

#include <cstdint>

#include "runner/Code/Code_Value.h"

inline constexpr int32_t kDllMaxArgs = 16;

// The index of the new definition, or -1 (more than 16 arguments, text arguments with more than 4, a
// library refused or not loading, a function under neither its plain nor its decorated name). The
// convention is accepted and not used.
int32_t DLL_Define(const char* library, const char* function, int32_t convention, int32_t argCount,
                   const bool* argIsText, bool resultIsText);
// The result is always set: real 0 when nothing was called (an unknown index, another argument count,
// a freed library, "-ext", or a value of another kind than defined).
void DLL_Call(int32_t index, int32_t argCount, const SValue* args, SValue* result);
// Unloads the library (named as given, or as definition resolves it) and clears it in every definition.
void DLL_Free(const char* library);
// 0: every definition forgotten (libraries still loaded stay loaded).
void DLL_ResizeTable(int32_t length);
