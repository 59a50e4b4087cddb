// What the input area calls above itself; start-up installs it, and a reset clears it.
#pragma once

struct IO_Hooks {
  // The mouse of device 0 in room coordinates, as the display maps window pixels through the views
  // (without one, window pixels stand for room pixels).
  void (*roomMouse)(double* x, double* y) = nullptr;
  // The gamepad layer's poll, after every latch; null for none.
  void (*gamepadPoll)() = nullptr;
};
void IO_SetHooks(const IO_Hooks& hooks);
