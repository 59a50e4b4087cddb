#include <cstring>

#include "runner/Base/UTF8.h"
#include "runner/IO/IO_Main.h"
#include "runner/IO/IO_State.h"

namespace {

SIOState g_state{};
SIORaw g_raw{};
int32_t g_keyMap[IO_KEYS];
bool g_keyMapReady = false;
// 3 bytes per unit and the NUL.
char g_stringUtf8[(IO_STRING_MAX + 1) * 3 + 1];

bool KeyOk(int32_t key) { return key >= 0 && key < IO_KEYS; }
bool DeviceOk(int32_t device) { return device >= 0 && device < IO_DEVICES; }
bool ButtonOk(int32_t button, int32_t device) {
  return button >= 1 && button <= IO_BUTTONS && DeviceOk(device);
}
int32_t Slot(int32_t button, int32_t device) { return device * IO_BUTTONS + button - 1; }

void EnsureKeyMap() {
  if (g_keyMapReady) return;
  IO_ResetKeyMap();
}

}  // namespace

SIOState& IO_State() { return g_state; }
SIORaw& IO_Raw() { return g_raw; }

uint32_t IO_GetLastChar() { return g_state.lastChar; }

void IO_SetLastChar(uint32_t unit) {
  g_state.lastChar = static_cast<char16_t>(unit);
  g_raw.lastChar = g_state.lastChar;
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
  char* cursor = g_stringUtf8;
  for (int32_t i = 0; i < IO_STRING_MAX + 1 && g_state.keyboardString[i] != 0; ++i) {
    UTF8_Encode(&cursor, g_state.keyboardString[i]);
  }
  *cursor = '\0';
  return g_stringUtf8;
}

void IO_SetKeyboardString(const char* text) {
  int32_t n = 0;
  if (text != nullptr) {
    const char* cursor = text;
    while (n < IO_STRING_MAX && *cursor != '\0') {
      g_state.keyboardString[n++] = static_cast<char16_t>(UTF8_Decode(&cursor));
    }
  }
  g_state.keyboardString[n] = 0;
  g_state.keyboardStringLength = n;
  std::memcpy(g_raw.keyboardString, g_state.keyboardString, sizeof g_raw.keyboardString);
  g_raw.keyboardStringLength = n;
}

int32_t IO_GetKeyboardStringLength() { return g_state.keyboardStringLength; }

int32_t IO_GetLastKey() { return g_state.lastKey; }

void IO_SetLastKey(int32_t key) {
  g_state.lastKey = key;
  g_raw.lastKey = key;
  g_raw.currentKey = 0;
}

int32_t IO_GetCurrentKey() { return g_state.currentKey; }

void IO_SetCurrentKey(int32_t key) {
  if (KeyOk(key)) g_state.currentKey = key;
}

bool IO_KeyDown(int32_t key) { return KeyOk(key) && g_state.keyDown[key] != 0; }
bool IO_KeyPressed(int32_t key) { return KeyOk(key) && g_state.keyPressed[key] != 0; }
bool IO_KeyReleased(int32_t key) { return KeyOk(key) && g_state.keyReleased[key] != 0; }

void IO_ClearKey(int32_t key) {
  if (!KeyOk(key)) return;
  g_state.keyDown[key] = g_state.keyPressed[key] = g_state.keyReleased[key] = 0;
  g_raw.keyDown[key] = g_raw.keyPressed[key] = g_raw.keyReleased[key] = 0;
}

int32_t IO_GetLastButton(int32_t device) { return DeviceOk(device) ? g_state.lastButton[device] : 0; }
int32_t IO_GetButton(int32_t device) { return DeviceOk(device) ? g_state.currentButton[device] : 0; }

void IO_SetLastButton(int32_t button, int32_t device) {
  if (ButtonOk(button, device)) g_state.lastButton[device] = button;
}

void IO_SetButton(int32_t button, int32_t device) {
  if (ButtonOk(button, device)) g_state.currentButton[device] = button;
}

bool IO_ButtonDown(int32_t button, int32_t device) {
  return ButtonOk(button, device) && g_state.buttonDown[Slot(button, device)] != 0;
}
bool IO_ButtonPressed(int32_t button, int32_t device) {
  return ButtonOk(button, device) && g_state.buttonPressed[Slot(button, device)] != 0;
}
bool IO_ButtonReleased(int32_t button, int32_t device) {
  return ButtonOk(button, device) && g_state.buttonReleased[Slot(button, device)] != 0;
}
bool IO_WheelUp(int32_t device) { return DeviceOk(device) && g_state.wheelUp[device] != 0; }
bool IO_WheelDown(int32_t device) { return DeviceOk(device) && g_state.wheelDown[device] != 0; }

void IO_ClearButton(int32_t button, int32_t device) {
  if (!ButtonOk(button, device)) return;
  const int32_t s = Slot(button, device);
  g_state.buttonDown[s] = g_state.buttonPressed[s] = g_state.buttonReleased[s] = 0;
  if (device == 0) {
    g_raw.buttonDown[button - 1] = g_raw.buttonPressed[button - 1] = g_raw.buttonReleased[button - 1] = 0;
  }
}

int32_t IO_GetWindowMouseX() { return g_state.mouseX; }
int32_t IO_GetWindowMouseY() { return g_state.mouseY; }
int32_t IO_GetCursorX() { return g_state.cursorX; }
int32_t IO_GetCursorY() { return g_state.cursorY; }

int32_t IO_GetKeyMap(int32_t key) {
  if (!KeyOk(key)) return key;
  EnsureKeyMap();
  return g_keyMap[key];
}

void IO_SetKeyMap(int32_t key, int32_t to) {
  if (!KeyOk(key)) return;
  EnsureKeyMap();
  g_keyMap[key] = to;
}

void IO_ResetKeyMap() {
  for (int32_t k = 0; k < IO_KEYS; ++k) g_keyMap[k] = k;
  g_keyMapReady = true;
}

void IO_Clear() {
  g_state.keyboardString[0] = 0;
  g_state.keyboardStringLength = 0;
  g_raw.keyboardString[0] = 0;
  g_raw.keyboardStringLength = 0;
  g_state.lastChar = g_raw.lastChar = 0;
  g_state.lastKey = g_raw.lastKey = 0;
  g_state.currentKey = g_raw.currentKey = 0;
  g_raw.previousKey = 0;
  std::memset(g_state.keyDown, 0, sizeof g_state.keyDown);
  std::memset(g_state.keyPressed, 0, sizeof g_state.keyPressed);
  std::memset(g_state.keyReleased, 0, sizeof g_state.keyReleased);
  std::memset(g_raw.keyDown, 0, sizeof g_raw.keyDown);
  std::memset(g_raw.keyPressed, 0, sizeof g_raw.keyPressed);
  std::memset(g_raw.keyReleased, 0, sizeof g_raw.keyReleased);
  g_state.lastButton[0] = g_state.currentButton[0] = 0;
  g_raw.lastButton = g_raw.currentButton = 0;
  g_state.wheelUp[0] = g_state.wheelDown[0] = 0;
  g_raw.wheelUp = g_raw.wheelDown = false;
  for (int32_t b = 0; b < IO_BUTTONS; ++b) {
    g_state.buttonDown[b] = g_state.buttonPressed[b] = g_state.buttonReleased[b] = 0;
    g_raw.buttonDown[b] = g_raw.buttonPressed[b] = g_raw.buttonReleased[b] = 0;
  }
}

void IO_ResetInputState() {
  g_state = SIOState{};
  g_raw = SIORaw{};
  IO_ResetKeyMap();
}
