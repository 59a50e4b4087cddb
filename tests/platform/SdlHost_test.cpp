// The SDL host where no display can be reached: every box falls back to standard error and the
// answer the headless host gives, instead of failing or waiting.
#include <gtest/gtest.h>

#include <algorithm>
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

namespace {

std::string Lines(int from, int to) {
  std::string text;
  for (int i = from; i <= to; ++i) text += "line " + std::to_string(i) + "\r\n";
  return text;
}

TEST(SdlErrorReportTest, LongReportsShowTheirFirstLinesAndCopyTakesAll) {
  const struct {
    std::string text;
    std::string shown;
  } cases[] = {
      {"short\r\nreport", "short\nreport"},
      {Lines(1, 40),
       [] {
         std::string s;
         for (int i = 1; i <= 40; ++i) s += "line " + std::to_string(i) + "\n";
         return s;
       }()},
      {Lines(1, 41),
       [] {
         std::string s;
         for (int i = 1; i <= 40; ++i) s += "line " + std::to_string(i) + "\n";
         return s + "... 1 more line: Copy takes the whole report.";
       }()},
      {Lines(1, 100) + "tail",
       [] {
         std::string s;
         for (int i = 1; i <= 40; ++i) s += "line " + std::to_string(i) + "\n";
         return s + "... 61 more lines: Copy takes the whole report.";
       }()},
  };
  for (const auto& c : cases) {
    platform::SdlErrorReport report(c.text.c_str());
    EXPECT_EQ(report.Shown(), c.shown);
    std::string whole = c.text;
    whole.erase(std::remove(whole.begin(), whole.end(), '\r'), whole.end());
    EXPECT_EQ(report.Whole(), whole);
  }
}

TEST(SdlErrorReportTest, ClearDropsTheTextSoCopyHasNothing) {
  platform::SdlErrorReport report(Lines(1, 60).c_str());
  report.Clear();
  EXPECT_TRUE(report.Cleared());
  EXPECT_EQ(report.Shown(), " ");
  EXPECT_TRUE(report.Whole().empty());
  EXPECT_EQ(report.Whole().capacity(), std::string().capacity());  // the text's memory went with it
}

}  // namespace
