#include "runner/IO/IO_State.h"

#include <cstring>

#include "runner/Base/Base_Constinit.h"

namespace detail {

BASE_CONSTINIT_WITH_STRINGS SIOState ioState;

}  // namespace detail

void IO_ResetState() {
  IO_Shutdown();
  SIOState& s = detail::ioState;
  s.step = SIOStep{};
  s.raw = SIORaw{};
  s.input = SIOInputState{};
  std::memset(s.touches.rawTouches, 0, sizeof s.touches.rawTouches);
  std::memset(s.touches.frameTouches, 0, sizeof s.touches.frameTouches);
  s.pass.input = &s.pass.noInput;
  s.hooks = IO_Hooks{};
  s.record.mode = SIORecordState::Mode::kNone;
  s.record.file.reset();
  s.record.fileName.clear();
  // IO_Shutdown already put the virtual keys back.
}
