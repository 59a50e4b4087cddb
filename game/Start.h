// Where the game puts the player when it starts in the title room.
#pragma once

class CInstance;

namespace game {

// Every player to (128, 128) with its feet at -1, as the game's start does. The title room's
// creation code does it too, so that a restart of that room puts the player where the game began.
void PlacePlayersAtStart(CInstance* self);

}  // namespace game
