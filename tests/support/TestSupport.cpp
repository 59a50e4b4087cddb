#include "tests/support/TestSupport.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <link.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "runner/Code/Code_RuntimeError.h"
#include "runner/Code/Code_State.h"
#include "runner/Core/Core_Console.h"
#include "runner/Core/Core_State.h"
#include "runner/Runner/Runner_Hooks.h"

namespace test {

ScopedTestHost::ScopedTestHost() : m_previous(platform::Host_Set(this)) {}
ScopedTestHost::~ScopedTestHost() { platform::Host_Set(m_previous); }
void ScopedTestHost::Exit(int code) { throw HostExit(code); }
void ScopedTestHost::ShowMessage(const char* caption, const char* text) {
  messages.push_back(std::string(caption ? caption : "") + ": " + (text ? text : ""));
}

bool ScopedTestHost::ErrorBox(const char* caption, const char* text, bool canIgnore) {
  errorBoxes.emplace_back(text ? text : "");
  errorBoxCanIgnore.push_back(canIgnore);
  return abortAnswer || !canIgnore;
}

ScopedErrorRecorder::ScopedErrorRecorder() {
  Code_SetRuntimeErrorHandler(
      [](const char* message, void* user) { static_cast<ScopedErrorRecorder*>(user)->errors.emplace_back(message); },
      this);
}
ScopedErrorRecorder::~ScopedErrorRecorder() { Code_SetRuntimeErrorHandler(nullptr, nullptr); }

namespace {
ScopedErrorKinds* g_errorKinds = nullptr;
}  // namespace

ScopedErrorKinds::ScopedErrorKinds() : m_previousLogged(Code_State().errorSink) {
  g_errorKinds = this;
  Code_SetRuntimeErrorHandler(
      [](const char* message, void* user) {
        static_cast<ScopedErrorKinds*>(user)->errors.push_back({true, message ? message : ""});
      },
      this);
  // The log is told whether the game ends after the error; the line itself is kept as the runner logs it.
  Code_State().errorSink = [](const char* text, bool ends) {
    g_errorKinds->errors.push_back({ends, text != nullptr ? text : ""});
    if (g_errorKinds->m_previousLogged != nullptr) {
      g_errorKinds->m_previousLogged(text, ends);
    } else {
      OutputConsole.Output("ERROR!!! :: %s\n", text != nullptr ? text : "");
    }
  };
}
ScopedErrorKinds::~ScopedErrorKinds() {
  Code_SetRuntimeErrorHandler(nullptr, nullptr);
  Code_State().errorSink = m_previousLogged;
  g_errorKinds = nullptr;
  // An error that ends the game holds back every later one.
  Code_State().errorAborting = false;
}
std::string ReportMessage(const std::string& report) {
  // A report: its header, three line breaks, the message, then where it happened.
  const size_t start = report.find("\n\n\n");
  if (start == std::string::npos) return report;
  const std::string rest = report.substr(start + 3);
  return rest.substr(0, std::min({rest.find("\n at "), rest.find("\nat "), rest.find("\n#")}));
}

std::vector<std::string> ScopedErrorKinds::Lines() const {
  std::vector<std::string> lines;
  for (const Error& e : errors) lines.push_back((e.fatal ? "ends: " : "goes on: ") + ReportMessage(e.text));
  return lines;
}
std::string ScopedErrorKinds::KindOf(const std::string& message) const {
  if (errors.empty()) return "";
  if (errors.size() == 1 && errors[0].text.find(message) != std::string::npos) {
    return errors[0].fatal ? "ends" : "goes on";
  }
  std::string seen = std::to_string(errors.size()) + " errors:";
  for (const Error& e : errors) seen += std::string(e.fatal ? " [ends] " : " [goes on] ") + e.text;
  return seen;
}

ScopedConsoleCapture::ScopedConsoleCapture() {
  CoreConsole_SetStdoutSink(
      [](const char* t, size_t n, void* user) { static_cast<ScopedConsoleCapture*>(user)->text.append(t, n); }, this);
}
ScopedConsoleCapture::~ScopedConsoleCapture() { CoreConsole_SetStdoutSink(nullptr, nullptr); }

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "corvalen-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  m_path = pattern;
}
TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(m_path, ignored);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void ResetCoreState() {
  Core_ResetState();
  Runner_InstallHooks();
}

namespace {

std::set<std::string>& KeptSuites() {
  static std::set<std::string> suites;
  return suites;
}

}  // namespace

bool KeepRunnerAcrossTests(const char* suite) { return KeptSuites().insert(suite).second; }

bool RunnerKeptAcrossTests(const char* suite) { return KeptSuites().count(suite) != 0; }

std::string BesideTests(const std::string& program) {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : (self.parent_path() / program).string();
}

int ExitStatusWithMemoryLimit(size_t extra, const std::function<int()>& body) {
#if defined(__SANITIZE_ADDRESS__)
  (void)extra, (void)body;
  return -2;
#else
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
  (void)extra, (void)body;
  return -2;
#endif
#endif
  const pid_t child = fork();
  if (child == 0) {
    size_t pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(statm, "%zu", &pages) != 1) pages = 0;
      std::fclose(statm);
    }
    const rlimit limit{pages * static_cast<size_t>(sysconf(_SC_PAGESIZE)) + extra, RLIM_INFINITY};
    if (pages == 0 || setrlimit(RLIMIT_AS, &limit) != 0) _exit(254);
    _exit(body());
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
}

ShellRun RunShell(const std::string& command, const TempDir& dir) {
  const std::string out = dir.File(".stdout"), err = dir.File(".stderr");
  const std::string line = command + " >'" + out + "' 2>'" + err + "' </dev/null";
  ShellRun run;
  const int raw = std::system(line.c_str());
  run.status = raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = ReadFile(out);
  run.err = ReadFile(err);
  return run;
}

bool LibraryMapped(const char* name) {
  struct Search {
    const char* name;
    bool found;
  } search{name, false};
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* user) {
        auto* s = static_cast<Search*>(user);
        if (info->dlpi_name != nullptr && std::strstr(info->dlpi_name, s->name) != nullptr) s->found = true;
        return 0;
      },
      &search);
  return search.found;
}

bool LibraryNeededAtStart(const char* name) {
  // The program's own dynamic section, as the loader relocated it: its string table's address is final.
  const char* strings = nullptr;
  for (const ElfW(Dyn)* d = _DYNAMIC; d->d_tag != DT_NULL; ++d) {
    if (d->d_tag == DT_STRTAB) strings = reinterpret_cast<const char*>(d->d_un.d_ptr);
  }
  if (strings == nullptr) return false;
  for (const ElfW(Dyn)* d = _DYNAMIC; d->d_tag != DT_NULL; ++d) {
    if (d->d_tag == DT_NEEDED && std::strstr(strings + d->d_un.d_val, name) != nullptr) return true;
  }
  return false;
}

}  // namespace test
