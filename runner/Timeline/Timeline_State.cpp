#include "runner/Timeline/Timeline_State.h"

namespace {
STimelineState g_state;
}  // namespace

STimelineState& Timeline_State() { return g_state; }

void Timeline_ResetState() { TimeLine_FreeAll(); }
