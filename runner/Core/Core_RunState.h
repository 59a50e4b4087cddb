// State that start-up and the frame loop publish to the whole runner: the options in force, the
// pending room change, and the event being performed.
#pragma once

#include <cstdint>

// Command-line flags.
extern bool g_ShowErrors;      // cleared by "-noerrors": script errors are only logged
extern bool g_DebugMode;       // "-debug"
extern bool g_OldExec;         // "-oldexec": code runs on the parse-tree interpreter
extern char* g_ExitGame;       // "-exit" path (memory-manager block), null when none
extern bool g_OptionInAWindow; // "-inawindow": the game never starts full screen

// Game options.
extern bool g_AbortOnAllErrors;          // every run-time error aborts
extern bool g_UninitialisedVarsAreErrors;

// Pending room change: -1 none, a room index, or one of the codes below.
inline constexpr int32_t ROOM_CODE_NONE = -1;
inline constexpr int32_t ROOM_CODE_END_GAME = -100;
inline constexpr int32_t ROOM_CODE_RESTART = -200;
inline constexpr int32_t ROOM_CODE_LOAD_GAME = -300;
inline constexpr int32_t ROOM_CODE_ABORT = -400;
extern int32_t g_NewRoom;

// The event being performed: object index, event type (-1 while a shader compiles, 100000 for a
// time line moment), subtype (the time step for a moment) and action index.
extern int32_t g_CurrentEventObject;
extern int32_t g_CurrentEventType;
extern int32_t g_CurrentEventSubtype;
extern int32_t g_CurrentActionIndex;

// Ends the game at the end of the current step.
void Game_RequestEnd();

// More command-line flags (reset by every parse of the command line).
extern int32_t g_DebugOverlayFlags;   // "-debug": 2; "-audiodebug": |= 0x10
extern bool g_TraceCalls;             // "-trace"
extern bool g_ExtCallsDisabled;       // "-ext": external library calls return without calling
extern bool g_NoAudio;                // "-noaudio"
extern bool g_SteamEnabled;           // "-steam"
extern bool g_SoftwareVertexProcessing;  // "-software"
extern bool g_IntelWorkaround;        // "-intel"
extern bool g_VanillaGFX;             // "-vanillaGFX"
extern bool g_NetworkDebug;           // "-networkdebug"
extern bool g_RecordInput;            // "-record"
extern bool g_PlaybackInput;          // "-playback"
extern char* g_RecordFileName;        // "-record" / "-playback" file (one slot; memory-manager block)
extern char* g_ProfileDumpFile;       // "-profiledump" file, null when none
extern int32_t g_ProfileDumpSeconds;  // "-profiledump" interval
extern char* g_LaunchArgs;            // text after the "cvplayer:" scheme, null when none

// The remote debugger: the server's port (-1: no server; 0: any free port), the ping's UDP port on
// 127.0.0.1 (-1: no ping), and whether the first room waits until the debugger resumes the game.
extern int32_t g_DebuggerPort;
extern int32_t g_DebuggerPingPort;
extern bool g_DebuggerWaitAtStart;

// The game's id from its header (saved games carry it).
extern int32_t g_GameId;

// The frame loop runs while this is set; a quit from the window or the end of the game clears it.
extern bool g_Running;
extern bool g_DebuggerPaused;
