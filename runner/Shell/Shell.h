// The work behind the platform built-ins: the user's language and region, digests and base64 of
// strings and files, opening addresses in the desktop's handler, the pause event after the window
// lost the focus, the network state, the device-information map, and device mice in GUI coordinates.
#pragma once

#include <optional>
#include <string>

#include <cstdint>
#include <string>

// --- Locale. `locale` is a POSIX locale name such as "da_DK.UTF-8". ---
// The locale the user's messages follow: LC_ALL, else LC_MESSAGES, else LANG ("" when none is set).
std::string Shell_UserLocale();
// The language code when it is one of the known languages, else "--" (so for "C" and "POSIX").
std::string Shell_LanguageOf(const std::string& locale);
// The territory ("DK"); "" when the name has none.
std::string Shell_RegionOf(const std::string& locale);

// --- Digests (lower-case hex) and base64. ---
// Of the text's UTF-8 bytes, or with `utf16` of its characters as 16-bit little-endian units.
std::string Shell_DigestOfText(const char* text, bool sha1, bool utf16);
// Of a script's file: the save area's copy, else the bundle's; "" when it is in neither.
std::string Shell_DigestOfFile(const char* name, bool sha1);
std::string Shell_Base64Encode(const char* text);
// The decoded bytes up to their first NUL.
std::string Shell_Base64Decode(const char* text);

// --- Addresses. ---
// Opens an address or a script's file in the desktop's handler (never through a shell). Files are
// looked up in the save area, then in the bundle, and opened as "file://" URLs of their absolute,
// percent-encoded path. Only http, https and mailto addresses are opened; anything else (a "file:"
// text included, or a text starting with "-") is refused with an error or a console line. True when
// the handler was started.
bool Shell_OpenUrl(const char* text);

// --- The pause event. ---
// The window lost the focus to another program (not to one of our own dialogs).
void Shell_RequestPause();
// Once per frame: a pending request marks this frame paused; the frame after clears it again.
void Shell_ProcessFrame();
bool Shell_IsPaused();

// Once per step before the HTTP results: drains the queue under its lock, performing each script with
// no self or other; anything that is not a script index is dropped.
void Qovo_ProcessCallbacks();

// --- Machine state. ---
// Whether any interface other than the loopback is up and running.
bool Shell_NetworkConnected();
// A new map of the video adapters (one per display); its id.
int32_t Shell_DeviceInfoMap();

// --- Device mice (devices 0..9). ---
// The device's latched position in window pixels; false outside 0..9.
bool Shell_DeviceWindowMouse(int32_t device, bool vertical, int32_t* value);
// That position in GUI coordinates; false (nothing to write) outside 0..9.
bool Shell_DeviceMouseToGui(int32_t device, bool vertical, double* value);

// --- Another game. ---
// The game file found in the save area, else in the bundle, else named into the save area; the save
// folder named into the save area; the game running now is the one to come back to.
void Shell_RunGame(const char* game, const char* saveFolder);
// A game switch waits for the end of the run, which the frame loop ends and the runner carries out.
struct SGameSwitch {
  std::string game;
  std::string exitGame;
  std::string saveFolder;
};
bool Shell_GameSwitchPending();
// The request, taken: none is pending after.
std::optional<SGameSwitch> Shell_TakeGameSwitch();
// Whether this run follows a game switch (or the exit game), as the runner tells each run.
void Shell_SetRestarted(bool restarted);
bool Shell_Restarted();
