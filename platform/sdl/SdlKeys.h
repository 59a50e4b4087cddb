// The one translation from SDL2 keys to the Windows virtual-key codes that input tables, keyboard
// events, `vk_*` constants and playback files use. Letters and digits follow the keyboard layout (as
// virtual keys do on Windows); every other key is taken by its position.
#pragma once

#include <cstdint>

union SDL_Event;

namespace platform {

// Hands a keyboard, text, mouse or focus event of the window `windowId` to the input sink
// (platform/Input.h); other events are left alone.
void SdlKeys_Feed(const SDL_Event& event, uint32_t windowId);
// Installs the reader of the pointer's screen position.
void SdlKeys_InstallCursorReader();
// While on, the reader answers this desktop position instead of the system's (the window's own
// pointer where warps are refused).
void SdlKeys_SetSyntheticCursor(bool on, int32_t x, int32_t y);

// `keycode` is an SDL_Keycode and `scancode` an SDL_Scancode; `numLock` decides whether the keypad's
// digits are digits (96..105) or the navigation keys printed under them. 0 when the key has no code.
int32_t SdlKeys_ToVirtualKey(int32_t keycode, int32_t scancode, bool numLock);

// For the left/right codes 160..165 the generic Shift (16), Control (17) or Alt (18); otherwise 0.
int32_t SdlKeys_GenericModifier(int32_t vk);

// The character a press of `vk` types on Windows although SDL sends no text for it: Backspace 8,
// Tab 9, Enter 13, Escape 27, and with Control held a letter gives 1..26. Otherwise 0.
int32_t SdlKeys_ControlChar(int32_t vk, bool control);

}  // namespace platform
