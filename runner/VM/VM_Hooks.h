// What the interpreters call above themselves; start-up installs it, and a reset clears it.
#pragma once

#include <cstdint>

struct VM_Hooks {
  // The remote debugger's link (which lives above the interpreter): whether a debugger is connected,
  // when the link last polled, a poll, and a wait while the debugger holds the game paused. A missing
  // member counts as no debugger.
  bool (*debuggerConnected)() = nullptr;
  int64_t (*debuggerLastPoll)() = nullptr;
  void (*debuggerPoll)() = nullptr;
  bool (*debuggerWaitWhilePaused)() = nullptr;
};
void VM_SetHooks(const VM_Hooks& hooks);
