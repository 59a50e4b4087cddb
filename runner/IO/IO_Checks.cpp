#include "runner/IO/IO_Checks.h"

#include "platform/Window.h"
#include "runner/Core/Core_Host.h"
#include "runner/Core/Core_Timing.h"
#include "runner/IO/IO_Main.h"
#include "runner/IO/IO_State.h"

namespace {

constexpr int32_t kKeyCount = 256;
constexpr int32_t kFirstButton = 1, kLastButton = 3;
constexpr int64_t kWaitSliceUs = 50000;

template <typename F>
void WaitUntil(F&& done) {
  platform::IWindow& window = platform::Window();
  while (window.Exists() && !window.QuitRequested()) {
    Core_PumpMessages();
    if (done()) return;
    Timing_Wait(kWaitSliceUs);
  }
}

bool KeySet(int32_t key, InputTable table) {
  switch (table) {
    case InputTable::Held: return IO_KeyDown(key);
    case InputTable::Pressed: return IO_KeyPressed(key);
    case InputTable::Released: return IO_KeyReleased(key);
  }
  return false;
}

bool ButtonSet(int32_t button, InputTable table) {
  switch (table) {
    case InputTable::Held: return IO_ButtonDown(button, 0);
    case InputTable::Pressed: return IO_ButtonPressed(button, 0);
    case InputTable::Released: return IO_ButtonReleased(button, 0);
  }
  return false;
}

}  // namespace

bool IOKeyboard_Check(int32_t key, InputTable table) {
  if (key == 0 || key == 1) {
    bool any = false;
    for (int32_t k = 0; k < kKeyCount && !any; ++k) any = KeySet(k, table);
    return key == 1 ? any : !any;
  }
  return key >= 2 && key < kKeyCount && KeySet(key, table);
}

bool Keyboard_CheckKey(int32_t key) { return IOKeyboard_Check(key, InputTable::Held); }
bool Keyboard_CheckEntry(int32_t key) { return Keyboard_CheckKey(key); }

bool IO_MouseCheck(int32_t button, InputTable table) {
  if (button == 0 || button == -1) {
    bool any = false;
    for (int32_t b = kFirstButton; b <= kLastButton && !any; ++b) any = ButtonSet(b, table);
    return button == -1 ? any : !any;
  }
  return button >= kFirstButton && button <= kLastButton && ButtonSet(button, table);
}

int32_t IO_JoystickDirectionKey(uint32_t x, uint32_t y) {
  const int32_t row = y < 20000 ? 6 : y <= 44000 ? 3 : 0;
  const int32_t column = x < 20000 ? 97 : x <= 44000 ? 98 : 99;
  return column + row;
}

double IO_JoystickAxisValue(uint32_t raw) { return static_cast<double>(static_cast<float>(raw)) / 32767.0 - 1.0; }

double IO_JoystickPovDegrees(uint32_t hundredths) {
  const double degrees = hundredths / 100.0;
  return degrees > 360.0 ? -1.0 : degrees;
}

void IO_InputPushKey(int32_t key, bool down) { platform::Window().PushKey(key & 0xFF, down); }
bool IO_InputKeyDownNow(int32_t key) { return platform::Window().KeyDownNow(key); }
bool IO_InputNumLockOn() { return platform::Window().NumLockOn(); }

void IO_InputWaitForKey() {
  IO_SetLastKey(0);
  WaitUntil([] { return IO_State().raw.lastKey != 0; });
}

void IO_InputWaitForButton() {
  IO_State().raw.lastButton = 0;
  IO_State().step.lastButton[0] = 0;
  WaitUntil([] { return IO_State().raw.lastButton != 0; });
}

bool IO_JoystickRead(int32_t joystick, platform::JoystickReading* out) {
  return platform::Window().ReadJoystick(joystick == 2 ? 1 : 0, out);
}

bool IO_JoystickButton(const platform::JoystickReading& reading, int32_t button) {
  return button >= 1 && button <= 32 && (reading.buttonBits >> (button - 1) & 1u) != 0;
}
