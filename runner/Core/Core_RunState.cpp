#include "runner/Core/Core_RunState.h"

#include "runner/Core/Core_State.h"

void Game_RequestEnd() { Core_State().newRoom = ROOM_CODE_END_GAME; }
void CoreGame_RequestRestart() { Core_State().newRoom = ROOM_CODE_RESTART; }
