// What the run state calls above itself; start-up installs it, and a reset clears it.
#pragma once

struct Core_Hooks {
  // Called before every box, so that a box is seen (leaving full screen); null for none.
  void (*beforeModal)() = nullptr;
  // Errors the lower areas report without knowing the script machinery that shows them: a script's
  // run-time error (the fatal report), a report with the failing event's header that the user may be
  // allowed to ignore, and a text shown as it is. Without them the text goes to the debug console.
  void (*runtimeError)(const char* message) = nullptr;
  void (*report)(const char* message, bool fatal) = nullptr;
  void (*show)(const char* text, bool abort) = nullptr;
};
void Core_SetHooks(const Core_Hooks& hooks);
