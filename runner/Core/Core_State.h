// The core area's mutable state in one object: what start-up and the frame loop publish to the whole
// runner (the launch options, the pending room change, the event being performed, the running flags),
// the game's options, the clock, the profiler, the consoles' settings and the command line.
//
// Threads: everything belongs to the main thread unless its comment says otherwise. The debugger's
// poll thread is for the time the main thread is blocked in a modal box: Debug_StartBackgroundPoll and
// Debug_StopBackgroundPoll (which joins it) bracket that time, so what it touches is never touched by
// both at once. Nothing here is locked.
#pragma once

#include <locale.h>

#include <cstdint>
#include <string>
#include <vector>

#include "runner/Core/Core_Console.h"
#include "runner/Core/Core_GameOptions.h"
#include "runner/Core/Core_Hooks.h"
#include "runner/Core/Core_Host.h"
#include "runner/Core/Core_Options.h"
#include "runner/Core/Core_Profiler.h"
#include "runner/Core/Core_RunState.h"
#include "runner/Core/Core_Timing.h"

// Command-line flags, reset by every parse of the command line. Strings are memory-manager blocks.
struct SLaunchOptions {
  bool showErrors = true;                 // cleared by "-noerrors": script errors are only logged
  bool debugMode = false;                 // "-debug"
  bool oldExec = false;                   // "-oldexec": code runs on the parse-tree interpreter
  char* exitGame = nullptr;               // "-exit" path, null when none
  bool inAWindow = false;                 // "-inawindow": the game never starts full screen
  int32_t debugOverlayFlags = 0;          // "-debug": 2; "-audiodebug": |= 0x10
  bool traceCalls = false;                // "-trace"
  bool extCallsDisabled = false;          // "-ext": external library calls return without calling
  bool noAudio = false;                   // "-noaudio"
  bool steamEnabled = false;              // "-steam"
  bool softwareVertexProcessing = false;  // "-software"
  bool intelWorkaround = false;           // "-intel"
  bool vanillaGFX = false;                // "-vanillaGFX"
  // "-networkdebug"; also read by the debugger's poll thread (the server's log lines).
  bool networkDebug = false;
  bool recordInput = false;         // "-record"
  bool playbackInput = false;       // "-playback"
  char* recordFileName = nullptr;   // "-record" / "-playback" file (one slot)
  char* profileDumpFile = nullptr;  // "-profiledump" file, null when none
  int32_t profileDumpSeconds = 0;   // "-profiledump" interval
  char* args = nullptr;             // text after the "cvplayer:" scheme, null when none
  // "-cafile": the PEM file of certificate authorities HTTPS transfers trust (the transfer library's CA
  // file), null for the system's.
  char* httpCaFile = nullptr;
  // The remote debugger: the server's port (-1: no server; 0: any free port), the ping's UDP port on
  // 127.0.0.1 (-1: no ping), and whether the first room waits until the debugger resumes the game.
  int32_t debuggerPort = -1;
  int32_t debuggerPingPort = -1;
  bool debuggerWaitAtStart = false;
};

// The event being performed: object index, event type (-1 while a shader compiles, 100000 for a time
// line moment), subtype (the time step for a moment) and action index.
struct SCurrentEvent {
  int32_t object = -1;
  int32_t type = 0;
  int32_t subtype = 0;
  int32_t actionIndex = 0;
};

// Consoles: the log files and where standard-output text goes. Kept as std::string rather than
// memory-manager blocks: the consoles must work before and after everything else, including the memory
// report itself. Any thread may print (the debugger's poll thread does) and reads these without a lock;
// they are written on the main thread, by the command-line parse and by tests that capture output.
struct SConsoleState {
  std::string outputLog;
  std::string debugLog;
  bool outputLogOn = false;
  bool debugLogOn = false;
  ConsoleSink sink = nullptr;
  void* sinkUser = nullptr;
};

// Command line: the game file, the parameter table the game reads back and the last token read.
struct SCommandLineState {
  std::string gameFile;
  bool gameFileSet = false;
  std::string firstGameFile;
  bool launchedWithExit = false;
  char token[kOptionTokenSize] = {};
  std::vector<std::string> parameters;
  bool reportedFullTable = false;
  // Why the last parse cannot be run as given (empty: it can).
  std::string refusal;
};

// Profiler: one open mark, and the profiler's whole state. Its switches (enabled, paused) and the
// samples are also written by the debugger's poll thread, while the main thread waits in a modal box.
struct SProfileMark {
  int32_t kind;
  int32_t id;
  int32_t node;
  int64_t start;
};

struct SProfiler {
  int64_t ownTime = 0;
  std::vector<SProfileMark> marks;
  std::vector<SProfileNode> nodes;
  int32_t current = 0;
  bool initialised = false, enabled = false, paused = false, inFrame = false, sampling = false;
  void (*dueDump)() = nullptr;
  bool dumpTimeNoted = false;
  int64_t lastDump = 0;
  int32_t interval = 0;
  int64_t frameStart = 0;
  int32_t frameCount = 0;
  int64_t totalFrame = 0, totalStep = 0, totalFrameToFrame = 0;
  int64_t stepStart = 0, lastStep = 0;
  // Depth of the mark stack below the step's own mark, -1 while no step mark is open.
  int32_t stepDepth = -1;
  std::vector<int32_t> samples;
  bool reportedUnbalanced = false;
};

struct SCoreState {
  // Run state: the options in force, the pending room change and the event being performed.
  SLaunchOptions launch;
  // Game options that decide how run-time errors end: every error aborts; reading a variable never
  // set is an error.
  bool abortOnAllErrors = false;
  bool uninitialisedVarsAreErrors = false;
  // Pending room change: ROOM_CODE_NONE, a room index, or one of the ROOM_CODE_ codes. The debugger's
  // poll thread may ask for a restart here while the main thread waits in a modal box.
  int32_t newRoom = ROOM_CODE_NONE;
  int32_t transitionKind = 0;  // `transition_kind`; a room change sets it back to 0
  SCurrentEvent currentEvent;
  // The game's id from its header (saved games carry it).
  int32_t gameId = 0;
  // The frame loop runs while `running` is set; a quit from the window or the end of the game clears
  // it. `debuggerPaused` is also written by the debugger's poll thread while the main thread waits in a
  // modal box.
  bool running = false;
  bool debuggerPaused = false;

  // Game options as the OPTN chunk gave them (or their defaults).
  SGameOptions options;

  // Timing: the frame figures the loop keeps; the pacing switch, set by default, while clear frames do
  // not wait (the debugger, also from its poll thread, and runs without pacing); the clock's zero.
  SRunTiming runTiming;
  bool framePacing = true;
  int64_t timingBase = 0;

  // The profiler, the consoles' settings and the command line (see their structs).
  SProfiler profiler;
  SConsoleState console;
  SCommandLineState commandLine;

  // Date: whether dates are read and made in UTC rather than local time; the user's locale for the
  // date texts, made on first use (freed by the reset, so the next use reads the environment again).
  bool utc = false;
  locale_t dateLocale = static_cast<locale_t>(0);
  Core_Hooks hooks;
};

namespace detail {
extern SCoreState coreState;
}  // namespace detail
inline SCoreState& Core_State() { return detail::coreState; }
// Everything back to its start-up value (the profiler's on-flag too). The option texts and the game's
// constants are freed as the options' own free functions do; the code area's table of game constants
// must no longer point at them (the loader's LoadOptions_Free clears it first).
void Core_ResetState();
