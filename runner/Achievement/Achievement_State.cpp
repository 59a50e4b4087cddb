#include "runner/Achievement/Achievement_State.h"

namespace detail {
constinit SAchievementState achievementState;
}  // namespace detail

void Achievement_ResetState() { detail::achievementState = SAchievementState{}; }
