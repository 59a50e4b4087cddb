// Starting other programs and opening documents. Nothing passes through a shell: the arguments text is
// split into an argument vector by the Windows command-line rules and handed over word for word.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Starts `program` with `arguments` in the current folder, the argument vector split from both texts
// by the Windows rules (the program text taken whole when it names an existing file); with `wait`, returns only when it has
// ended, keeping the window answering every 50 ms. 0, or -1 with "Cannot execute %s" on the console.
int32_t File_ExecuteProgram(const char* program, const char* arguments, bool wait);
// Opens a file or address with the desktop's handler (xdg-open), the parameters split as above. 0, or
// -1 with "Cannot execute %s".
int32_t File_ExecuteShell(const char* file, const char* parameters);
