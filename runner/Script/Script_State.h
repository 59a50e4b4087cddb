// The scripts area's mutable state. Main thread, except where a member says otherwise.
#pragma once

#include <cstdint>
#include <string>

class CScript;

struct SScriptState {
  // Script_Main: the script table, memory-manager blocks grown one slot at a time. Owned by the main
  // thread; the debugger's poll thread reads it while a dialog holds the main thread
  // (Debug_StartBackgroundPoll; no lock: the main thread waits then).
  int32_t count = 0;
  CScript** scripts = nullptr;
  char** names = nullptr;  // owned copies, parallel to scripts
  // A run of a script's text that failed leaves its message here for script_execute to report.
  bool pendingError = false;
  std::string pendingErrorText;
};

namespace detail {
extern SScriptState scriptState;
}  // namespace detail
inline SScriptState& Script_State() { return detail::scriptState; }
// Back to the start-up state: the table freed as Script_FreeAll frees it.
void Script_ResetState();
