// The system clock: CLOCK_MONOTONIC and nanosleep.
#pragma once

#include "platform/Clock.h"

namespace platform {

class PosixClock final : public IClock {
 public:
  int64_t NowMicros() override;
  void SleepMillis(int32_t ms) override;
};

}  // namespace platform
