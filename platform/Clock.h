// Time for the frame loop: a monotonic microsecond counter and a millisecond sleep. Tests install a
// clock they drive by hand, so pacing never depends on the machine's speed.
#pragma once

#include <cstdint>

namespace platform {

class IClock {
 public:
  virtual ~IClock() = default;
  // Microseconds since an arbitrary fixed point; never goes backwards.
  virtual int64_t NowMicros() = 0;
  // Gives up the processor for about `ms` milliseconds (nothing for 0 or less).
  virtual void SleepMillis(int32_t ms) = 0;
};

// The clock in force: the system's monotonic clock until something installs another.
IClock& Clock();
// Installs a clock and returns the previous one; null restores the system clock.
IClock* Clock_Set(IClock* clock);

}  // namespace platform
