// The program's priority levels as nice values, set for real in child processes (a lowered priority
// cannot be raised again without privilege, so this process keeps its own): with privilege every
// level applies; without it the raising ones are refused with a console line and nothing changes.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "runner/Core/Core_Console.h"
#include "runner/Core/Core_Priority.h"
#include "runner/Core/Core_Testing.h"

namespace {

std::string g_console;
void Collect(const char* text, size_t length, void*) { g_console.append(text, length); }

int CurrentNice() {
  errno = 0;
  return getpriority(PRIO_PROCESS, 0);
}

// Runs `body` in a child and answers the text it returns (or why it failed).
template <typename Body>
std::string InChild(Body body) {
  int fds[2];
  if (pipe(fds) != 0) return "no pipe";
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    g_console.clear();
    CoreConsole_SetStdoutSink(Collect, nullptr);
    const std::string text = body();
    const ssize_t written = write(fds[1], text.data(), text.size());
    _exit(written == static_cast<ssize_t>(text.size()) ? 0 : 1);
  }
  close(fds[1]);
  std::string text;
  char buffer[512];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  close(fds[0]);
  int status = -1;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "child failed: " + text;
  return text;
}

// "level:nice" after each call, '!' marking a refused one.
template <size_t N>
std::string Apply(const int32_t (&levels)[N]) {
  std::string out;
  for (const int32_t level : levels) {
    const bool ok = Core_SetProgramPriority(level);
    out += std::to_string(level) + ":" + std::to_string(CurrentNice()) + (ok ? " " : "! ");
  }
  return out;
}

TEST(Priority, LevelsMapToNiceValuesNeverToARealTimeClass) {
  const struct {
    int32_t level, nice;
  } cases[] = {{-3, 19}, {-2, 10}, {-1, 5}, {0, 0}, {1, 0}, {2, -10}, {3, -20}, {4, 0}, {-4, 0}};
  for (const auto& c : cases) EXPECT_EQ(Core_NiceForLevel(c.level), c.nice) << c.level;
}

TEST(Priority, WithPrivilegeEveryLevelApplies) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to raise priority";
  const std::string got = InChild([] {
    constexpr int32_t kLevels[] = {3, -3, 2, 0, -1, 1, -2, 7};
    std::string out = Apply(kLevels);
    // Still the ordinary scheduler, however high the level.
    out += sched_getscheduler(0) == SCHED_OTHER ? "other" : "real-time";
    return out + "|" + g_console;
  });
  EXPECT_EQ(got, "3:-20 -3:19 2:-10 0:0 -1:5 1:0 -2:10 7:0 other|");
}

TEST(Priority, WithoutPrivilegeRaisingIsRefusedWithAConsoleLine) {
  const std::string got = InChild([]() -> std::string {
    // No allowance to raise priority by limit either, then an ordinary user.
    const rlimit none{0, 0};
    if (setrlimit(RLIMIT_NICE, &none) != 0) return "setrlimit";
    if (geteuid() == 0 && (setpriority(PRIO_PROCESS, 0, 0) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) {
      return "cannot drop privilege";
    }
    if (CurrentNice() != 0) return "lowered already";
    constexpr int32_t kLevels[] = {2, 3, -1, -3, 0, 1};
    return Apply(kLevels) + "|" + g_console;
  });
  if (got == "lowered already") GTEST_SKIP() << "the tests run below the normal priority";
  EXPECT_EQ(got,
            "2:0! 3:0! -1:5 -3:19 0:19! 1:19! |"
            "set_program_priority(2): nice -10 needs the privilege to raise priority; unchanged\n"
            "set_program_priority(3): nice -20 needs the privilege to raise priority; unchanged\n"
            "set_program_priority(0): nice 0 needs the privilege to raise priority; unchanged\n"
            "set_program_priority(1): nice 0 needs the privilege to raise priority; unchanged\n");
}

}  // namespace
