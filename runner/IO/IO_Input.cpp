#include <cstring>

#include "runner/Base/Base_UTF8.h"
#include "runner/IO/IO_Main.h"
#include "runner/IO/IO_State.h"

namespace {

bool KeyOk(int32_t key) { return key >= 0 && key < IO_KEYS; }
bool DeviceOk(int32_t device) { return device >= 0 && device < IO_DEVICES; }
bool ButtonOk(int32_t button, int32_t device) { return button >= 1 && button <= IO_BUTTONS && DeviceOk(device); }
int32_t InputSlot(int32_t button, int32_t device) { return device * IO_BUTTONS + button - 1; }

void EnsureKeyMap() {
  if (IO_State().input.keyMapReady) return;
  IO_ResetKeyMap();
}

}  // namespace

uint32_t IO_GetLastChar() { return IO_State().step.lastChar; }

void IO_SetLastChar(uint32_t unit) {
  SIOState& s = IO_State();
  s.step.lastChar = static_cast<char16_t>(unit);
  s.raw.lastChar = s.step.lastChar;
}

void IO_SetLastCharFromText(const char* text) {
  if (text == nullptr || *text == '\0') {
    IO_SetLastChar(0);
    return;
  }
  // The whole first character, not its first byte widened with its sign (0xFFxx for any non-ASCII).
  const char* cursor = text;
  IO_SetLastChar(UTF8_Decode(&cursor));
}

const char* IO_GetKeyboardString() {
  SIOState& s = IO_State();
  char* cursor = s.input.stringUtf8;
  for (int32_t i = 0; i < IO_STRING_MAX + 1 && s.step.keyboardString[i] != 0; ++i) {
    UTF8_Encode(&cursor, s.step.keyboardString[i]);
  }
  *cursor = '\0';
  return s.input.stringUtf8;
}

void IO_SetKeyboardString(const char* text) {
  SIOState& s = IO_State();
  int32_t n = 0;
  if (text != nullptr) {
    const char* cursor = text;
    while (n < IO_STRING_MAX && *cursor != '\0') {
      s.step.keyboardString[n++] = static_cast<char16_t>(UTF8_Decode(&cursor));
    }
  }
  s.step.keyboardString[n] = 0;
  s.step.keyboardStringLength = n;
  std::memcpy(s.raw.keyboardString, s.step.keyboardString, sizeof s.raw.keyboardString);
  s.raw.keyboardStringLength = n;
}

int32_t IO_GetKeyboardStringLength() { return IO_State().step.keyboardStringLength; }

int32_t IO_GetLastKey() { return IO_State().step.lastKey; }

void IO_SetLastKey(int32_t key) {
  SIOState& s = IO_State();
  s.step.lastKey = key;
  s.raw.lastKey = key;
  s.raw.currentKey = 0;
}

int32_t IO_GetCurrentKey() { return IO_State().step.currentKey; }

void IO_SetCurrentKey(int32_t key) {
  if (KeyOk(key)) IO_State().step.currentKey = key;
}

bool IO_KeyDown(int32_t key) { return KeyOk(key) && IO_State().step.keyDown[key] != 0; }
bool IO_KeyPressed(int32_t key) { return KeyOk(key) && IO_State().step.keyPressed[key] != 0; }
bool IO_KeyReleased(int32_t key) { return KeyOk(key) && IO_State().step.keyReleased[key] != 0; }

void IO_ClearKey(int32_t key) {
  if (!KeyOk(key)) return;
  SIOState& s = IO_State();
  s.step.keyDown[key] = s.step.keyPressed[key] = s.step.keyReleased[key] = 0;
  s.raw.keyDown[key] = s.raw.keyPressed[key] = s.raw.keyReleased[key] = 0;
}

int32_t IO_GetLastButton(int32_t device) { return DeviceOk(device) ? IO_State().step.lastButton[device] : 0; }
int32_t IO_GetButton(int32_t device) { return DeviceOk(device) ? IO_State().step.currentButton[device] : 0; }

void IO_SetLastButton(int32_t button, int32_t device) {
  if (ButtonOk(button, device)) IO_State().step.lastButton[device] = button;
}

void IO_SetButton(int32_t button, int32_t device) {
  if (ButtonOk(button, device)) IO_State().step.currentButton[device] = button;
}

bool IO_ButtonDown(int32_t button, int32_t device) {
  return ButtonOk(button, device) && IO_State().step.buttonDown[InputSlot(button, device)] != 0;
}
bool IO_ButtonPressed(int32_t button, int32_t device) {
  return ButtonOk(button, device) && IO_State().step.buttonPressed[InputSlot(button, device)] != 0;
}
bool IO_ButtonReleased(int32_t button, int32_t device) {
  return ButtonOk(button, device) && IO_State().step.buttonReleased[InputSlot(button, device)] != 0;
}
bool IO_WheelUp(int32_t device) { return DeviceOk(device) && IO_State().step.wheelUp[device] != 0; }
bool IO_WheelDown(int32_t device) { return DeviceOk(device) && IO_State().step.wheelDown[device] != 0; }

void IO_ClearButton(int32_t button, int32_t device) {
  if (!ButtonOk(button, device)) return;
  SIOState& io = IO_State();
  const int32_t s = InputSlot(button, device);
  io.step.buttonDown[s] = io.step.buttonPressed[s] = io.step.buttonReleased[s] = 0;
  if (device == 0) {
    io.raw.buttonDown[button - 1] = io.raw.buttonPressed[button - 1] = io.raw.buttonReleased[button - 1] = 0;
  }
}

int32_t IO_GetWindowMouseX() { return IO_State().step.mouseX; }
int32_t IO_GetWindowMouseY() { return IO_State().step.mouseY; }
int32_t IO_GetCursorX() { return IO_State().step.cursorX; }
int32_t IO_GetCursorY() { return IO_State().step.cursorY; }

int32_t IO_GetKeyMap(int32_t key) {
  if (!KeyOk(key)) return key;
  EnsureKeyMap();
  return IO_State().input.keyMap[key];
}

void IO_SetKeyMap(int32_t key, int32_t to) {
  if (!KeyOk(key)) return;
  EnsureKeyMap();
  IO_State().input.keyMap[key] = to;
}

void IO_ResetKeyMap() {
  SIOState& s = IO_State();
  for (int32_t k = 0; k < IO_KEYS; ++k) s.input.keyMap[k] = k;
  s.input.keyMapReady = true;
}

void IO_Clear() {
  SIOState& s = IO_State();
  s.step.keyboardString[0] = 0;
  s.step.keyboardStringLength = 0;
  s.raw.keyboardString[0] = 0;
  s.raw.keyboardStringLength = 0;
  s.step.lastChar = s.raw.lastChar = 0;
  s.step.lastKey = s.raw.lastKey = 0;
  s.step.currentKey = s.raw.currentKey = 0;
  s.raw.previousKey = 0;
  std::memset(s.step.keyDown, 0, sizeof s.step.keyDown);
  std::memset(s.step.keyPressed, 0, sizeof s.step.keyPressed);
  std::memset(s.step.keyReleased, 0, sizeof s.step.keyReleased);
  std::memset(s.raw.keyDown, 0, sizeof s.raw.keyDown);
  std::memset(s.raw.keyPressed, 0, sizeof s.raw.keyPressed);
  std::memset(s.raw.keyReleased, 0, sizeof s.raw.keyReleased);
  s.step.lastButton[0] = s.step.currentButton[0] = 0;
  s.raw.lastButton = s.raw.currentButton = 0;
  s.step.wheelUp[0] = s.step.wheelDown[0] = 0;
  s.raw.wheelUp = s.raw.wheelDown = false;
  for (int32_t b = 0; b < IO_BUTTONS; ++b) {
    s.step.buttonDown[b] = s.step.buttonPressed[b] = s.step.buttonReleased[b] = 0;
    s.raw.buttonDown[b] = s.raw.buttonPressed[b] = s.raw.buttonReleased[b] = 0;
  }
}

void IO_ResetInputState() {
  SIOState& s = IO_State();
  s.step = SIOStep{};
  s.raw = SIORaw{};
  IO_ResetKeyMap();
}
