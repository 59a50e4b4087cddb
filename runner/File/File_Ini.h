// The ini built-ins' work: one open ini file at a time, misuse reported with the texts scripts have
// always seen.
#pragma once

#include <optional>
#include <string>

class IniFile;

// The open ini, or null.
IniFile* Ini_Current();
// Flushes and drops the open ini (written when changed), then opens the script's file.
void Ini_Open(const char* name);
// The same with an ini read from a text (null counts as empty); it is never written to a file.
void Ini_OpenFromString(const char* text);
// Flushes and drops the open ini; its whole text, or "" when none was open.
std::string Ini_Close();

// A lookup; with no ini open, "Trying to read from undefined INI file" is reported and nothing found.
std::optional<std::string> Ini_Find(const char* section, const char* key);
// The value read as a number (as atof).
double Ini_TextToReal(const std::string& text);
// Writes: with no ini open, "Trying to read from undefined INI file" is reported.
void Ini_WriteString(const char* section, const char* key, const char* value);
// The value printed with "%f".
void Ini_WriteReal(const char* section, const char* key, double value);
bool Ini_KeyExists(const char* section, const char* key);
bool Ini_SectionExists(const char* section);
// Deletes: with no ini open, "Trying to change undefined INI file" is reported.
void Ini_KeyDelete(const char* section, const char* key);
void Ini_SectionDelete(const char* section);
// Drops the open ini unwritten (an ini left open at the end of the run is not written).
void Ini_Forget();
