// State behind global built-in variables whose owning modules do not keep it yet, and the working
// directory. Each field says who should take it over; until then the getters read it from here.
#pragma once

#include <cstdint>

struct SVariableHostState {
  bool dateUtc = false;             // date_set_timezone: calendar variables in UTC (the date built-ins)
  int32_t iapData = -1;             // in-app purchase data map id (the purchase layer)
  int32_t displayAA = 0;            // anti-aliasing levels the device offered (the graphics device)
  int32_t osVersion = (6 << 16) | 1;  // reported as Windows 7 (6.1), as the game was built for Windows
  // Width and height of a background resource; false when it does not exist (the background loader).
  bool (*backgroundSize)(int32_t background, int32_t* width, int32_t* height) = nullptr;
};
extern SVariableHostState g_VariableHost;

// The game file's folder with its final separator, computed once during loading (nothing when it is
// already known); when not empty it is announced on the console.
void Variable_InitWorkingDirectory();
// Null until computed.
const char* Variable_WorkingDirectory();
// Forgets it, and the temporary folder (shut-down, tests).
void Variable_FreeWorkingDirectory();
// The program's temporary folder with a final separator (the system's, until the platform sets one).
const char* Variable_TempDirectory();
void Variable_SetTempDirectory(const char* path);
