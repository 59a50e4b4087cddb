// What the extension packages call above themselves; start-up installs it, and resets keep it.
#pragma once

#include <cstdint>

struct Extension_Hooks {
  // Runs a script of this name for an initialisation or finalisation function: false when there is
  // no such script; *ok tells how it ran.
  bool (*runScript)(const char* name, bool* ok) = nullptr;
  // How a library's "RegisterCallbacks" function posts its events.
  void (*postMapEvent)(int32_t map, int32_t subtype) = nullptr;
};
void Extension_SetHooks(const Extension_Hooks& hooks);
