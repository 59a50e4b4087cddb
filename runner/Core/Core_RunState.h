// The codes of a pending room change and the request to end the game. The run state itself (the
// options in force, the pending room change, the event being performed) is in Core_State.h.
#pragma once

#include <cstdint>

// Pending room change (Core_State().newRoom): -1 none, a room index, or one of the codes below.
inline constexpr int32_t ROOM_CODE_NONE = -1;
inline constexpr int32_t ROOM_CODE_END_GAME = -100;
inline constexpr int32_t ROOM_CODE_RESTART = -200;
inline constexpr int32_t ROOM_CODE_LOAD_GAME = -300;
inline constexpr int32_t ROOM_CODE_ABORT = -400;

// Ends the game at the end of the current step.
void Game_RequestEnd();
void CoreGame_RequestRestart();
