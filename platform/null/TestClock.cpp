#include "platform/null/TestClock.h"

namespace platform {

TestClock::TestClock(int64_t startMicros) : m_now(startMicros), m_previous(Clock_Set(this)) {}

TestClock::~TestClock() { Clock_Set(m_previous); }

void TestClock::SleepMillis(int32_t ms) {
  ++sleepCalls;
  if (ms <= 0) return;
  sleptMillis += ms;
  m_now += static_cast<int64_t>(ms) * 1000;
}

}  // namespace platform
