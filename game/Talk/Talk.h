// Conversations: the one way the game's characters, props and triggers start a talk.
#pragma once

#include <cstdint>

class CInstance;

namespace game::talk {

// How a starter starts its conversation.
enum StartFlags : uint32_t {
  kStopPlayer = 1u << 0,  // every player's `canmove` := 0 before the conversation is created
  kOnlyOne = 1u << 1,     // nothing happens while an instance of the conversation exists
};

// Starts conversation object `chat` at (0, 0), as the game's starters do; `self` is the starter.
// Answers the new instance's id, or -1 when none was started (one exists under kOnlyOne, or the
// object is unknown). The conversation's create event has run when this returns.
int32_t Start(CInstance* self, int32_t chat, uint32_t flags = kStopPlayer | kOnlyOne);

}  // namespace game::talk
