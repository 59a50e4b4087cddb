// Everything the remote debugger link, the profiler's reports, the frame-time overlay and the debug
// panel keep between calls, in one place; nothing outside runner/Debug reaches it. Unless a member says
// otherwise, it belongs to the main thread and nothing guards it.
#pragma once

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runner/Debug/Debug_Link.h"
#include "runner/Debug/Debug_Overlay.h"
#include "runner/Graphics/Graphics_Matrix.h"
#include "runner/Network/Network_Server.h"
#include "runner/Network/Network_Socket.h"
#include "runner/Network/Network_Thread.h"

class CInstance;
struct SValueArray;

// Debug_Link: the server's events, on the thread that polls it.
class CLinkListener final : public IServerListener {
 public:
  void OnDebuggerLogin(qvSocket*) override {
    Debug_DestroyPingSocket();
    Debug_SetConnected(true);
  }
  void OnDebuggerPacket(qvSocket* client, const uint8_t* packet, int32_t length) override {
    ProcessDebugPacket(client, packet, length);
  }
  void OnDebuggerDisconnect(qvSocket*) override {
    Debug_ClearBreakpoints();
    Debug_SetPaused(false);
    Debug_SetConnected(false);
  }
};

// Debug_Link: the debugger server and what the link keeps between requests. While a modal box blocks
// the main thread, the poll thread (pollThread) polls the server and so runs the listener and every
// request: it then reads and writes server, connected, pingSocket, pickedInstance, the frame-rate
// sums, the console text and the pending error (and the array handles of SDebugState). The thread's
// start and join hand them over; no lock.
struct SLinkState {
  CLinkListener listener;
  std::unique_ptr<qvServer> server;
  std::string token;
  bool connected = false;
  bool waitingForDebugger = false;
  int32_t pickedInstance = -1;
  bool lastLeftDown = false;  // the raw left button as the picker last saw it
  int64_t lastPoll = 0;
  float frameRateSum = 0.0f;
  int32_t frameRateCount = 0;
  std::vector<char> console;
  int32_t consoleUsed = 0;
  std::string pendingError;
  bool hasPendingError = false;
  std::unique_ptr<qvSocket> pingSocket;
  int64_t lastPing = 0;
  // Started and stopped by the main thread only.
  std::unique_ptr<CThread> pollThread;
  CInstance* evalInstance = nullptr;
};

// Debug_Overlay: this frame's markers, the frame-rate figures, the font and what BeginDraw saved.
struct SOverlayState {
  SOverlayHooks hooks;
  // No initialiser, so that no constructor clears these 32 KiB at every start: the one object is static
  // (its storage starts zeroed) and Debug_ResetState value-initialises a whole new one (zeroed first).
  SOverlayMarker markers[kOverlayMaxMarkers];
  int32_t used = 0;
  int32_t open[kOverlayMaxOpen] = {};
  int32_t depth = 0;
  int64_t frameStart = 0;
  bool begun = false;
  // The texture binder and the batch count for the whole run; the frame's counts are the difference.
  uint64_t switchesAtStart = 0, drawCallsAtStart = 0;
  float fps = 0;
  int32_t minimum = INT_MAX, maximum = INT_MIN, average = 30, framesCounted = 0;
  // The glyph rectangles of the codes 32..136, read once from the hook.
  struct SGlyph {
    int16_t u, v, width, height;
  } glyphs[kOverlayLastGlyph - kOverlayFirstGlyph + 1] = {};
  bool haveGlyphs = false;
  DeviceTexture* font = nullptr;
  bool fontTried = false;
  int32_t lineHeight = 0;
  // Saved by BeginDraw.
  uint32_t savedZ = 0, savedCull = 0, savedLighting = 0, savedFog = 0;
  Matrix savedView{}, savedProjection{};
};

// Debug_ProfilerReport: the dump file and the code names the reports use.
struct SReport {
  bool dumping = false;
  std::string dumpFile;
  bool inSaveArea = false;  // a bare name, placed in the save area, whose folders are made on writing
  bool namesBuilt = false;
  std::vector<std::string> codeNames;
};

struct SDebugState {
  SLinkState link;
  SOverlayState overlay;
  // Debug_Panel: taps of the sequence met so far.
  int32_t tapProgress = 0;
  // Debug_Blocks: the arrays the debugger was given handles for, each holding a reference. Also
  // written by the link's poll thread while the main thread is blocked in a modal box (see SLinkState).
  std::vector<SValueArray*> arrayHandles;
  SReport report;
};

namespace detail {
extern SDebugState debugState;
}  // namespace detail
inline SDebugState& Debug_State() { return detail::debugState; }
// Back to the start-up values: the link shuts down as Debug_ShutdownRemoteInterface does (the poll
// thread stopped, the server closed, the array handles released), the overlay's font is released as
// DebugOverlay_Shutdown does, then every member takes its first value.
void Debug_ResetState();
