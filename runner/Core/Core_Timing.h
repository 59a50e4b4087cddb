// The run's clock and the frame timing the loop keeps: microseconds since start-up, a wait that keeps
// the window's messages flowing, and the figures scripts and the debugger read (frame rate, step time).
#pragma once

#include <cstdint>

// Frame timing (microseconds of Timing_GetTime).
struct SRunTiming {
  int64_t lastFrame = 0;
  int64_t lastStep = 0;
  int64_t stepDelta = 0;  // between the starts of the last two steps (`delta_time`)
  int64_t secondStart = 0;
  int32_t framesThisSecond = 0;
  int32_t fps = 0;  // frames of the last whole second
};
// The figures (Core_State().runTiming) and the pacing switch (Core_State().framePacing) are in
// Core_State.h.

void Timing_Init();
int64_t Timing_GetTime();
// The clock's own reading: Timing_GetTime() plus the base it counts from (what `randomize` mixes).
int64_t CoreTiming_GetClockReading();
// Waits `us` microseconds (at most 3 s): sleeps all but the last millisecond, then polls the clock
// while pumping window messages.
void Timing_Wait(int64_t us);
// Waits `us` microseconds (at most 3 s) as a frame that shows nothing does: asleep on the window's
// messages, each handled as it comes, without polling the clock.
void CoreTiming_WaitForMessages(int64_t us);
