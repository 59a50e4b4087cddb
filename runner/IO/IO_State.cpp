#include "runner/IO/IO_State.h"

#include <cstring>

namespace detail {

// Constant-initialised: no start-up code of another file can find it half made.
constinit SIOState iOState;

}  // namespace detail

void IO_ResetState() {
  IO_Shutdown();
  SIOState& s = detail::iOState;
  s.step = SIOStep{};
  s.raw = SIORaw{};
  s.input = SIOInputState{};
  std::memset(s.touches.rawTouches, 0, sizeof s.touches.rawTouches);
  std::memset(s.touches.frameTouches, 0, sizeof s.touches.frameTouches);
  s.pass.roomMouse = nullptr;
  s.pass.input = &s.pass.noInput;
  s.pass.gamepadPoll = nullptr;
  s.pass.gamepadFreeAll = nullptr;
  s.record.mode = SIORecordState::Mode::kNone;
  s.record.file.reset();
  s.record.fileName.clear();
  s.record.partName.clear();
  // IO_Shutdown already put the virtual keys back.
}
