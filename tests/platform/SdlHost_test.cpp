// The SDL host where no display can be reached: every box falls back to standard error and the
// answer the headless host gives, instead of failing or waiting.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/sdl/SdlHost.h"

namespace {

TEST(SdlHostTest, WithoutDisplayBoxesFallBackToStandardError) {
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  platform::SdlHost host;

  testing::internal::CaptureStderr();
  const bool ignorableAnswer = host.ErrorBox("Code Error", "first line\r\nsecond line", true);
  const bool fatalAnswer = host.ErrorBox("Code Error", "fatal text", false);
  host.ShowMessage("Note", "plain message");
  const std::string err = testing::internal::GetCapturedStderr();

  EXPECT_FALSE(ignorableAnswer) << "an error that may be ignored is ignored";
  EXPECT_TRUE(fatalAnswer) << "an error that may not be ignored aborts";
  EXPECT_NE(err.find("[Code Error] first line\r\nsecond line"), std::string::npos) << err;
  EXPECT_NE(err.find("[Code Error] fatal text"), std::string::npos) << err;
  EXPECT_NE(err.find("[Note] plain message"), std::string::npos) << err;
}

}  // namespace
