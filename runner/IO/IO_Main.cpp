#include "runner/IO/IO_Main.h"

#include <cstring>

#include "platform/Window.h"
#include "runner/Core/Core_State.h"
#include "runner/IO/IO_PassInput.h"
#include "runner/IO/IO_Raw.h"
#include "runner/IO/IO_Record.h"
#include "runner/IO/IO_State.h"

void IOPassInput::MousePosition(double* x, double* y) {
  void (*const roomMouse)(double*, double*) = IO_State().hooks.roomMouse;
  if (roomMouse != nullptr) {
    roomMouse(x, y);
  } else {
    *x = IO_GetWindowMouseX();
    *y = IO_GetWindowMouseY();
  }
}

IPassInput* IO_PassInput() { return &IO_State().pass.passInput; }

IPassInput* IO_SetPassInput(IPassInput* input) {
  SIOPassState& s = IO_State().pass;
  IPassInput* previous = s.input == &s.noInput ? nullptr : s.input;
  s.input = input != nullptr ? input : &s.noInput;
  return previous;
}

IPassInput& IO_CurrentPassInput() { return *IO_State().pass.input; }

void IO_SetHooks(const IO_Hooks& hooks) { IO_State().hooks = hooks; }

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
  IOVirtualKey_EnsureTable();
  IO_InstallRawSink(true);
  // The window reports motion only: until the pointer moves, the step reads where it rests now.
  int32_t x = 0, y = 0;
  if (platform::Window().PointerInWindow(&x, &y)) IO_RawMouseMove(x, y);
  IO_SetPassInput(&IO_State().pass.passInput);
}

void IO_StartFrame() {
  SIOStep& s = IO_State().step;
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
    if (IO_State().hooks.gamepadPoll != nullptr) IO_State().hooks.gamepadPoll();
    IOVirtualKey_Update();
  }
  IO_Record_WriteStep();
}

void IO_Shutdown() {
  IO_RecordPlayback_Close();
  IO_ResetVirtualKeys();
  IO_InstallRawSink(false);
  if (&IO_CurrentPassInput() == &IO_State().pass.passInput) IO_SetPassInput(nullptr);
}

void IO_Reset() {
  IO_Shutdown();
  IO_ResetInputState();
  IO_ResetTouches();
}
