// Extension packages: functions of external libraries and of extension script code, named by id.
#pragma once

#include <cstdint>

#include <string>

#include "runner/Code/Code_Value.h"
#include "runner/GameData/GameData_Format.h"

class CInstance;

// Ids index the call table, so the largest one sizes it: games number their functions from 0, and a
// table this long is a few MiB, while a damaged id near 2^31 would ask for gigabytes before the game starts.
inline constexpr int32_t kExtensionIdLimit = 1 << 16;

// How an extension function is called: (argument count, arguments, result) -> false on failure.
using ExtensionFn = bool (*)(int32_t argc, SValue* args, SValue* result);

// The id of the first extension function with exactly this name, or -1.
int32_t Extension_FindFunction(const char* name);
// The argument count of the function with this id (-1 for any number), or -100 when no function has it.
int32_t Extension_GetArgCount(int32_t id);
// Calls function `id` with the result preset to real 0; false when there is no such function or it
// failed. Script functions of packages do not run this way (false).
bool Extension_Call(int32_t id, int32_t argc, SValue* args, SValue* result);
// The call from run-time compiled code: as Extension_Call, and a package's script function runs with
// `argc` arguments in the argument slots (the rest real 0), the caller's slots restored afterwards;
// a failure's error text then names the function.
bool Extension_InterpreterCall(int32_t id, CInstance* self, CInstance* other, int32_t argc, const SValue* args,
                               SValue* result);
// Forgets every function and package (package unload, shut-down).
void Extension_Clear();

// EXTN: reads the packages (offsets from the start of the file); false for a record outside it or a
// function id of kExtensionIdLimit or more (the reason in the game data's last error).
bool Extension_LoadChunk(const gamedata::View& file, uint32_t dataOffset, uint32_t dataLength);
// After loading: packages tagged "QovoGames" are dropped, library functions defined through the
// external-call layer, script functions with source compiled, and every package function takes the
// table entry of its id. False (reported as fatal) when a script function does not compile.
bool Extension_Prepare();
// Program texts run once at game start before the initialisation functions, each with a temporary
// instance; nothing in the game data fills the table. Running answers false when it is empty.
bool Extension_RunLibraryInitCode();
void Extension_FreeLibraryInitCode();
// Each file's initialisation (finalisation) function, package by package: a script of that name, else
// a function of the same package; false (reported as fatal) when a name is found nowhere.
bool Extension_CallInitFunctions();
bool Extension_CallFinalFunctions();
