#include "runner/IO/IO_Main.h"

#include <cstring>

#include "runner/IO/IO_Raw.h"
#include "runner/IO/IO_Record.h"
#include "runner/IO/IO_State.h"
#include "runner/IO/IO_PassInput.h"
#include "runner/Core/Core_State.h"

namespace {

void (*g_roomMouse)(double* x, double* y) = nullptr;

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
  void MousePosition(double* x, double* y) override {
    if (g_roomMouse != nullptr) {
      g_roomMouse(x, y);
    } else {
      *x = IO_GetWindowMouseX();
      *y = IO_GetWindowMouseY();
    }
  }
};
IOPassInput g_passInput;
IPassInput g_noInput;
IPassInput* g_input = &g_noInput;

void (*g_gamepadPoll)() = nullptr;
void (*g_gamepadFreeAll)() = nullptr;

}  // namespace

IPassInput* IO_PassInput() { return &g_passInput; }

IPassInput* Pass_SetInput(IPassInput* input) {
  IPassInput* previous = g_input == &g_noInput ? nullptr : g_input;
  g_input = input != nullptr ? input : &g_noInput;
  return previous;
}

IPassInput& Pass_Input() { return *g_input; }

void IO_SetRoomMouse(void (*roomMouse)(double* x, double* y)) { g_roomMouse = roomMouse; }

void IO_SetGamepadHooks(void (*poll)(), void (*freeAll)()) {
  g_gamepadPoll = poll;
  g_gamepadFreeAll = freeAll;
}

void IO_Init() {
  IO_ResetTouches();
  IO_Clear();
  IO_ResetKeyMap();
  if ((Core_State().launch.recordInput || Core_State().launch.playbackInput) &&
      Core_State().launch.recordFileName != nullptr) {
    if (Core_State().launch.playbackInput) Core_State().launch.recordInput = false;  // playback wins
    if (Core_State().launch.playbackInput) {
      IO_Playback_Open(Core_State().launch.recordFileName);
    } else {
      IO_Record_Open(Core_State().launch.recordFileName);
    }
  }
  VirtualKey_EnsureTable();
  IO_InstallRawSink(true);
  Pass_SetInput(&g_passInput);
}

void IO_StartFrame() {
  SIOState& s = IO_State();
  std::memset(s.keyPressed, 0, sizeof s.keyPressed);
  std::memset(s.keyReleased, 0, sizeof s.keyReleased);
  std::memset(s.wheelUp, 0, sizeof s.wheelUp);
  std::memset(s.wheelDown, 0, sizeof s.wheelDown);
  std::memset(s.buttonPressed, 0, sizeof s.buttonPressed);
  std::memset(s.buttonReleased, 0, sizeof s.buttonReleased);
  if (IO_IsPlayingBack()) {
    // The record already holds the virtual keys' effect. After the last one the state stays as
    // cleared above: held keys stay held, nothing is pressed or released.
    IO_Playback_ReadStep();
  } else {
    IO_LatchInput();
    if (g_gamepadPoll != nullptr) g_gamepadPoll();
    VirtualKey_Update();
  }
  IO_Record_WriteStep();
}

void IO_Shutdown() {
  if (g_gamepadFreeAll != nullptr) g_gamepadFreeAll();
  IO_RecordPlayback_Close();
  IO_ResetVirtualKeys();
  IO_InstallRawSink(false);
  if (&Pass_Input() == &g_passInput) Pass_SetInput(nullptr);
}

void IO_Reset() {
  IO_Shutdown();
  IO_ResetInputState();
  IO_ResetTouches();
}
