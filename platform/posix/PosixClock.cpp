#include "platform/posix/PosixClock.h"

#include <cerrno>
#include <ctime>

namespace platform {

int64_t PosixClock::NowMicros() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

void PosixClock::SleepMillis(int32_t ms) {
  if (ms <= 0) return;
  timespec left{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
  // A signal cuts the sleep short; sleep the rest.
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

namespace {
PosixClock g_systemClock;
IClock* g_clock = &g_systemClock;
}  // namespace

IClock& Clock() { return *g_clock; }

IClock* Clock_Set(IClock* clock) {
  IClock* previous = g_clock;
  g_clock = clock != nullptr ? clock : &g_systemClock;
  return previous;
}

}  // namespace platform
