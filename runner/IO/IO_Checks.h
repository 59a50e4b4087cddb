// The scripts' questions about the step's keyboard and mouse tables, with the special codes of the
// check built-ins (key 0 no key, key 1 any key; button 0 no button, -1 any of 1 to 3, device 0), and the
// conversions of raw joystick readings (axes 0 to 65535, the hat in hundredths of a degree).
#pragma once

#include <cstdint>

#include "platform/Window.h"

enum class InputTable { Held, Pressed, Released };

// Keys 0 to 255 in one of the tables: 0 is true when none is set, 1 when any is; other codes false.
bool IOKeyboard_Check(int32_t key, InputTable table);
bool Keyboard_CheckEntry(int32_t key);
// Buttons 1 to 3 of device 0 in one of the tables: 0 is true when none is set, -1 when any is.
bool IO_MouseCheck(int32_t button, InputTable table);

// The numeric-keypad key (97 to 105, laid out as on the keypad) of the stick's position.
int32_t IO_JoystickDirectionKey(uint32_t x, uint32_t y);
// About -1 to 1.
double IO_JoystickAxisValue(uint32_t raw);
// Degrees, or -1 for a centred hat (above 360 degrees).
double IO_JoystickPovDegrees(uint32_t hundredths);

// Into this program's own event queue (never the system's): the low 8 bits of the key, seen by the
// step that latches after the next message pump.
void IO_InputPushKey(int32_t key, bool down);
// The key held right now by the window's reckoning, ahead of the step's tables.
bool IO_InputKeyDownNow(int32_t key);
bool IO_InputNumLockOn();
// Pump messages until a key (a button of device 0) is pressed. Both end when the window is asked to
// close, and at once when there is no window.
void IO_InputWaitForKey();
void IO_InputWaitForButton();

// The joystick rows' reading: joystick 2 is the second device, any other number the first. False when
// the device cannot be read.
bool IO_JoystickRead(int32_t joystick, platform::JoystickReading* out);
// Button 1 to 32 of the reading; any other button is up.
bool IO_JoystickButton(const platform::JoystickReading& reading, int32_t button);
