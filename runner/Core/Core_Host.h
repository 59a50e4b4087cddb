// Blocking boxes and the end of the run, as any part of the runner asks for them. The boxes go through
// the platform host; the layer that owns the window installs the step that makes a box visible first
// (leaving full screen), so nothing below it needs to know about the display. Also what the runner
// reports about the system it runs on.
#pragma once

#include <cstdint>

// Called before every box; null for none.
using CoreModalHook = void (*)();
// Installs the hook and returns the one in force before.
CoreModalHook Core_SetModalHook(CoreModalHook hook);
void Core_BeforeModal();

// Shows `text` with the runner's caption and waits for OK.
void Core_ShowMessage(const char* text);
// The script error dialog; true when the user chose Abort.
bool Core_ErrorBox(const char* caption, const char* text, bool canIgnore);

// The operating system's version as major * 65536 + minor (`os_version`): reported as Windows 7
// (6.1), as the game was built for Windows.
int32_t Core_OsVersion();

// Errors the lower areas report without knowing the script machinery that shows them: a script's
// run-time error (the fatal report), a report with the failing event's header that the user may be
// allowed to ignore, and a text shown as it is. Start-up installs the script machinery's; without them
// the text goes to the debug console.
struct SCoreErrorSink {
  void (*runtimeError)(const char* message) = nullptr;
  void (*report)(const char* message, bool fatal) = nullptr;
  void (*show)(const char* text, bool abort) = nullptr;
};
void Core_SetErrorSink(const SCoreErrorSink& sink);
void Core_RuntimeError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Core_ReportError(const char* message, bool fatal);
void Core_ShowError(const char* text, bool abort);

// Keeps the window answering while long work runs (the interpreter in a long loop): the layer that owns
// the window installs the pump; null for none.
using CoreMessagePump = void (*)();
CoreMessagePump Core_SetMessagePump(CoreMessagePump pump);
void Core_PumpMessages();

// Asks the window's message loop to end; the frame loop also ends on the pending room code -400.
void Core_PostQuit();
