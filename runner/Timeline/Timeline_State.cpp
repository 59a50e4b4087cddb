#include "runner/Timeline/Timeline_State.h"

namespace detail {
STimelineState timelineState;
}  // namespace detail

void Timeline_ResetState() { TimeLine_FreeAll(); }
