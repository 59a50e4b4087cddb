// Waiting on another thread or process: the condition itself is looked at until it holds, under a
// deadline that only bounds a hang. A loaded machine (or a sanitizer build on one) may be many times
// slower than an idle one, so no verdict may hang on how long something took.
#pragma once

#include <chrono>
#include <thread>

namespace test {

inline constexpr std::chrono::seconds kHangBound{60};
// The same in milliseconds, for calls that take a count (poll, a peer's next line).
inline constexpr int kHangMillis = 60000;

// True once `condition` holds (it may do a step of work too: a frame, a pump); false when the bound
// passed first. Looks at least once.
template <typename Condition>
bool WaitFor(Condition condition, std::chrono::milliseconds bound = kHangBound) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace test
