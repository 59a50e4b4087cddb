// The runtime for running script text without a game, as start-up and the load of a game set it up:
// the hooks between the floors, the run globals, the built-in constants, the built-in functions and
// variables, the globals and the interpreter. The script tool, the fuzzers, the benchmarks and the
// tests open it the same way.
#pragma once

// Idempotent registries aside, open once per close. The registrars' progress lines go to the output
// console as they do at a game's load.
void Runner_OpenScripting();
// Frees what the open and the scripts run since made (scripts, arguments, globals, variables,
// constants, built-ins), so that the process can open it again.
void Runner_CloseScripting();
