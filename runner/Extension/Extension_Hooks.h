// What the extension packages call above themselves; start-up installs it, and resets keep it.
#pragma once

#include <cstdint>

struct Extension_Hooks {
  // Runs a script of this name for an initialisation or finalisation function: false when there is
  // no such script; *ok tells how it ran.
  bool (*runScript)(const char* name, bool* ok) = nullptr;
  // What a library's "RegisterCallbacks" function is handed.
  void (*postMapEvent)(int32_t map, int32_t subtype) = nullptr;
  int32_t (*createMap)(int32_t count, const char* const* keys, const double* reals, const char* const* texts) = nullptr;
  bool (*addReal)(int32_t map, const char* key, double value) = nullptr;
  bool (*addString)(int32_t map, const char* key, const char* value) = nullptr;
};
void Extension_SetHooks(const Extension_Hooks& hooks);
