// Blocking boxes and the end of the run, as any part of the runner asks for them. The boxes go through
// the platform host; the layer that owns the window installs the step that makes a box visible first
// (leaving full screen), so nothing below it needs to know about the display.
#pragma once

// Called before every box; null for none.
using CoreModalHook = void (*)();
// Installs the hook and returns the one in force before.
CoreModalHook Core_SetModalHook(CoreModalHook hook);
void Core_BeforeModal();

// Shows `text` with the runner's caption and waits for OK.
void Core_ShowMessage(const char* text);
// The script error dialog; true when the user chose Abort.
bool Core_ErrorBox(const char* caption, const char* text, bool canIgnore);

// Asks the window's message loop to end; the frame loop also ends on the pending room code -400.
void Core_PostQuit();
