// The program's own start: without a display it stops at once and says how to run without a window.
#include "app/App.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Unsets an environment variable for the scope and puts its value back after.
class ScopedUnset {
 public:
  explicit ScopedUnset(const char* name) : m_name(name) {
    if (const char* v = std::getenv(name)) m_value = v;
    unsetenv(name);
  }
  ~ScopedUnset() {
    if (m_value) setenv(m_name, m_value->c_str(), 1);
  }
  ScopedUnset(const ScopedUnset&) = delete;
  ScopedUnset& operator=(const ScopedUnset&) = delete;

 private:
  const char* m_name;
  std::optional<std::string> m_value;
};

// A display or SDL's driver named lets it start (the other tests of the program name the offscreen
// driver, as a headless run must).
TEST(App, WithoutADisplayItStopsAndSaysHowToRunWithoutAWindow) {
  ScopedUnset display("DISPLAY"), wayland("WAYLAND_DISPLAY"), driver("SDL_VIDEODRIVER");
  char program[] = "corvalen";
  char* argv[] = {program, nullptr};
  testing::internal::CaptureStderr();
  const int code = app::App_Main(1, argv, nullptr);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, 1);
  EXPECT_EQ(said,
            "No display to open the game's window on (DISPLAY and WAYLAND_DISPLAY are not set). To run it without a "
            "window, set SDL_VIDEODRIVER=offscreen.\n");
}

}  // namespace
