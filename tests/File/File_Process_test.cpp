// Programs started from the scripts: the command-line split, a real program receiving shell syntax as
// plain words, the wait that keeps the window answering, and the failures.
#include "runner/File/File_Process.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/null/NullProcess.h"
#include "platform/null/NullWindow.h"
#include "platform/posix/PosixProcess.h"
#include "runner/Core/Core_Host.h"
#include "runner/Core/Core_State.h"
#include "runner/File/File_Testing.h"
#include "tests/File/File_TestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using Words = std::vector<std::string>;

TEST(CommandLine, SplitsByTheWindowsRules) {
  const struct {
    const char* text;
    Words words;
  } cases[] = {
      {"", {}},
      {"  a  b\tc ", {"a", "b", "c"}},
      {"\"a b\" c", {"a b", "c"}},
      {"a\"b c\"d", {"ab cd"}},
      {"\"\"", {""}},
      {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
      {"a\\\\b", {"a\\\\b"}},
      {"a\\\"b", {"a\"b"}},
      {"a\\\\\"b c\"", {"a\\b c"}},
      {"a\\\\\\\"b", {"a\\\"b"}},
      {"C:\\path\\ \"x\"", {"C:\\path\\", "x"}},
      {"; rm -rf / $(touch x) `id` | y", {";", "rm", "-rf", "/", "$(touch", "x)", "`id`", "|", "y"}},
  };
  for (const auto& c : cases) EXPECT_EQ(File_SplitCommandLine(c.text), c.words) << c.text;
  EXPECT_TRUE(File_SplitCommandLine(nullptr).empty());
}

TEST(ExecuteProgram, HandsShellSyntaxOverAsPlainWords) {
  test::TempDir dir;
  platform::PosixProcessLauncher real;
  platform::IProcessLauncher* previous = platform::ProcessLauncher_Set(&real);
  const std::string out = dir.File("argv.txt");
  const std::string arguments = "-c \"import sys; open(sys.argv[1], 'w').write(repr(sys.argv[2:]))\" " + out +
                                " ; \"$(touch " + dir.File("pwned") + ")\" `touch " + dir.File("pwned2") + "` '&&'";
  EXPECT_EQ(File_ExecuteProgram("python3", arguments.c_str(), /*wait=*/true), 0);
  platform::ProcessLauncher_Set(previous);
  EXPECT_EQ(test::ReadFile(out),
            "[';', '$(touch " + dir.File("pwned") + ")', '`touch', '" + dir.File("pwned2") + "`', \"'&&'\"]");
  EXPECT_NE(access(dir.File("pwned").c_str(), F_OK), 0);
  EXPECT_NE(access(dir.File("pwned2`").c_str(), F_OK), 0);
}

TEST(ExecuteProgram, WaitingPumpsMessagesUntilTheProgramEnds) {
  platform::ScopedNullProcessLauncher null;
  null.launcher.runningPolls = 3;
  platform::ScopedNullWindow window;
  EXPECT_EQ(File_ExecuteProgram("\"/opt/My Tool/tool\"", "a \"b c\"", true), 0);
  EXPECT_EQ(window.window.pumpCount, 3);
  EXPECT_EQ(null.launcher.polls, 4);
  ASSERT_EQ(null.launcher.started.size(), 1u);
  EXPECT_EQ(null.launcher.started[0].argv, (Words{"/opt/My Tool/tool", "a", "b c"}));
  EXPECT_FALSE(null.launcher.started[0].folder.empty());

  EXPECT_EQ(File_ExecuteProgram("tool", "", false), 0);
  EXPECT_EQ(null.launcher.polls, 4) << "no wait: no poll";
  // The program text is split like the arguments, unless it names an existing file as a whole.
  EXPECT_EQ(File_ExecuteProgram("tool --verbose", "x", false), 0);
  EXPECT_EQ(null.launcher.started.back().argv, (Words{"tool", "--verbose", "x"}));
  test::TempDir dir;
  const std::string spaced = dir.File("my tool");
  std::ofstream(spaced) << "#!/bin/sh\n";
  EXPECT_EQ(File_ExecuteProgram(spaced.c_str(), "x", false), 0);
  EXPECT_EQ(null.launcher.started.back().argv, (Words{spaced, "x"}));
  EXPECT_EQ(File_ExecuteShell("https://example.org/a b", "--x \"y z\""), 0);
  EXPECT_EQ(null.launcher.started.back().argv, (Words{"xdg-open", "https://example.org/a b", "--x", "y z"}));
}

TEST(ExecuteProgram, FailuresAnswerMinusOneWithAConsoleLine) {
  test::ScopedConsoleCapture console;
  {
    platform::ScopedNullProcessLauncher null;
    null.launcher.fail = true;
    EXPECT_EQ(File_ExecuteShell("doc.pdf", nullptr), -1);
    EXPECT_EQ(File_ExecuteShell(nullptr, nullptr), 0);
    // A script's name cannot retitle or clear the terminal, nor start a line of its own.
    EXPECT_EQ(File_ExecuteShell("x\x1b]0;t\x07\x1b[2J\r\ny\xff", nullptr), -1);
    null.launcher.fail = false;
    EXPECT_EQ(File_ExecuteProgram("\"\"", "x", false), -1) << "no program name";
    EXPECT_TRUE(null.launcher.started.empty());
  }
  platform::PosixProcessLauncher real;
  platform::IProcessLauncher* previous = platform::ProcessLauncher_Set(&real);
  EXPECT_EQ(File_ExecuteProgram("/no/such/program", "x", true), -1);
  EXPECT_EQ(File_ExecuteProgram(nullptr, "x", true), 0);
  platform::ProcessLauncher_Set(previous);
  EXPECT_EQ(console.text,
            "Cannot execute doc.pdf\nCannot execute x\\x1b]0;t\\x07\\x1b[2J\\r\\ny\\xff\nCannot execute \"\"\n"
            "Cannot execute /no/such/program\n");
}

}  // namespace
