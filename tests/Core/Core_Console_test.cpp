#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "runner/Core/Core_Console.h"
#include "tests/support/TestSupport.h"

namespace {

// Both log files set or cleared for one test, whatever the test does.
class ConsoleLogs : public ::testing::Test {
 protected:
  void TearDown() override {
    CoreConsole_SetOutputLog(nullptr);
    CoreConsole_SetDebugLog(nullptr);
  }
  test::TempDir dir;
};

TEST_F(ConsoleLogs, NullFormatPrintsAndWritesNothing) {
  CoreConsole_SetOutputLog(dir.File("out.log").c_str());
  test::ScopedConsoleCapture capture;
  OutputConsole.Output(nullptr);
  EXPECT_EQ(capture.text, "");
  EXPECT_FALSE(std::filesystem::exists(dir.File("out.log")));
  // An empty text is still a message: the log is opened (made when missing), nothing is written.
  OutputConsole.Output("%s", "");
  EXPECT_TRUE(std::filesystem::exists(dir.File("out.log")));
  EXPECT_EQ(test::ReadFile(dir.File("out.log")), "");
}

TEST_F(ConsoleLogs, EachConsoleFeedsOnlyItsOwnFile) {
  struct Case {
    bool outputLog, debugLog;
    std::string expectOut, expectDebug;
  };
  const Case cases[] = {
      {true, false, "user 1\n", ""},
      {false, true, "", "runner 1\n"},
      {true, true, "user 1\n", "runner 1\n"},
  };
  for (const Case& c : cases) {
    test::TempDir d;
    CoreConsole_SetOutputLog(c.outputLog ? d.File("out.log").c_str() : nullptr);
    CoreConsole_SetDebugLog(c.debugLog ? d.File("debug.log").c_str() : nullptr);
    test::ScopedConsoleCapture capture;
    OutputConsole.Output("user %d\n", 1);
    DebugConsole.Output("runner %d\n", 1);
    EXPECT_EQ(capture.text, "user 1\nrunner 1\n");
    EXPECT_EQ(test::ReadFile(d.File("out.log")), c.expectOut);
    EXPECT_EQ(test::ReadFile(d.File("debug.log")), c.expectDebug);
  }
}

TEST_F(ConsoleLogs, ExpandedPercentSignsReachTheFileUnchanged) {
  CoreConsole_SetOutputLog(dir.File("out.log").c_str());
  test::ScopedConsoleCapture capture;
  OutputConsole.Output("%s\n", "loaded 50% of 100%d");
  EXPECT_EQ(test::ReadFile(dir.File("out.log")), "loaded 50% of 100%d\n");
  EXPECT_EQ(capture.text, "loaded 50% of 100%d\n");
}

TEST_F(ConsoleLogs, LongMessageIsWholeOnStdoutAndCutInTheFile) {
  CoreConsole_SetDebugLog(dir.File("debug.log").c_str());
  const std::string message(5000, 'x');
  test::ScopedConsoleCapture capture;
  DebugConsole.Output("%s", message.c_str());
  EXPECT_EQ(capture.text, message);
  EXPECT_EQ(test::ReadFile(dir.File("debug.log")), message.substr(0, 4095));
}

TEST_F(ConsoleLogs, AppendsAndRecreatesADeletedLog) {
  CoreConsole_SetOutputLog(dir.File("out.log").c_str());
  test::ScopedConsoleCapture capture;
  OutputConsole.Output("one\n");
  OutputConsole.Output("two\n");
  EXPECT_EQ(test::ReadFile(dir.File("out.log")), "one\ntwo\n");
  std::remove(dir.File("out.log").c_str());
  OutputConsole.Output("three\n");
  EXPECT_EQ(test::ReadFile(dir.File("out.log")), "three\n");
}

TEST_F(ConsoleLogs, UnwritableLogStillReachesStdout) {
  CoreConsole_SetOutputLog(dir.File("missing-folder/out.log").c_str());
  test::ScopedConsoleCapture capture;
  OutputConsole.Output("still here\n");
  EXPECT_EQ(capture.text, "still here\n");
}

}  // namespace
