#include "runner/Run/Run_Loop.h"

#include <algorithm>
#include <cmath>

#include "platform/Clock.h"
#include "platform/Window.h"
#include "runner/Achievement/Achievement_Cache.h"
#include "runner/Audio/Audio_Engine.h"
#include "runner/Audio/Audio_System.h"
#include "runner/Core/Core_Console.h"
#include "runner/Core/Core_GameOptions.h"
#include "runner/Core/Core_Profiler.h"
#include "runner/Core/Core_State.h"
#include "runner/Debug/Debug_Link.h"
#include "runner/Debug/Debug_Overlay.h"
#include "runner/Debug/Debug_ProfilerReport.h"
#include "runner/Display/Display_State.h"
#include "runner/Display/Display_Window.h"
#include "runner/Extension/Extension_Main.h"
#include "runner/GameData/GameData_Format.h"
#include "runner/Graphics/Graphics_Frame.h"
#include "runner/IO/IO_Main.h"
#include "runner/Instance/Instance.h"
#include "runner/Instance/Instance_Event.h"
#include "runner/Instance/Instance_List.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/Network/Network_Manager.h"
#include "runner/Object/Object_Main.h"
#include "runner/Particle/Particle_System.h"
#include "runner/Path/Path_Follow.h"
#include "runner/Physics/Physics_Main.h"
#include "runner/Room/Room_Main.h"
#include "runner/Run/Run_Async.h"
#include "runner/Run/Run_Events.h"
#include "runner/Run/Run_GameState.h"
#include "runner/Run/Run_SaveLoad.h"
#include "runner/Run/Run_Score.h"
#include "runner/Run/Run_State.h"
#include "runner/Scene/Scene_Room.h"
#include "runner/Scene/Scene_State.h"
#include "runner/Shell/Shell.h"

// Defined below, used before.
void StartGame();
void Run_Step();
void Game_LoadFileNow();


namespace {

const SRunMode& Mode() { return Run_State().loop.mode; }

constexpr int32_t kCursorDefault = 0;  // cr_default
constexpr int32_t kCursorNone = -1;    // cr_none

// Frames of the reset countdown: the window takes a pending size before the device follows it.
void CheckDevice() {
  Display_ApplyPendingSize();
  GR_CheckDeviceLost();
}

void EndFrame(bool present) {
  GR_D3D_EndFrame(present);
  // The window stays hidden until there is a first picture to show in it.
  if (present) Display_ShowWindowOnce();
}

// With the freeze option on, a game whose window lost the focus to another program runs no event.
bool Frozen() { return Core_State().options.freezeOnLostFocus && platform::Window().LostFocus(); }

int32_t LoopRoomSpeed() {
  CRoom* room = Room_Current();
  if (room == nullptr) return 60;
  if (room->speed <= 0) room->speed = 1;
  return room->speed;
}

// True when the step must stop: a group asked for a room change (or the end of the game).
bool AfterGroup() {
  Changes_Apply();
  return Core_State().newRoom != ROOM_CODE_NONE;
}

// Records the previous position, advances the animation and wraps it past either end.
void AnimationPass(CRoom* room, bool* anyTimeLine, bool* anyPath) {
  for (CInstance* q = room->active.head; q != nullptr;) {
    CInstance* next = q->next;
    q->xprevious = q->x;
    q->yprevious = q->y;
    q->path_positionprevious = q->path_position;
    q->image_index = static_cast<float>(static_cast<double>(q->image_index) + q->image_speed);
    const int32_t n = q->GetImageNumber();
    // The frame number truncated (in double: a huge index has no int). Without frames (0) every
    // step is past the end.
    if (std::trunc(static_cast<double>(q->image_index)) >= n) {
      q->image_index -= static_cast<float>(n);
      Instance_PerformEvent(q, q, gamedata::EV_OTHER, 7);
    } else if (q->image_index < 0) {
      q->image_index += static_cast<float>(n);
      Instance_PerformEvent(q, q, gamedata::EV_OTHER, 7);
    }
    if (q->timeline_running != 0) *anyTimeLine = true;
    if (q->path_index >= 0) *anyPath = true;
    q = next;
  }
}

}  // namespace

void Run_SetHooks(const Run_Hooks& hooks) { Run_State().hooks = hooks; }

void Run_SetMode(SRunMode mode) { Run_State().loop.mode = mode; }

void MainLoop_Enter() {
  Core_State().runTiming = SRunTiming{};
  const int64_t now = Timing_GetTime();
  Core_State().runTiming.lastFrame = now;
  Core_State().runTiming.secondStart = now;
  DebugConsole.Output("**********************************.\n");
  DebugConsole.Output("Entering main loop.\n");
  DebugConsole.Output("**********************************.\n");
  Core_State().runTiming.lastStep = Timing_GetTime();
}

void Run_Start() {
  Core_State().running = true;
  StartGame();
  MainLoop_Enter();
  if (Debug_WaitingForDebugger()) {
    // The first room starts once the debugger lets the game go; its figures need no dump file.
    Core_State().debuggerPaused = true;
    if (!CoreProfiler_IsInitialised()) Profiler_Init(nullptr, 0);
    DebugConsole.Output("...Waiting for debugger to connect...\n");
  } else if (Core_State().launch.profileDumpFile != nullptr) {
    Profiler_Init(Core_State().launch.profileDumpFile, Core_State().launch.profileDumpSeconds);
  }
}

int32_t Run_Frame() {
  const SRunMode& mode = Mode();
  Profiler_BeginFrame();
  SRunTiming& t = Core_State().runTiming;
  const int64_t now = Timing_GetTime();
  if (now < t.lastFrame) t.lastFrame = now;
  const int32_t speed = LoopRoomSpeed();
  const int64_t elapsed = now - t.lastFrame - (g_ProfilerOn ? CoreProfiler_OwnTime() : 0);
  double waitReal = 1000000.0 / speed - static_cast<double>(elapsed);
  if (waitReal < 0) waitReal = 0;
  const int64_t wait = std::min<int64_t>(static_cast<int64_t>(waitReal), 1000000);
  if (Core_State().framePacing) {
    ProfilerMark mark(PROFILE_PHASE, PROFILE_RoomSpeedSync);
    // A frozen game shows nothing new: it sleeps on the window's messages for the whole wait rather
    // than polling the clock through its last millisecond.
    if (Frozen()) {
      CoreTiming_WaitForMessages(wait);
    } else {
      Timing_Wait(wait);
    }
  }
  if (!Core_State().running) {
    Profiler_EndFrame();
    return 60;
  }

  t.lastFrame = now + wait;
  if (t.lastFrame / 1000000 > t.secondStart / 1000000) {
    t.fps = t.framesThisSecond;
    t.framesThisSecond = 0;
    t.secondStart = t.lastFrame;
  }
  ++t.framesThisSecond;
  Sound_Update();

  if (!Core_State().debuggerPaused) {
    if (Display_State().deviceResetCountdown > 1) {
      if (mode.drawing) CheckDevice();
      --Display_State().deviceResetCountdown;
    } else if (Display_State().deviceResetCountdown == 1) {
      if (mode.drawing) GR_D3D_ResetDisplay();
      Display_State().deviceResetCountdown = 0;
    }
    if (mode.drawing) GR_D3D_StartFrame();
    Profiler_BeginStep();
    Run_Step();
    Profiler_EndStep();
    // A frame that ends with a room change pending is not shown; nor is a frozen one, which would only
    // show the same picture again, unless the window system asks for it (the window was uncovered).
    const bool shown = !Run_State().loop.frozenStep || platform::Window().TakeRepaintRequest();
    if (mode.drawing) EndFrame(Core_State().newRoom < 0 && Scene_State().drawEventEnabled && shown);
    if (Shell_GameSwitchPending()) Core_State().newRoom = ROOM_CODE_ABORT;

    switch (Core_State().newRoom) {
      case ROOM_CODE_ABORT:
      case ROOM_CODE_END_GAME: Core_State().running = false; return 60;
      case ROOM_CODE_LOAD_GAME: Game_LoadFileNow(); break;
      case ROOM_CODE_RESTART:
        EndGame();
        StartGame();
        break;
      case ROOM_CODE_NONE: break;
      default:
        if (Core_State().newRoom >= 0) {
          Room_Change(Core_State().newRoom);
        } else {
          Core_State().newRoom = ROOM_CODE_NONE;  // no such code: nothing to carry out
        }
        break;
    }
  }
  // Polled also while paused: the debugger is what resumes the game.
  Debug_Update();
  Profiler_EndFrame();
  return LoopRoomSpeed();
}

static bool Run_StepUpdate();

void Run_Step() {
  const SRunMode& mode = Mode();
  SRunGameState& game = Run_State().game;
  SRunTiming& t = Core_State().runTiming;
  const int64_t now = Timing_GetTime();
  t.stepDelta = now - t.lastStep;
  t.lastStep = now;
  if (mode.game) RunGame_LoadQueued();
  {
    DebugOverlayMarker marker(0xFF00FF00u, "IO&Qovo");
    if (mode.game) {
      IO_StartFrame();
      // The platform's frame step: the achievement requests' hand-over, then the pause event.
      AchievementCache_Step();
      Shell_ProcessFrame();
    }
  }
  Run_State().loop.frozenStep = Frozen();
  if (Run_State().loop.frozenStep) return;
  if (!Run_StepUpdate()) return;
  {
    DebugOverlayMarker marker(0xFF00FFFFu, "Draw");
    CRoom* room = Room_Current();
    if (room != nullptr) room->RemoveDestroyed();
    if (Scene_State().drawEventEnabled) {
      // Without a device the draw events still run, in drawing order, and nothing is drawn.
      if (mode.drawing) {
        Scene_DrawScreen();
      } else {
        RunPass_Draw();
      }
      Changes_Apply();
    }
  }
  DebugOverlayMarker marker(0xFF008080u, "Scroll");
  CRoom* room = Room_Current();
  if (room != nullptr) room->ScrollBackgrounds();
  Changes_Apply();
  ++game.stepCounter;
}

// The animation pass, the event groups and the particles ("Update"); false when a group asked for a
// room change (the step ends there).
static bool Run_StepUpdate() {
  const Run_Hooks& hooks = Run_State().hooks;
  const SRunMode& mode = Mode();
  DebugOverlayMarker marker(0xFF0000FFu, "Update");

  CRoom* room = Room_Current();
  bool anyTimeLine = false, anyPath = false;
  if (room != nullptr) AnimationPass(room, &anyTimeLine, &anyPath);

  // The event groups; after each the deferred changes are applied, and a requested room change ends
  // the step (nothing is removed or drawn).
  Pass_Step(1);
  if (AfterGroup()) return false;
  // The sockets and the store's callbacks come right after the begin step; what they post waits for
  // the asynchronous results later in this step.
  Network_Process();
  if (hooks.storeCallbacks != nullptr) hooks.storeCallbacks();
  if (AfterGroup()) return false;
  if (anyTimeLine) {
    Pass_TimeLines();
    if (AfterGroup()) return false;
  }
  Pass_Alarms();
  if (AfterGroup()) return false;
  Pass_Keyboard();
  if (AfterGroup()) return false;
  Pass_Joystick();
  if (AfterGroup()) return false;
  Pass_Mouse(platform::Window().Visible());
  if (AfterGroup()) return false;
  Pass_Step(0);
  if (AfterGroup()) return false;
  const bool physics = Motion_Step(anyPath);
  if (AfterGroup()) return false;
  room = Room_Current();
  if (room != nullptr) Pass_Other(*room);
  if (AfterGroup()) return false;
  Async_ProcessAll();
  if (AfterGroup()) return false;
  if (!physics) Pass_Collisions();
  if (AfterGroup()) return false;
  Pass_Step(2);
  if (AfterGroup()) return false;

  if (mode.game) ParticleSystem_UpdateAll();
  return true;
}

void Changes_Apply() {
  ProfilerMark mark(PROFILE_PHASE, PROFILE_UpdateActiveLists);
  Instance_ApplyObjectChanges();
  Instance_ApplyDepthChanges();
  CRoom* room = Room_Current();
  if (room != nullptr) room->ApplyActivation();
}

bool Motion_Step(bool anyPath) {
  ProfilerMark mark(PROFILE_PHASE, PROFILE_HandleInstanceMovement);
  if (Physics_StepCurrentRoom(anyPath)) return true;
  CRoom* room = Room_Current();
  if (room == nullptr) return false;
  const int64_t stamp = Instance_NewPassStamp();
  for (CInstance* q = room->active.head; q != nullptr;) {
    CInstance* next = q->next;
    q->ApplyFrictionGravity();
    if (Path_Step(q) && Instance_EligibleForPass(q, stamp)) {
      Instance_PerformEvent(q, q, gamedata::EV_OTHER, 8);  // end of path
    }
    q->SetPosition(q->x + q->hspeed, q->y + q->vspeed);
    q = next;
  }
  return false;
}

void StartGame() {
  SRunLoopState& loop = Run_State().loop;
  SRunGameState& game = Run_State().game;
  DebugConsole.Output("StartGame()\n");
  Object_CreateEventLists();
  game.runScore = 0;
  game.runLives = -1;
  Display_State().cursorSprite = -1;
  game.stepCounter = 0;
  Core_State().transitionKind = 0;
  if (loop.mode.game) {
    Extension_RunLibraryInitCode();
    if (!Extension_CallInitFunctions()) return;
  }
  loop.extensionsStarted = true;
  // A restarted game starts with the cursor the options give, whatever the last one set.
  Display_SetCursor(Display_State().window.showCursor ? kCursorDefault : kCursorNone);
  Room_FreeRunning();
  CarriedList_Free();
  // A game waiting for its debugger starts its first room when the debugger resumes it.
  if (!Debug_WaitingForDebugger()) Room_Start(Room_First(), true);
  DebugConsole.Output("StartGame() - DONE\n");
  CoreConsole_DumpMemory();
}

void EndGame() {
  SRunLoopState& loop = Run_State().loop;
  Room_End(true);
  Room_FreeRunning();
  if (!loop.extensionsStarted) return;
  loop.extensionsStarted = false;
  if (loop.mode.game) {
    Extension_CallFinalFunctions();
    Extension_FreeLibraryInitCode();
  }
  Display_SetCursor(kCursorDefault);
  Audio_StopAll(true);
}

void Game_LoadFileNow() {
  Core_State().newRoom = ROOM_CODE_NONE;
  if (!Mode().game) return;
  IO_Clear();
  RunGame_QueueRequestedLoad();
}
