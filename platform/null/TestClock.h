// A clock that moves only when told to: sleeping advances it by the time asked for, a test may
// advance it by hand, and each reading may move it by `tickPerRead` (so code that polls the clock
// until a moment passes comes to an end). Installed for its lifetime.
#pragma once

#include "platform/Clock.h"

namespace platform {

class TestClock final : public IClock {
 public:
  explicit TestClock(int64_t startMicros = 0);
  ~TestClock() override;
  TestClock(const TestClock&) = delete;
  TestClock& operator=(const TestClock&) = delete;

  int64_t NowMicros() override {
    const int64_t now = m_now;
    m_now += tickPerRead;
    return now;
  }
  void SleepMillis(int32_t ms) override;
  void Advance(int64_t micros) { m_now += micros; }

  int64_t tickPerRead = 0;
  int64_t sleptMillis = 0;  // total asked for
  int32_t sleepCalls = 0;

 private:
  int64_t m_now;
  IClock* m_previous;
};

}  // namespace platform
