// The input area's mutable state in one place: the two copies of the input state (the per-step state
// that scripts read and the raw state that window messages write between steps), the key map, the
// pointer records, the event passes' input, the record or playback file and the virtual keys. Only
// runner/IO reads these directly.
//
// All of it belongs to the main thread: window messages are pumped there (between steps), and no other
// thread touches input. Nothing here is locked.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/FileSystem.h"
#include "platform/Input.h"
#include "runner/IO/IO_Hooks.h"
#include "runner/IO/IO_Main.h"
#include "runner/IO/IO_PassInput.h"
#include "runner/IO/IO_Raw.h"

// The per-step state.
struct SIOStep {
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

// The raw state.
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
  // Where the game last put the pointer while the window had the focus (`pointerPlaced`), and whether
  // the focus has gone since (`pointerAway`): the pointer then belongs to another program.
  bool pointerPlaced, pointerAway;
  int32_t placedX, placedY;
};

// IO_Input: the key map and the keyboard string's UTF-8.
struct SIOInputState {
  int32_t keyMap[IO_KEYS] = {};
  bool keyMapReady = false;
  // 3 bytes per unit and the NUL.
  char stringUtf8[(IO_STRING_MAX + 1) * 3 + 1] = {};
};

// The recorders as the window backend's input sink.
class RawSink final : public platform::IInputSink {
 public:
  void KeyDown(int32_t vk, bool repeat) override { IO_RawKeyDown(vk, repeat); }
  void KeyUp(int32_t vk) override { IO_RawKeyUp(vk); }
  void Char(char16_t unit) override { IO_RawChar(unit); }
  void MouseDown(int32_t b, int32_t x, int32_t y) override { IO_RawMouseDown(b, x, y); }
  void MouseUp(int32_t b, int32_t x, int32_t y) override { IO_RawMouseUp(b, x, y); }
  void MouseMove(int32_t x, int32_t y) override { IO_RawMouseMove(x, y); }
  void Wheel(int32_t delta) override { IO_RawWheel(delta); }
  void FocusLost() override { IO_RawFocusLost(); }
  void FocusGained() override { IO_RawFocusGained(); }
};

// IO_Raw: the pointer records and the sink.
struct SIOTouchState {
  STouchRecord rawTouches[IO_TOUCHES] = {};
  STouchRecord frameTouches[IO_TOUCHES] = {};
  RawSink sink;
};

// What the event passes read: device 0 of the per-step state.
class IOPassInput final : public IPassInput {
 public:
  bool KeyDown(int32_t k) override { return IO_KeyDown(k); }
  bool KeyPressed(int32_t k) override { return IO_KeyPressed(k); }
  bool KeyReleased(int32_t k) override { return IO_KeyReleased(k); }
  bool ButtonDown(int32_t b) override { return IO_ButtonDown(b, 0); }
  bool ButtonPressed(int32_t b) override { return IO_ButtonPressed(b, 0); }
  bool ButtonReleased(int32_t b) override { return IO_ButtonReleased(b, 0); }
  bool WheelUp() override { return IO_WheelUp(0); }
  bool WheelDown() override { return IO_WheelDown(0); }
  // In room coordinates, through the view under the mouse; window pixels until the display maps them.
  void MousePosition(double* x, double* y) override;
};

// IO_Main: the input the event passes read.
struct SIOPassState {
  IOPassInput passInput;
  IPassInput noInput;
  IPassInput* input = &noInput;
};

// IO_Record: the record or playback file.
struct SIORecordState {
  enum class Mode { kNone, kRecord, kPlayback };
  Mode mode = Mode::kNone;
  std::unique_ptr<platform::IFile> file;
  std::string fileName;  // the recording's name
};

// IO_VirtualKeys: the table, the touches seen last step, the window-to-GUI transform, the options'
// texture name and the drawing.
struct SIOVirtualKeyState {
  VirtualKey* keys = nullptr;  // memory-manager block of IO_VIRTUAL_KEYS entries
  uint32_t previousMask = 0;
  float m00 = 1, m01 = 0, m10 = 0, m11 = 1, m30 = 0, m31 = 0;
  std::string texture;
  SVirtualKeyRenderer renderer{};
};

struct SIOState {
  SIOStep step{};  // the per-step state scripts read
  SIORaw raw{};    // what window messages write between steps
  SIOInputState input;
  SIOTouchState touches;
  SIOPassState pass;
  IO_Hooks hooks;
  SIORecordState record;
  SIOVirtualKeyState virtualKeys;
};

namespace detail {
extern SIOState ioState;
}  // namespace detail
inline SIOState& IO_State() { return detail::ioState; }
// Back to the start-up state: closes a recording or playback file (a recording keeps its steps),
// frees the virtual keys, takes the sinks down, and clears everything else, the hooks included.
void IO_ResetState();

// The pointer records the virtual keys look at this step (copied from the raw ones by the latch).
STouchRecord* IO_FrameTouches();

// Raw and per-step pointer records all clear.
void IO_ResetTouches();
// No virtual-key table, no previous touches, no texture name, identity transform.
void IO_ResetVirtualKeys();
// Applies the virtual keys to the per-step tables from this step's touches.
void IOVirtualKey_Update();
// Zero per-step and raw state (raw to be restored at the first latch), identity key map.
void IO_ResetInputState();
