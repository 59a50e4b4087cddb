// Saved games: the state of a running game (run globals, global variables, every running room with its
// tiles and instances, the virtual keys) written into a data buffer or a file of the save area, and a
// single pending load that replaces the state at the start of the next step, never inside an event.
//
// A saved game is outside input. Loading parses the whole buffer into new rooms before anything is
// replaced: a bad or foreign file is refused with a warning line and the running game stays as it was.
#pragma once

#include <cstdint>

class IBuffer;
class CRoom;

inline constexpr int32_t kSavedGameFormat = 851;

// game_save_buffer: the four blocks at the buffer's position; false without a buffer.
bool Game_SaveBuffer(IBuffer* buffer);
// game_save: the four blocks into a file of the save area (the save resolver places the name), written
// whole through a temporary file that is renamed over the old one, so a failed save loses nothing.
// False for a refused name or a failed write.
bool Game_Save(const char* fileName);
// game_load_buffer: queues the buffer (read from its position at the next step; the caller keeps it).
// Refused while a game_load file is queued, and without a buffer (the warning names `id`, the id the
// script gave).
bool Game_LoadBuffer(IBuffer* buffer, int32_t id = -1);
// The built-in's side of game_load: remembers the name and asks the frame loop for room code -300,
// whose hook then calls Game_Load with it.
void RunGame_RequestLoad(const char* fileName);
// Drops the pending load and the remembered name (the end of the game, tests).
void RunGame_ClearPendingLoad();
// The frame loop's part (its queue-load and load-queued hooks): queues the saved game of the last load
// request; loads a queued saved game, if any.
void RunGame_QueueRequestedLoad();
void RunGame_LoadQueued();
// A buffer that is about to be deleted is no longer pending (the buffer table's delete hook).
void RunGame_ForgetBuffer(IBuffer* buffer);

// The rooms block, and one room record.
void Rooms_Write(IBuffer* buffer);
void Run_SaveRoomRecord(const CRoom* room, IBuffer* buffer);
// Reads a room record into a new room without touching the running game: its instances are in no
// object list and not in the id table. False when the record is cut short or malformed.
bool Run_LoadRoomRecord(CRoom* room, IBuffer* buffer);
