// How the process ends and how it shows a blocking message. Everything that would exit or open a modal
// box goes through here, so tests and headless runs can intercept it and nothing ever waits on a
// display that is not there.
#pragma once

#include <string>

namespace platform {

class IHost {
 public:
  virtual ~IHost() = default;
  // Ends the process (or, in tests, unwinds); never returns.
  [[noreturn]] virtual void Exit(int code) = 0;
  // A blocking message box with one OK button.
  virtual void ShowMessage(const char* caption, const char* text) = 0;
  // The script error dialog: the text with Abort, Ignore (only when `canIgnore`) and Copy.
  // True when the user chose Abort.
  virtual bool ErrorBox(const char* caption, const char* text, bool canIgnore) = 0;
};

// The host in force; a null-backed one (stderr, real exit) until something installs another.
IHost& Host();
// Installs a host and returns the previous one; null restores the default.
IHost* Host_Set(IHost* host);

// Whether one of this program's own boxes is open: the window losing the focus to it is no pause.
bool Host_DialogOpen();
// Marks a box open for its lifetime.
class HostDialogScope {
 public:
  HostDialogScope();
  ~HostDialogScope();
  HostDialogScope(const HostDialogScope&) = delete;
  HostDialogScope& operator=(const HostDialogScope&) = delete;
};

// Unrecoverable programming or start-up error: shows the text, then exits with code -1.
[[noreturn]] void Host_Fatal(const char* caption, const char* text);

}  // namespace platform
