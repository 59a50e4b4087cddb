// What the interpreters call above themselves; start-up installs it, and a reset clears it.
#pragma once

#include <cstdint>

// The remote debugger's link, which lives above the interpreters.
class IVMDebuggerLink {
 public:
  virtual bool Connected() = 0;
  // When the link last polled, in the timer's microseconds.
  virtual int64_t LastPoll() = 0;
  virtual void Poll() = 0;
  // Holds the game while the debugger keeps it paused.
  virtual bool WaitWhilePaused() = 0;

 protected:
  ~IVMDebuggerLink() = default;
};

struct VM_Hooks {
  // Null: no debugger.
  IVMDebuggerLink* debugger = nullptr;
};
void VM_SetHooks(const VM_Hooks& hooks);
