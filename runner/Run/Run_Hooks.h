// What the frame loop and the asynchronous walk call beside themselves: the store layer's and the
// purchases' queues, neighbours on this floor that include the asynchronous results. Start-up installs
// it, and a reset clears it; a missing hook does nothing.
#pragma once

struct Run_Hooks {
  void (*storeCallbacks)() = nullptr;  // the store client's results, beside the sockets
  void (*purchaseEvents)() = nullptr;  // drained before the asynchronous walk
};
void Run_SetHooks(const Run_Hooks& hooks);
