// The functions of Core that only tests, fuzzers and benchmarks call: state to inspect or reset,
// counters, hooks, and entry points the game has no use for. Their definitions stay in the area's
// files; real code never includes this header.
#pragma once

#include "runner/Core/Core_Date.h"
#include "runner/Core/Core_Options.h"
#include "runner/Core/Core_Priority.h"
#include "runner/Core/Core_Profiler.h"

// Seconds since 1970 of a date-time: (d - 25569) x 86400 truncated toward zero (the indefinite value for
// NaN or out of range).
int64_t Core_DateToSeconds(double d);
// As Core_DateSecondsToFields, for a date-time by the chosen time zone.
bool Core_DateFields(double d, std::tm* fields);
// Seconds from the start of the year to (month 1..12, day, hour, minute, second): 1 January at 00:00:00
// gives 0. 0 for a negative year.
int64_t Core_DateSecondsOfYear(int64_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second);

// Reads one token from `position` into the token buffer (CoreOptions_Token) and appends a copy to the
// parameter table. Characters 0x01-0x20 before it are skipped; a double quote toggles quoting and
// is not copied. A longer token is cut (the rest is consumed) and the command line refused (see
// CoreOptions_Refusal). Returns the position of the character that ended the token.
const char* Options_NextToken(const char* position);
const char* CoreOptions_Token();
// Resets every flag to its default, empties the parameter table, then reads the options from a
// command-line text (the program path first, as in a rebuilt command line).
void Options_Parse(const char* commandLine);
// Every option flag back to its default, the parameter table emptied, option texts freed.
void CoreOptions_ResetFlags();
const char* CoreOptions_FirstGameFile();

// The nice value a level asks for.
int32_t Core_NiceForLevel(int32_t level);

bool CoreProfiler_IsEnabled();
