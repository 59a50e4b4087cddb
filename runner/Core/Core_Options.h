// The command line: its tokens, the parameter table the game reads back (parameter_count,
// parameter_string) and the option flags in Core_State().launch.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runner/Core/Core_Options.h"

inline constexpr size_t kOptionTokenSize = 4096;  // a token holds at most 4095 bytes
inline constexpr int32_t kMaxParameters = 100;

// Why the command line last parsed must not be run (an over-long token), or null when it may.
const char* CoreOptions_Refusal();

// The same from an argument vector, whose elements are tokens already. argv[0] is the program path
// (a parameter, not an option) unless `firstIsProgram` is false, as in the command line a game switch
// or the exit game rebuilds, which holds options only.
void CoreOptions_ParseArgv(int argc, const char* const* argv, bool firstIsProgram = true);

int32_t Core_ParameterCount();
// The token at `index`, or null outside the table.
const char* Core_ParameterString(int32_t index);

// The game file ("-game", or the program itself when the game layer embeds the data); null for none.
// Copied.
void CoreOptions_SetGameFile(const char* name);
const char* CoreOptions_GameFile();
// The first game file of this process that was loaded, kept for the game-switch built-ins.
void CoreOptions_NoteFirstGameFile();
// Set while this run was started by a game switch that carries an exit game: load failures then end the
// game instead of the process.
void CoreOptions_SetLaunchedWithExit(bool launched);
bool CoreOptions_LaunchedWithExit();
