// The two copies of the input state inside the input module: the per-step state that scripts read and
// the raw state that window messages write between steps. Only runner/IO reads these directly.
#pragma once

#include <cstdint>

#include "runner/IO/IO_Main.h"

struct SIOState {
  char16_t lastChar;
  char16_t keyboardString[IO_STRING_MAX + 1];  // NUL-terminated
  int32_t keyboardStringLength;
  int32_t lastKey;
  int32_t currentKey;
  uint8_t keyDown[IO_KEYS];
  uint8_t keyReleased[IO_KEYS];
  uint8_t keyPressed[IO_KEYS];
  int32_t lastButton[IO_DEVICES];
  int32_t currentButton[IO_DEVICES];
  uint8_t buttonDown[IO_DEVICES * IO_BUTTONS];  // device * 3 + button - 1
  uint8_t buttonReleased[IO_DEVICES * IO_BUTTONS];
  uint8_t buttonPressed[IO_DEVICES * IO_BUTTONS];
  uint8_t wheelUp[IO_DEVICES];
  uint8_t wheelDown[IO_DEVICES];
  int32_t cursorX, cursorY;  // on the screen
  int32_t mouseX, mouseY;    // device 0 in the window
};

struct SIORaw {
  uint8_t keyDown[IO_KEYS];
  uint8_t keyPressed[IO_KEYS];
  uint8_t keyReleased[IO_KEYS];
  int32_t currentKey, previousKey, lastKey;
  char16_t lastChar;
  char16_t keyboardString[IO_STRING_MAX + 1];
  int32_t keyboardStringLength;
  int32_t mouseX, mouseY;
  uint8_t buttonDown[IO_BUTTONS];
  uint8_t buttonPressed[IO_BUTTONS];
  uint8_t buttonReleased[IO_BUTTONS];
  int32_t currentButton, lastButton;
  bool wheelUp, wheelDown;
  bool restoreOnFirstLatch = true;
};

SIOState& IO_State();
SIORaw& IO_Raw();
// The pointer records the virtual keys look at this step (copied from the raw ones by the latch).
STouchRecord* IO_FrameTouches();

// Raw and per-step pointer records all clear.
void IO_ResetTouches();
// No virtual-key table, no previous touches, no texture name, identity transform.
void IO_ResetVirtualKeys();
// Applies the virtual keys to the per-step tables from this step's touches.
void VirtualKey_Update();
// Zero per-step and raw state (raw to be restored at the first latch), identity key map.
void IO_ResetInputState();
// Everything back to the start of a run: zero state, identity map, no table, no file (tests).
void IO_Reset();
