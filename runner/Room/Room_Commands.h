// The cores of the room-changing built-ins: they only set the pending room code, which the frame loop
// acts on at the end of the step. A missing room is a fatal error and ends the game (code -400).
#pragma once

#include <cstdint>

void Command_RoomGoto(int32_t room);
void Command_RoomGotoPrevious();
void Command_RoomGotoNext();
void Command_RoomRestart();
// The entry compiled game code calls for room_goto_next.
void Room_GotoNextEntry();
