// The command line: its tokens, the parameter table the game reads back (parameter_count,
// parameter_string) and the option flags in Core_State().launch.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runner/Core/Core_Options.h"

inline constexpr size_t kOptionTokenSize = 4096;   // a token holds at most 4095 bytes
inline constexpr int32_t kMaxParameters = 100;

// Reads one token from `position` into the token buffer (Options_Token) and appends a copy to the
// parameter table. Characters 0x01-0x20 before it are skipped; a double quote toggles quoting and
// is not copied. A longer token is cut (the rest is consumed) and the command line refused (see
// Options_Refusal). Returns the position of the character that ended the token.
const char* Options_NextToken(const char* position);
const char* Options_Token();
// Why the command line last parsed must not be run (an over-long token), or null when it may.
const char* Options_Refusal();

// Resets every flag to its default, empties the parameter table, then reads the options from a
// command-line text (the program path first, as in a rebuilt command line).
void Options_Parse(const char* commandLine);
// The same from an argument vector, whose elements are tokens already (argv[0] is the program path).
void Options_ParseArgv(int argc, const char* const* argv);
// Every option flag back to its default, the parameter table emptied, option texts freed.
void Options_ResetFlags();

int32_t Core_ParameterCount();
// The token at `index`, or null outside the table.
const char* Core_ParameterString(int32_t index);

// The game file ("-game", or the program itself when the game layer embeds the data); null for none.
// Copied.
void Options_SetGameFile(const char* name);
const char* Options_GameFile();
// The first game file of this process that was loaded, kept for the game-switch built-ins.
void Options_NoteFirstGameFile();
const char* Options_FirstGameFile();
// Set while this run was started by a game switch that carries an exit game: load failures then end the
// game instead of the process.
void Options_SetLaunchedWithExit(bool launched);
bool Options_LaunchedWithExit();
