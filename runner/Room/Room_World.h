// The instance world over the running room: the id table, the current room's active list, the objects'
// own and family lists and the step's deferred lists. Installed while a room is current.
#pragma once

#include "runner/Instance/Instance_World.h"

// Installs the room world (true) or restores the one that was in force before it (false).
void RoomWorld_Install(bool on);
