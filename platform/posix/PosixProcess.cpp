#include "platform/posix/PosixProcess.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

extern char** environ;

namespace platform {

int64_t PosixProcessLauncher::Start(const std::vector<std::string>& argv, const std::string& folder) {
  ReapEnded();
  if (argv.empty() || argv[0].empty()) return -1;
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return -1;
  // Changing folder inside the child keeps the runner's own current folder untouched.
  if (!folder.empty() && posix_spawn_file_actions_addchdir_np(&actions, folder.c_str()) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return -1;
  }
  pid_t pid = -1;
  const int error = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return -1;
  m_children.push_back(pid);
  return pid;
}

bool PosixProcessLauncher::Running(int64_t id) {
  const auto found = std::find(m_children.begin(), m_children.end(), static_cast<pid_t>(id));
  if (found == m_children.end()) return false;
  int status = 0;
  pid_t done;
  do {
    done = waitpid(*found, &status, WNOHANG);
  } while (done < 0 && errno == EINTR);
  if (done == 0) return true;
  m_children.erase(found);
  return false;
}

void PosixProcessLauncher::ReapEnded() {
  for (size_t i = m_children.size(); i-- > 0;) Running(m_children[i]);
}

namespace {
PosixProcessLauncher g_realLauncher;
IProcessLauncher* g_launcher = &g_realLauncher;
}  // namespace

IProcessLauncher& ProcessLauncher() { return *g_launcher; }

IProcessLauncher* ProcessLauncher_Set(IProcessLauncher* launcher) {
  IProcessLauncher* previous = g_launcher;
  g_launcher = launcher != nullptr ? launcher : &g_realLauncher;
  return previous;
}

}  // namespace platform
