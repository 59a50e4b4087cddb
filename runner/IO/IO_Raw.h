// The window layer's side of the input state: recorders that the window's key, character and mouse
// messages call between steps, and the latch that copies what they gathered into the per-step state.
#pragma once

#include <cstdint>

void IO_RawKeyDown(int32_t code, bool repeat);
void IO_RawKeyUp(int32_t code);
void IO_RawChar(char16_t unit);
void IO_RawMouseDown(int32_t button, int32_t x, int32_t y);
void IO_RawMouseUp(int32_t button, int32_t x, int32_t y);
void IO_RawMouseMove(int32_t x, int32_t y);
// 0 when a turn was recorded, 1 for a zero delta (not consumed).
int32_t IO_RawWheel(int32_t delta);
// The window lost the keyboard: every held key and button is released, as if let go now. When the game
// had put the pointer somewhere, the position reads as that place until the focus comes back, and
// motion meanwhile is not the game's.
void IO_RawFocusLost();
// The focus came back: a pointer the game had put somewhere is put back there, so what it read while
// away turns nothing.
void IO_RawFocusGained();
// The game put the pointer at (x, y) of the client area while the window had the focus.
void IO_RawPointerPlaced(int32_t x, int32_t y);

// The pointer as window messages left it (client pixels) and whether the left button is down now: what
// the debugger reads while no step latches the input.
void IO_RawPointer(int32_t* x, int32_t* y, bool* leftDown);

// Once per step, after the per-step pressed, released and wheel flags were cleared.
void IO_LatchInput();

// Installs (or with false removes) the recorders as the window backend's input sink.
void IO_InstallRawSink(bool install);
