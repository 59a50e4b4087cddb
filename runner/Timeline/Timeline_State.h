// The time lines area's mutable state. Main thread, except where a member says otherwise.
#pragma once

#include "runner/Memory/Array.h"
#include "runner/Timeline/Timeline_Main.h"

struct STimelineState {
  // Timeline_Main: the time line table and the names beside it (owned copies). Owned by the main
  // thread; the debugger's poll thread reads it while a dialog holds the main thread
  // (Debug_StartBackgroundPoll; no lock: the main thread waits then).
  cARRAY_CLASS<CTimeLine> timelines;
  cARRAY_MEMORY names;
};

namespace detail {
extern STimelineState timelineState;
}  // namespace detail
inline STimelineState& Timeline_State() { return detail::timelineState; }
// Back to the start-up state: the table freed as TimeLine_FreeAll frees it.
void Timeline_ResetState();
