// The time lines area's mutable state. Main thread, except where a member says otherwise.
#pragma once

#include "runner/Memory/Memory_Array.h"
#include "runner/TimeLine/TimeLine_Main.h"

struct STimeLineState {
  // TimeLine_Main: the time line table and the names beside it (owned copies). Owned by the main
  // thread; the debugger's poll thread reads it while a dialog holds the main thread
  // (Debug_StartBackgroundPoll; no lock: the main thread waits then).
  cARRAY_CLASS<CTimeLine> timelines;
  cARRAY_MEMORY names;
};

namespace detail {
extern STimeLineState timelineState;
}  // namespace detail
inline STimeLineState& TimeLine_State() { return detail::timelineState; }
// Back to the start-up state: the table freed as TimeLine_FreeAll frees it.
void TimeLine_ResetState();
