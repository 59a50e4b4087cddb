// The registry built-ins' store: names and texts kept in memory for the run, never written anywhere.
// Names match without regard to ASCII letter case.
#pragma once

#include <string>

void FileRegistry_WriteString(const char* name, const char* text);
// The value printed with "%f".
void FileRegistry_WriteReal(const char* name, double value);
// The stored text, or "" for an unknown name or an entry without one.
std::string FileRegistry_ReadString(const char* name);
// The stored text read as a number (as atof), or 0.
double FileRegistry_ReadReal(const char* name);
bool Registry_Exists(const char* name);
