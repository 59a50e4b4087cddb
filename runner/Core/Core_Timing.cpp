#include "runner/Core/Core_Timing.h"

#include <algorithm>

#include "platform/Clock.h"
#include "platform/Window.h"
#include "runner/Core/Core_State.h"

void Timing_Init() { Core_State().timingBase = platform::Clock().NowMicros(); }

int64_t Timing_GetTime() { return platform::Clock().NowMicros() - Core_State().timingBase; }

int64_t CoreTiming_GetClockReading() { return Timing_GetTime() + Core_State().timingBase; }

void Timing_Wait(int64_t us) {
  if (us <= 0) return;
  us = std::min<int64_t>(us, 3000000);
  const int64_t start = Timing_GetTime();
  if (us >= 2000) platform::Clock().SleepMillis(static_cast<int32_t>((us - 1000) / 1000));
  // A clock that stands still while polled (a coarse or a driven one) would never let the poll end:
  // after many readings without progress, sleep a millisecond instead.
  int64_t last = start;
  int32_t stuck = 0;
  for (;;) {
    platform::Window().ProcessMessages();
    if (platform::Window().QuitRequested()) Core_State().running = false;
    const int64_t now = Timing_GetTime();
    if (now < start || now >= start + us) break;
    if (now != last) {
      last = now;
      stuck = 0;
    } else if (++stuck >= 1000) {
      platform::Clock().SleepMillis(1);
      stuck = 0;
    }
  }
}

void CoreTiming_WaitForMessages(int64_t us) {
  if (us <= 0) return;
  us = std::min<int64_t>(us, 3000000);
  const int64_t start = Timing_GetTime();
  for (;;) {
    platform::Window().ProcessMessages();
    if (platform::Window().QuitRequested()) Core_State().running = false;
    const int64_t now = Timing_GetTime();
    if (now < start || now >= start + us) break;
    platform::Window().WaitMessages(static_cast<int32_t>((start + us - now + 999) / 1000));
  }
}
