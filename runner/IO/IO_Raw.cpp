#include "runner/IO/IO_Raw.h"

#include <cstring>

#include "platform/Input.h"
#include "platform/Window.h"
#include "runner/IO/IO_Main.h"
#include "runner/IO/IO_State.h"

namespace {

// The key a message's code stands for, or -1 when the key map sends it outside the tables.
int32_t MappedKey(int32_t code) {
  const int32_t k = IO_GetKeyMap(code);
  return k >= 0 && k < IO_KEYS ? k : -1;
}

// Puts the left button's state into pointer record 0.
void TouchFromLeftButton(bool down, int32_t x, int32_t y) {
  STouchRecord& touch = IO_State().touches.rawTouches[0];
  touch.state = down ? static_cast<int32_t>(IO_TOUCH_DOWN | 3u) : 0;
  touch.x = x;
  touch.y = y;
  touch.cleared = 0;
}

}  // namespace

STouchRecord* IO_FrameTouches() { return IO_State().touches.frameTouches; }

void IO_RawKeyDown(int32_t code, bool repeat) {
  const int32_t k = MappedKey(code);
  if (k < 0) return;
  SIORaw& raw = IO_State().raw;
  raw.previousKey = raw.currentKey;
  raw.lastKey = k;
  raw.currentKey = k;
  if (raw.keyDown[k] == 0 && !repeat) raw.keyPressed[k] = 1;
  raw.keyDown[k] = 1;
}

void IO_RawKeyUp(int32_t code) {
  const int32_t k = MappedKey(code);
  if (k < 0) return;
  SIORaw& raw = IO_State().raw;
  if (raw.currentKey == k) {
    const int32_t p = raw.previousKey;
    const bool previousHeld = p >= 0 && p < IO_KEYS && raw.keyDown[p] != 0;
    raw.currentKey = previousHeld && p != k ? p : 0;
  }
  raw.keyDown[k] = 0;
  raw.keyReleased[k] = 1;
}

void IO_RawChar(char16_t unit) {
  SIORaw& raw = IO_State().raw;
  raw.lastChar = unit;
  int32_t& n = raw.keyboardStringLength;
  if (n < 0 || n > IO_STRING_MAX) n = 0;
  // Full: start again from the last character typed, so the text stays readable. Any unit restarts
  // it, a backspace or a control character as well, before the unit is handled.
  if (n >= IO_STRING_MAX - 1) {
    raw.keyboardString[0] = n > 0 ? raw.keyboardString[n - 1] : 0;
    n = raw.keyboardString[0] != 0 ? 1 : 0;
  }
  if (unit == 8) {
    if (n > 0) --n;
    // A character written as a surrogate pair goes as a whole.
    if (n > 0 && raw.keyboardString[n] >= 0xDC00 && raw.keyboardString[n] <= 0xDFFF &&
        raw.keyboardString[n - 1] >= 0xD800 && raw.keyboardString[n - 1] <= 0xDBFF) {
      --n;
    }
  } else if (unit >= 32) {
    raw.keyboardString[n++] = unit;
  }
  raw.keyboardString[n] = 0;
}

void IO_RawMouseDown(int32_t button, int32_t x, int32_t y) {
  if (button < 1 || button > IO_BUTTONS) return;
  SIORaw& raw = IO_State().raw;
  raw.currentButton = button;
  raw.lastButton = button;
  if (raw.buttonDown[button - 1] == 0) raw.buttonPressed[button - 1] = 1;
  raw.buttonDown[button - 1] = 1;
  if (button == 1) TouchFromLeftButton(true, x, y);
}

void IO_RawMouseUp(int32_t button, int32_t x, int32_t y) {
  if (button < 1 || button > IO_BUTTONS) return;
  SIORaw& raw = IO_State().raw;
  raw.currentButton = 0;
  raw.buttonDown[button - 1] = 0;
  // The press of a click that goes down and up between two steps is kept, as it is for keys:
  // a quick tap must still read as pressed.
  raw.buttonReleased[button - 1] = 1;
  if (button == 1) TouchFromLeftButton(false, x, y);
}

void IO_RawMouseMove(int32_t x, int32_t y) {
  SIORaw& raw = IO_State().raw;
  if (raw.pointerAway) return;
  raw.mouseX = x;
  raw.mouseY = y;
}

void IO_RawPointer(int32_t* x, int32_t* y, bool* leftDown) {
  const SIORaw& raw = IO_State().raw;
  *x = raw.mouseX;
  *y = raw.mouseY;
  *leftDown = raw.buttonDown[0] != 0;
}

int32_t IO_RawWheel(int32_t delta) {
  if (delta == 0) return 1;
  if (delta > 0) {
    IO_State().raw.wheelUp = true;
  } else {
    IO_State().raw.wheelDown = true;
  }
  return 0;
}

void IO_RawFocusLost() {
  SIORaw& raw = IO_State().raw;
  // Their key-up messages go to the window that has the focus now.
  for (int32_t k = 0; k < IO_KEYS; ++k) {
    if (raw.keyDown[k] == 0) continue;
    raw.keyDown[k] = 0;
    raw.keyReleased[k] = 1;
  }
  raw.currentKey = 0;
  raw.previousKey = 0;
  for (int32_t b = 1; b <= IO_BUTTONS; ++b) {
    if (raw.buttonDown[b - 1] != 0) IO_RawMouseUp(b, raw.mouseX, raw.mouseY);
  }
  // A game that keeps the pointer at one place (mouse look) would read the last offset again every
  // step, or a pointer crossing another program's window, as its own.
  if (!raw.pointerPlaced) return;
  raw.pointerAway = true;
  raw.mouseX = raw.placedX;
  raw.mouseY = raw.placedY;
}

void IO_RawFocusGained() {
  SIORaw& raw = IO_State().raw;
  if (!raw.pointerAway) return;
  raw.pointerAway = false;
  // Wherever the user left the pointer, coming back turns nothing.
  platform::Window().WarpMouseInWindow(raw.placedX, raw.placedY);
  raw.mouseX = raw.placedX;
  raw.mouseY = raw.placedY;
}

void IO_RawPointerPlaced(int32_t x, int32_t y) {
  SIORaw& raw = IO_State().raw;
  raw.pointerPlaced = true;
  raw.placedX = x;
  raw.placedY = y;
}

void IO_LatchInput() {
  SIOState& io = IO_State();
  SIOStep& s = io.step;
  SIORaw& raw = io.raw;
  if (raw.restoreOnFirstLatch) {
    // What scripts set before the first step survives it.
    std::memcpy(raw.keyboardString, s.keyboardString, sizeof raw.keyboardString);
    raw.keyboardStringLength = s.keyboardStringLength;
    raw.lastChar = s.lastChar;
    raw.currentKey = s.currentKey;
    raw.lastKey = s.lastKey;
    std::memcpy(raw.keyDown, s.keyDown, sizeof raw.keyDown);
    std::memcpy(raw.keyPressed, s.keyPressed, sizeof raw.keyPressed);
    std::memcpy(raw.keyReleased, s.keyReleased, sizeof raw.keyReleased);
    for (int32_t b = 0; b < IO_BUTTONS; ++b) {
      raw.buttonDown[b] = s.buttonDown[b];
      raw.buttonPressed[b] = s.buttonPressed[b];
      raw.buttonReleased[b] = s.buttonReleased[b];
    }
    raw.currentButton = s.currentButton[0];
    raw.lastButton = s.lastButton[0];
    raw.wheelUp = s.wheelUp[0] != 0;
    raw.wheelDown = s.wheelDown[0] != 0;
    raw.restoreOnFirstLatch = false;
  }
  platform::Input_ReadCursor(&s.cursorX, &s.cursorY);
  s.mouseX = raw.mouseX;
  s.mouseY = raw.mouseY;
  io.touches.rawTouches[0].x = raw.mouseX;
  io.touches.rawTouches[0].y = raw.mouseY;
  io.touches.rawTouches[0].cleared = 0;
  s.lastChar = raw.lastChar;
  std::memcpy(s.keyboardString, raw.keyboardString, sizeof s.keyboardString);
  s.keyboardString[IO_STRING_MAX] = 0;
  s.keyboardStringLength = raw.keyboardStringLength;
  s.currentKey = raw.currentKey;
  std::memcpy(s.keyDown, raw.keyDown, sizeof s.keyDown);
  s.lastKey = raw.lastKey;
  for (int32_t k = 0; k < IO_KEYS; ++k) {
    if (raw.keyPressed[k] != 0) s.keyPressed[k] = 1;
    if (raw.keyReleased[k] != 0) s.keyReleased[k] = 1;
  }
  s.currentButton[0] = raw.currentButton;
  s.lastButton[0] = raw.lastButton;
  for (int32_t b = 0; b < IO_BUTTONS; ++b) {
    s.buttonDown[b] = raw.buttonDown[b];
    if (raw.buttonPressed[b] != 0) s.buttonPressed[b] = 1;
    if (raw.buttonReleased[b] != 0) s.buttonReleased[b] = 1;
  }
  s.wheelUp[0] = raw.wheelUp ? 1 : 0;
  s.wheelDown[0] = raw.wheelDown ? 1 : 0;
  std::memset(raw.keyPressed, 0, sizeof raw.keyPressed);
  std::memset(raw.keyReleased, 0, sizeof raw.keyReleased);
  raw.wheelUp = raw.wheelDown = false;
  for (int32_t b = 0; b < IO_BUTTONS; ++b) raw.buttonPressed[b] = raw.buttonReleased[b] = 0;
  // This step's pointer records, each to be consumed once by the virtual keys.
  std::memcpy(io.touches.frameTouches, io.touches.rawTouches, sizeof io.touches.frameTouches);
}

void IO_InstallRawSink(bool install) {
  RawSink* sink = &IO_State().touches.sink;
  if (install) {
    platform::InputSink_Set(sink);
  } else if (&platform::InputSink() == sink) {
    platform::InputSink_Set(nullptr);
  }
}

void IO_ResetTouches() {
  SIOTouchState& s = IO_State().touches;
  std::memset(s.rawTouches, 0, sizeof s.rawTouches);
  std::memset(s.frameTouches, 0, sizeof s.frameTouches);
}
