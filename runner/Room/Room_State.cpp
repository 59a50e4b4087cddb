#include "runner/Room/Room_State.h"

#include "runner/Room/Room_Main.h"

namespace {
SRoomState g_state;
}  // namespace

SRoomState& Room_State() { return g_state; }

void Room_ResetState() {
  Room_FreeAll();
  g_state.instanceIdCounter = 0;
  g_state.tileIdCounter = 0;
  g_state.message[0] = '\0';
}
