// The desktop's file chooser through its dialog programs: zenity (GTK desktops), else kdialog (KDE). Each
// is started from an argument vector with its answer read from a pipe, so no text a game hands over is
// read as shell syntax.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/FileChooser.h"

extern char** environ;

namespace platform {
namespace {

enum class Ran { Answered, Cancelled, Missing };

// Runs the program and reads what it writes; Missing when it cannot be started at all.
Ran RunForAnswer(const std::vector<std::string>& argv, std::string* out) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return Ran::Missing;
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int error = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (error != 0) {
    close(fds[0]);
    return Ran::Missing;
  }
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n > 0) {
      out->append(buffer, static_cast<size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  close(fds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  while (!out->empty() && (out->back() == '\n' || out->back() == '\r')) out->pop_back();
  const bool chose = WIFEXITED(status) && WEXITSTATUS(status) == 0 && !out->empty();
  return chose ? Ran::Answered : Ran::Cancelled;
}

std::string Joined(const std::string& patterns, char separator) {
  std::string out = patterns;
  for (char& c : out) {
    if (c == ';') c = separator;
  }
  return out;
}

std::string StartPath(const FileChooserRequest& r) {
  if (r.folder.empty()) return r.defaultName;
  std::string path = r.folder;
  if (path.back() != '/') path += '/';
  return path + r.defaultName;
}

std::vector<std::string> ZenityArgs(const FileChooserRequest& r) {
  std::vector<std::string> argv = {"zenity", "--file-selection"};
  if (r.save) {
    argv.emplace_back("--save");
    argv.emplace_back("--confirm-overwrite");
  }
  if (!r.title.empty()) argv.push_back("--title=" + r.title);
  const std::string start = StartPath(r);
  if (!start.empty()) argv.push_back("--filename=" + start);
  for (const auto& [description, patterns] : r.filters) {
    argv.push_back("--file-filter=" + description + " | " + Joined(patterns, ' '));
  }
  return argv;
}

std::vector<std::string> KdialogArgs(const FileChooserRequest& r) {
  std::string filter;
  for (const auto& [description, patterns] : r.filters) {
    if (!filter.empty()) filter += '\n';
    filter += Joined(patterns, ' ') + "|" + description;
  }
  const std::string start = StartPath(r);
  std::vector<std::string> argv = {"kdialog", r.save ? "--getsavefilename" : "--getopenfilename",
                                   start.empty() ? "." : start, filter};
  if (!r.title.empty()) {
    argv.emplace_back("--title");
    argv.push_back(r.title);
  }
  return argv;
}

class DesktopFileChooser final : public IFileChooser {
 public:
  FileChooserAnswer Choose(const FileChooserRequest& request, std::string* path) override {
    for (const auto& argv : {ZenityArgs(request), KdialogArgs(request)}) {
      std::string answer;
      switch (RunForAnswer(argv, &answer)) {
        case Ran::Answered: *path = answer; return FileChooserAnswer::Chosen;
        case Ran::Cancelled: return FileChooserAnswer::Cancelled;
        case Ran::Missing: break;
      }
    }
    return FileChooserAnswer::Unavailable;
  }
};

DesktopFileChooser g_desktop;
IFileChooser* g_chooser = &g_desktop;

}  // namespace

IFileChooser& FileChooser() { return *g_chooser; }

IFileChooser* FileChooser_Set(IFileChooser* chooser) {
  IFileChooser* previous = g_chooser;
  g_chooser = chooser != nullptr ? chooser : &g_desktop;
  return previous;
}

}  // namespace platform
