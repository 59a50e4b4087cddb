// The input the event passes read: the step's state after the latch, as one interface, so the passes
// can run on recorded or scripted input in tests.
#pragma once

#include <cstdint>

// Input as the step sees it after the latch. Keys are virtual-key codes 0-255; mouse buttons 1 left,
// 2 right, 3 middle. IO_Init installs the input layer's own; the default reports nothing.
class IPassInput {
 public:
  virtual ~IPassInput() = default;
  virtual bool KeyDown(int32_t) { return false; }
  virtual bool KeyPressed(int32_t) { return false; }
  virtual bool KeyReleased(int32_t) { return false; }
  virtual bool ButtonDown(int32_t) { return false; }
  virtual bool ButtonPressed(int32_t) { return false; }
  virtual bool ButtonReleased(int32_t) { return false; }
  virtual bool WheelUp() { return false; }
  virtual bool WheelDown() { return false; }
  // The mouse of device 0 in room coordinates.
  virtual void MousePosition(double* x, double* y) {
    *x = 0;
    *y = 0;
  }
  // Joystick `id` (0 or 1): false when it does not answer; axes 0..65535, bit n-1 for button n.
  virtual bool Joystick(int32_t, uint32_t* x, uint32_t* y, uint32_t* buttons) {
    *x = *y = 32768;
    *buttons = 0;
    return false;
  }
};
IPassInput& IO_CurrentPassInput();
