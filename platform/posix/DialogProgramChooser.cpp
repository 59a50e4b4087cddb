#include "platform/posix/DialogProgramChooser.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace platform {
namespace {

// The executable `name` in a folder of PATH, or "".
std::string DialogProgramOnPath(const char* name) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return {};
  std::string folders = path;
  size_t start = 0;
  while (start <= folders.size()) {
    size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    // An empty entry is the current folder, which a program never searches for a dialog.
    if (end > start) {
      const std::string candidate = folders.substr(start, end - start) + "/" + name;
      if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    start = end + 1;
  }
  return {};
}

// The folder and name of the request as one path for the programs' starting-point argument.
std::string DialogStartingPoint(const FileRequest& request) {
  if (request.folder.empty()) return request.name;
  std::string start = request.folder;
  if (start.back() != '/') start += '/';
  return start + request.name;
}

std::string DialogPatterns(const FileFilter& filter) {
  std::string text;
  for (const std::string& pattern : filter.patterns) text += (text.empty() ? "" : " ") + pattern;
  return text.empty() ? "*" : text;
}

std::vector<std::string> ZenityArguments(const std::string& program, const FileRequest& request) {
  std::vector<std::string> argv{program, "--file-selection"};
  if (request.save) {
    argv.emplace_back("--save");
    // Later versions ask anyway and only warn about the option.
    argv.emplace_back("--confirm-overwrite");
  }
  if (!request.title.empty()) argv.push_back("--title=" + request.title);
  if (const std::string start = DialogStartingPoint(request); !start.empty()) argv.push_back("--filename=" + start);
  for (const FileFilter& filter : request.filters) {
    argv.push_back("--file-filter=" + filter.name + " | " + DialogPatterns(filter));
  }
  return argv;
}

std::vector<std::string> KdialogArguments(const std::string& program, const FileRequest& request) {
  std::vector<std::string> argv{program, request.save ? "--getsavefilename" : "--getopenfilename"};
  const std::string start = DialogStartingPoint(request);
  argv.push_back(start.empty() ? "." : start);
  std::string filters;
  for (const FileFilter& filter : request.filters) {
    filters += (filters.empty() ? "" : "\n") + filter.name + " (" + DialogPatterns(filter) + ")";
  }
  argv.push_back(filters);
  if (!request.title.empty()) {
    argv.emplace_back("--title");
    argv.push_back(request.title);
  }
  return argv;
}

struct ProgramRun {
  bool started = false;
  int status = -1;  // the exit status, -1 when it ended otherwise
  std::string output;
};

// Runs argv to its end with standard output read into `output`, input and errors to /dev/null.
ProgramRun RunDialogProgram(const std::vector<std::string>& argv) {
  ProgramRun run;
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  const int error = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (error != 0) {
    close(out[0]);
    return run;
  }
  run.started = true;
  char chunk[4096];
  for (;;) {
    const ssize_t got = read(out[0], chunk, sizeof chunk);
    if (got > 0) {
      run.output.append(chunk, static_cast<size_t>(got));
    } else if (got == 0 || errno != EINTR) {
      break;
    }
  }
  close(out[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace

FileChoice DialogProgram_Choose(const FileRequest& request) {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // The toolkits end with the cancel status when they find no display: without one, nothing is shown.
  if ((x11 == nullptr || *x11 == '\0') && (wayland == nullptr || *wayland == '\0')) {
    return {FileChoiceOutcome::Unavailable, "", "no display for a dialog program"};
  }
  using Arguments = std::vector<std::string> (*)(const std::string&, const FileRequest&);
  struct Candidate {
    const char* name;
    Arguments arguments;
  };
  Candidate candidates[] = {{"zenity", ZenityArguments}, {"kdialog", KdialogArguments}};
  // A KDE desktop's own dialog program first.
  const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
  if (desktop != nullptr && std::strstr(desktop, "KDE") != nullptr) std::swap(candidates[0], candidates[1]);
  std::string failed;
  for (const Candidate& candidate : candidates) {
    const std::string program = DialogProgramOnPath(candidate.name);
    if (program.empty()) continue;
    const ProgramRun run = RunDialogProgram(candidate.arguments(program, request));
    if (run.started && run.status == 0) {
      std::string path = run.output;
      if (!path.empty() && path.back() == '\n') path.pop_back();
      if (!path.empty()) return {FileChoiceOutcome::Chosen, path, ""};
      return {FileChoiceOutcome::Cancelled, "", ""};
    }
    if (run.started && run.status == 1) return {FileChoiceOutcome::Cancelled, "", ""};
    failed += std::string(failed.empty() ? "" : ", ") + candidate.name +
              (run.started ? " ended with status " + std::to_string(run.status) : " could not be started");
  }
  if (failed.empty()) return {FileChoiceOutcome::Unavailable, "", "neither zenity nor kdialog is installed"};
  return {FileChoiceOutcome::Unavailable, "", failed};
}

}  // namespace platform
