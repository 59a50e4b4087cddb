// Map files bound to this machine: an 80-character header derived from a machine identifier, then the
// base64 text of the map's JSON (its NUL encoded too). The identifier is this program's own id of the
// machine (the system's machine id never enters a file), or "NOT SUPPORTED" where the system has none.
// It keeps a file from loading elsewhere; it protects nothing from anyone who can read or edit it.
#pragma once

#include <cstdint>
#include <string>

// Whether 80 characters read from a file are this machine's header.
bool DsMap_SecureHeaderMatches(const char* header);
// Writes the map's file into the save area; a failure is logged on the console.
void DsMap_SecureSave(int32_t map, const char* name);
// The handle of a new map read from such a file, or -1 (missing, too short or too large, another
// machine's, altered, or no JSON object).
int32_t DsMap_SecureLoad(const char* name);
