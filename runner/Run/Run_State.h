// The run area's mutable state in one place: the game's run state, the event passes' values, the
// asynchronous results, the frame loop's hooks, saved games and the high-score table.
//
// All of it belongs to the main thread: the passes, the loop and the built-ins run there, and the
// platform queues that finish asynchronous requests are drained there (Async_ProcessAll). Nothing
// here is locked.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "runner/Run/Run_Async.h"
#include "runner/Run/Run_BufferAsync.h"
#include "runner/Run/Run_Events.h"
#include "runner/Run/Run_GameState.h"
#include "runner/Run/Run_Hooks.h"
#include "runner/Run/Run_Http.h"
#include "runner/Run/Run_Interaction.h"
#include "runner/Run/Run_Loop.h"
#include "runner/Run/Run_Score.h"

class IBuffer;
class CInstance;

// Run_GameState: what the built-in variables read and saved games carry.
struct SRunGameState {
  char* captionScore = nullptr;  // memory-manager texts, set by Run_ResetGlobals
  char* captionLives = nullptr;
  char* captionHealth = nullptr;
  int32_t runScore = 0;
  int32_t runLives = -1;
  double runHealth = 100.0;
  bool showScore = true;
  bool showLives = false;
  bool showHealth = false;
  bool captionChanged = false;  // set by the show_* setters and action_set_caption
  int32_t stepCounter = 0;
  // What `application_surface` reads: the id scripts pass for the application surface.
  int32_t applicationSurface = kApplicationSurfaceNone;
};

// The instances' precise tests, the passes' collision tests by default.
bool RunPass_PreciseCollision(CInstance* a, CInstance* b);
bool RunPass_PrecisePoint(CInstance* instance, double x, double y);

// Run_Events: the mouse and joystick values of the passes and their collision tests.
struct SRunEventsState {
  // Mouse position read by the last mouse pass, and the one before (`mouse_x`, `mouse_y`).
  double mouseX = 0, mouseY = 0, mousePrevX = 0, mousePrevY = 0;
  // Joystick presence: bit 0 joystick 1, bit 1 joystick 2, bit 16 asks for a check at the next pass.
  uint32_t joystickPresence = 0x10000;
  PassCollisionFn collision = RunPass_PreciseCollision;
  PassPointFn point = RunPass_PrecisePoint;
};

// The result maps until the data-structure table installs its own: none is made.
class NoMaps final : public IAsyncMaps {
 public:
  int32_t Create() override { return -1; }
  void AddReal(int32_t, const char*, double) override {}
  void AddText(int32_t, const char*, const char*) override {}
  void Destroy(int32_t) override {}
};

// Run_Async: the pending list and what a delivery hands to the game.
struct SRunAsyncState {
  // The map being delivered, -1 outside a delivery.
  int32_t asyncLoad = -1;
  // The purchase layer's last event map (`iap_data`), delivered in this pass but kept afterwards; -1
  // before the first.
  int32_t iapData = -1;
  // The one map every network event is delivered in, made at the first; -1 before it.
  int32_t networkMap = -1;
  NoMaps noMaps;
  IAsyncMaps* maps = &noMaps;
  HTTP_REQ_CONTEXT* head = nullptr;  // the pending list; requests link themselves in
  int32_t nextRequestId = 0;
};

struct SRunLoopState {
  // Extensions are finalised only after a start that initialised them.
  bool extensionsStarted = false;
  SRunMode mode;  // none until start-up sets the game's
  // The last step ran no event: the game is frozen while another program has the focus.
  bool frozenStep = false;
};

// Run_SaveLoad: the pending load and the name game_load asked for.
struct SRunSaveLoadState {
  IBuffer* pending = nullptr;
  bool pendingOwned = false;  // created by game_load: deleted once applied
  std::string requestedName;
  bool haveRequest = false;
  // Creation-code texts read back keep their storage for the life of the process (a room does not own
  // the text); the same text is kept once.
  std::set<std::string> keptTexts;
};

// One row of the high-score table.
struct SScoreRow {
  char* name = nullptr;  // memory-manager text
  int32_t value = 0;
};

// Score: the high-score table.
struct SRunScoreState {
  SScoreRow rows[kScoreRows];
  // What clearing the table writes into every row (highscore_set_strings changes it).
  std::string emptyName = "<nobody>";
  bool emptyNameMissing = false;  // set to an argument without text: the rows get no name at all
  bool changed = false;
  bool held = false;  // the file was there but could not be read: never saved over
};

inline constexpr const char* kDefaultDialogCaption = "Made with Corvalen: Vexlor";

// Run_Interaction: the dialogs' provider and title, the asynchronous dialogs waiting (oldest, the one
// on screen, first; each also in the pending list, whose deletion takes it out here), the splash and
// high-score display settings, the double-click flag and the once-only log lines.
struct SRunInteractionState {
  HeadlessDialogs headless;
  IDialogProvider* provider = &headless;
  std::string caption = kDefaultDialogCaption;
  std::vector<HTTP_REQ_CONTEXT*> dialogs;
  SSplashSettings splash;
  SHighscoreSettings highscore;
  uint8_t doubleClick = 1;
  bool numlockLogged = false;
};

struct SRunState {
  Run_Hooks hooks;
  SRunGameState game;
  SRunEventsState events;
  SRunAsyncState async;
  SBufferAsyncState bufferAsync;
  SRunHttpState http;  // emptied by the requests themselves as they finish or are freed
  SRunLoopState loop;
  SRunSaveLoadState saveLoad;
  SRunScoreState score;
  SRunInteractionState interaction;
  // Release mode: the grid accessors and the vertex writers run without their argument checks.
  bool releaseMode = false;
};

namespace detail {
extern SRunState runState;
}  // namespace detail
inline SRunState& Run_State() { return detail::runState; }
// Back to the start-up state: frees the captions, the high-score names, the pending requests (not
// delivered) and an owned pending load, and clears everything else, the hooks included. The kept
// creation-code texts stay: rooms may still point at them.
void Run_ResetState();
