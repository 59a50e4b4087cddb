// Tests on a real X server: the test program runs itself again, as a child, on a fresh Xvfb display,
// and the parent reports how the child's checks ended.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/WaitSupport.h"

extern char** environ;

namespace test {

// The program's path on PATH, or "" when it is not there.
inline std::string FindOnPath(const char* program) {
  const char* path = std::getenv("PATH");
  const std::string dirs = path != nullptr ? path : "";
  size_t start = 0;
  while (start <= dirs.size()) {
    const size_t end = dirs.find(':', start);
    const std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const std::string candidate = (dir.empty() ? "." : dir) + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return {};
}

// Starts a program found on PATH with this process's environment, where `extraEnv` replaces entries of
// the same name; SDL_VIDEODRIVER is dropped so the child picks its video driver by the display alone.
inline pid_t SpawnWithEnv(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<std::string> envStrings;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    bool replaced = false;
    for (const std::string& extra : extraEnv) {
      if (entry.compare(0, extra.find('=') + 1, extra, 0, extra.find('=') + 1) == 0) replaced = true;
    }
    if (!replaced && entry.rfind("SDL_VIDEODRIVER=", 0) != 0) envStrings.push_back(entry);
  }
  envStrings.insert(envStrings.end(), extraEnv.begin(), extraEnv.end());
  std::vector<char*> env;
  for (std::string& e : envStrings) env.push_back(e.data());
  env.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), env.data()) != 0) return -1;
  return pid;
}

struct XvfbRun {
  std::string display;   // ":N"
  bool started = false;  // the server came up
  int status = -1;       // the child's wait status
};

// Starts Xvfb on the first free display from `firstDisplay` with a `screen` such as "800x600x24", runs
// this test program on it with `filter` and `childMark`=1 set (the child does the checks when it sees
// the mark), stops the server and answers what happened. The X client libraries keep blocks until exit,
// so the child looks for memory errors but not for leaks.
inline XvfbRun RunSelfOnXvfb(const std::string& xvfb, int firstDisplay, const std::string& screen,
                             const std::string& filter, const char* childMark) {
  XvfbRun run;
  auto exists = [](const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
  };
  int display = -1;
  for (int n = firstDisplay; n < firstDisplay + 100 && display < 0; ++n) {
    if (!exists("/tmp/.X" + std::to_string(n) + "-lock") && !exists("/tmp/.X11-unix/X" + std::to_string(n))) {
      display = n;
    }
  }
  if (display < 0) return run;
  run.display = ":" + std::to_string(display);
  const pid_t server = SpawnWithEnv({xvfb, run.display, "-screen", "0", screen, "-nolisten", "tcp"}, {});
  if (server <= 0) return run;
  const std::string socket = "/tmp/.X11-unix/X" + std::to_string(display);
  run.started = WaitFor([&] { return exists(socket); });
  if (run.started) {
    const pid_t child =
        SpawnWithEnv({"/proc/self/exe", "--gtest_filter=" + filter},
                     {"DISPLAY=" + run.display, std::string(childMark) + "=1", "LSAN_OPTIONS=detect_leaks=0"});
    if (child > 0) waitpid(child, &run.status, 0);
  }
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
  return run;
}

}  // namespace test
