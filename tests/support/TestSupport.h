// Fixtures shared by the test programs.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Host.h"

namespace test {

// Thrown where the process would have ended.
struct HostExit : std::runtime_error {
  int code;
  explicit HostExit(int c) : std::runtime_error("host exit " + std::to_string(c)), code(c) {}
};

// Installed for its lifetime: exits throw HostExit, messages are recorded instead of shown.
class ScopedTestHost final : public platform::IHost {
 public:
  ScopedTestHost();
  ~ScopedTestHost() override;
  [[noreturn]] void Exit(int code) override;
  void ShowMessage(const char* caption, const char* text) override;
  // Records the dialog's text and answers with `abortAnswer`.
  bool ErrorBox(const char* caption, const char* text, bool canIgnore) override;
  std::vector<std::string> messages;
  std::vector<std::string> errorBoxes;
  std::vector<bool> errorBoxCanIgnore;
  bool abortAnswer = false;

 private:
  platform::IHost* m_previous;
};

// Records run-time errors and returns, as when errors are suppressed, so an operation's own
// completion after the report can be checked.
class ScopedErrorRecorder {
 public:
  ScopedErrorRecorder();
  ~ScopedErrorRecorder();
  std::vector<std::string> errors;
};

// The message of a script error report, without its header and the place it names; a text that is no
// report as it is.
std::string ReportMessage(const std::string& report);

// Records every script error made while it lives, with its kind, so a table can say per message whether
// the script goes on or the game ends. A fatal run-time error is recorded and returned from, as when
// errors are suppressed; a shown error is recorded as logged, with whether the game ends after it.
class ScopedErrorKinds {
 public:
  struct Error {
    bool fatal;
    std::string text;  // the message, or the whole report for a report
  };
  ScopedErrorKinds();
  ~ScopedErrorKinds();
  ScopedErrorKinds(const ScopedErrorKinds&) = delete;
  ScopedErrorKinds& operator=(const ScopedErrorKinds&) = delete;
  // "" when no error was made; "goes on" or "ends" when exactly one was and it holds `message`; else a
  // description of what was recorded instead.
  std::string KindOf(const std::string& message) const;
  // Per error in order, "goes on: <message>" or "ends: <message>", the message taken out of a report.
  std::vector<std::string> Lines() const;
  std::vector<Error> errors;

 private:
  void (*m_previousLogged)(const char*, bool);
};

// Captures what the consoles print to standard output.
class ScopedConsoleCapture {
 public:
  ScopedConsoleCapture();
  ~ScopedConsoleCapture();
  std::string text;
};

// A fresh empty folder under the system's temporary folder, removed with its contents at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return m_path; }
  std::string File(const std::string& name) const { return m_path + "/" + name; }

 private:
  std::string m_path;
};

std::string ReadFile(const std::string& path);

// Resets the run state (the text locale is read again from the environment, say) and wires again the
// seams the test programs' entry installed, which live in that state.
void ResetCoreState();

// The test programs reset the whole runner before each test. A suite whose fixture sets the runner up
// once for all its tests (SetUpTestSuite) marks itself with this, at namespace scope, and is reset
// once, before that set-up, instead:
//   const bool kKept = test::KeepRunnerAcrossTests("SuiteName");
bool KeepRunnerAcrossTests(const char* suite);
bool RunnerKeptAcrossTests(const char* suite);

// A program built into the same folder as the test programs ("" when the folder cannot be read).
std::string BesideTests(const std::string& program);

// What a command line run through the shell left: its exit status (-1 when it did not exit) and its
// standard output and standard error, each captured through a file in `dir`.
struct ShellRun {
  int status = -1;
  std::string out;
  std::string err;
};
ShellRun RunShell(const std::string& command, const TempDir& dir);

// Runs `body` in a forked child whose address space may grow only `extra` bytes past what it maps now,
// so that memory runs out after little is used: the child's exit status (its body's answer), 255 when
// the runner's out-of-memory handler ended it, -1 when a signal did. Under the address sanitizer, whose
// shadow mappings the limit would break, it answers -2 and runs nothing.
int ExitStatusWithMemoryLimit(size_t extra, const std::function<int()>& body);

// Whether a shared library whose file name contains `name` ("libpng16.so", say) is mapped into this
// process now, and whether this program names it among the libraries the loader maps before main: a
// library opened on first use must be neither before its service is first used.
bool LibraryMapped(const char* name);
bool LibraryNeededAtStart(const char* name);

}  // namespace test
