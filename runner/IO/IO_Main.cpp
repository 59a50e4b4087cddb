#include "runner/IO/IO_Main.h"

#include <cstring>

#include "runner/Display/Display_Window.h"
#include "runner/IO/IO_Raw.h"
#include "runner/IO/IO_Record.h"
#include "runner/IO/IO_State.h"
#include "runner/Run/Run_Events.h"
#include "runner/Core/Core_RunState.h"

namespace {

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
  // Window pixels stand for room pixels until views map the mouse.
  // In room coordinates, through the view under the mouse.
  void MousePosition(double* x, double* y) override {
    *x = Display_GetMouseRoomX(0);
    *y = Display_GetMouseRoomY(0);
  }
};
IOPassInput g_passInput;

void (*g_gamepadPoll)() = nullptr;
void (*g_gamepadFreeAll)() = nullptr;

}  // namespace

IPassInput* IO_PassInput() { return &g_passInput; }

void IO_SetGamepadHooks(void (*poll)(), void (*freeAll)()) {
  g_gamepadPoll = poll;
  g_gamepadFreeAll = freeAll;
}

void IO_Init() {
  IO_ResetTouches();
  IO_Clear();
  IO_ResetKeyMap();
  if ((g_RecordInput || g_PlaybackInput) && g_RecordFileName != nullptr) {
    if (g_PlaybackInput) g_RecordInput = false;  // playback wins
    if (g_PlaybackInput) {
      IO_Playback_Open(g_RecordFileName);
    } else {
      IO_Record_Open(g_RecordFileName);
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
