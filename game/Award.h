// Achievement pop-ups: each is created once a run, guarded by its own global flag.
#pragma once

#include <cstdint>

namespace game {

// The place of every pop-up: its badge starts just below the 480 x 272 screen, right-aligned.
constexpr double kAwardX = 224, kAwardY = 272;

// When the global `flagSlot` (gslot::...) is 0, creates pop-up `object` (its create event runs at once)
// at the badge place and then sets the flag to 1. Answers whether it created the pop-up.
bool AwardOnce(int32_t flagSlot, int32_t object);

}  // namespace game
