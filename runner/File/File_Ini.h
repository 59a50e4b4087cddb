// The ini built-ins' work: one open ini file at a time, misuse reported with the texts scripts have
// always seen.
#pragma once

#include <optional>
#include <string>

class IniFile;

// The open ini, or null.
IniFile* File_IniCurrent();
// Flushes and drops the open ini (written when changed), then opens the script's file; one that is
// there but cannot be read is reported and leaves no ini open.
void File_IniOpen(const char* name);
// The same with an ini read from a text (null counts as empty); it is never written to a file.
void File_IniOpenFromString(const char* text);
// Flushes and drops the open ini; its whole text, or "" when none was open.
std::string File_IniClose();

// A lookup; with no ini open, "Trying to read from undefined INI file" is reported and nothing found.
std::optional<std::string> File_IniFind(const char* section, const char* key);
// The value read as a number (as atof).
double File_IniTextToReal(const std::string& text);
// Writes: with no ini open, "Trying to read from undefined INI file" is reported.
void File_IniWriteString(const char* section, const char* key, const char* value);
// The value printed with "%f".
void File_IniWriteReal(const char* section, const char* key, double value);
bool File_IniKeyExists(const char* section, const char* key);
bool File_IniSectionExists(const char* section);
// Deletes: with no ini open, "Trying to change undefined INI file" is reported.
void File_IniKeyDelete(const char* section, const char* key);
void File_IniSectionDelete(const char* section);
// Drops the open ini unwritten (an ini left open at the end of the run is not written).
void File_IniForget();
