#include "runner/Room/Room_State.h"

#include "runner/Room/Room_Main.h"

namespace detail {
constinit SRoomState roomState;
}  // namespace detail

void Room_ResetState() {
  Room_FreeAll();
  detail::roomState.instanceIdCounter = 0;
  detail::roomState.tileIdCounter = 0;
  detail::roomState.message[0] = '\0';
}
