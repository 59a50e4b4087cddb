// Blocking boxes and the end of the run, as any part of the runner asks for them. The boxes go through
// the platform host; the layer that owns the window installs the step that makes a box visible first
// (leaving full screen), so nothing below it needs to know about the display. Also what the runner
// reports about the system it runs on.
#pragma once

#include <cstdint>

void Core_BeforeModal();

// Shows `text` with the runner's caption and waits for OK.
void Core_ShowMessage(const char* text);
// The script error dialog; true when the user chose Abort.
bool Core_ErrorBox(const char* caption, const char* text, bool canIgnore);

// The operating system's version as major * 65536 + minor (`os_version`): reported as Windows 7
// (6.1), as the game was built for Windows.
int32_t Core_OsVersion();

// Errors the lower areas report through the script machinery above them (Core_Hooks), else to the
// debug console.
void Core_RuntimeError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Core_ReportError(const char* message, bool fatal);
void Core_ShowError(const char* text, bool abort);

// Keeps the window answering while long work runs (the interpreter in a long loop).
void Core_PumpMessages();

// Asks the window's message loop to end; the frame loop also ends on the pending room code -400.
void Core_PostQuit();
