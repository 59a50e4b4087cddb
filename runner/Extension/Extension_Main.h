// Extension packages: functions of external libraries and of extension script code, named by id.
#pragma once

#include <cstdint>

#include "runner/Code/Value.h"
#include "runner/GameData/GameData_Format.h"

// How an extension function is called: (argument count, arguments, result) -> false on failure.
using ExtensionFn = bool (*)(int32_t argc, SValue* args, SValue* result);

// Adds a function under a name (argCount -1: any number) and returns its id.
int32_t Extension_Define(const char* name, int32_t argCount, ExtensionFn function);
// The id of the first extension function with exactly this name, or -1.
int32_t Extension_FindFunction(const char* name);
// The argument count of the function with this id (-1 for any number), or -100 when no function has it.
int32_t Extension_GetArgCount(int32_t id);
// Calls function `id` with the result preset to real 0; false when there is no such function or it
// failed.
bool Extension_Call(int32_t id, int32_t argc, SValue* args, SValue* result);
// Forgets every function and package (package unload, shut-down).
void Extension_Clear();

// EXTN: reads the packages (offsets from the start of the file); false for a record outside it.
bool Extension_LoadChunk(const gamedata::View& file, uint32_t dataOffset, uint32_t dataLength);
// After loading: packages tagged "QovoGames" are dropped, library functions defined through the
// external-call layer, and every package function takes the table entry of its id. True.
bool Extension_Prepare();
// Each file's initialisation (finalisation) function, package by package: a script of that name, else
// a function of the same package; false (reported as fatal) when a name is found nowhere.
bool Extension_CallInitFunctions();
bool Extension_CallFinalFunctions();
// How an initialisation or finalisation function that is a script runs: false when no script has the
// name, else *ok tells whether it ran without an error.
void Extension_SetScriptRunner(bool (*runScript)(const char* name, bool* ok));
