// Keyboard and mouse messages as the window backend hands them to the runner. Keys are Windows
// virtual-key codes (the backend translates its own codes once, before calling); mouse buttons are
// 1 left, 2 right, 3 middle; positions are window client pixels. The runner installs a sink; until
// then every message is dropped.
#pragma once

#include <cstdint>

namespace platform {

class IInputSink {
 public:
  virtual ~IInputSink() = default;
  virtual void KeyDown(int32_t /*vk*/, bool /*repeat*/) {}
  virtual void KeyUp(int32_t /*vk*/) {}
  // One UTF-16 unit of typed text, control characters included.
  virtual void Char(char16_t /*unit*/) {}
  virtual void MouseDown(int32_t /*button*/, int32_t /*x*/, int32_t /*y*/) {}
  virtual void MouseUp(int32_t /*button*/, int32_t /*x*/, int32_t /*y*/) {}
  virtual void MouseMove(int32_t /*x*/, int32_t /*y*/) {}
  // Positive: turned up (away from the user); negative: down; 0 is not a turn.
  virtual void Wheel(int32_t /*delta*/) {}
  // The window no longer gets the keyboard: nothing held now will be seen going up.
  virtual void FocusLost() {}
  // The keyboard is back (after the pointer's position where it is now was given as a move).
  virtual void FocusGained() {}
};

IInputSink& InputSink();
// Installs a sink and returns the previous one; null restores the one that drops everything.
IInputSink* InputSink_Set(IInputSink* sink);

// The pointer's position on the whole screen. The window backend installs the reader; without one
// (headless) the position reads as (0, 0) and false is returned.
using CursorReader = bool (*)(int32_t* x, int32_t* y);
void Input_SetCursorReader(CursorReader reader);
bool Input_ReadCursor(int32_t* x, int32_t* y);

}  // namespace platform
