#include "runner/Run/Run_Loop.h"

#include <algorithm>

#include "platform/Clock.h"
#include "platform/Window.h"
#include "runner/Core/Console.h"
#include "runner/Debug/Debug_Link.h"
#include "runner/Debug/Debug_Overlay.h"
#include "runner/Core/Profiler.h"
#include "runner/Debug/Profiler_Report.h"
#include "runner/Instance/Instance.h"
#include "runner/Instance/Instance_List.h"
#include "runner/GameData/GameData_Format.h"
#include "runner/Instance/Instance_Event.h"
#include "runner/Object/Object_Main.h"
#include "runner/Path/Path_Follow.h"
#include "runner/Memory/MemoryManager.h"
#include "runner/Room/Room_Main.h"
#include "runner/Core/Core_GameOptions.h"
#include "runner/Run/Run_Async.h"
#include "runner/Display/Display_State.h"
#include "runner/Display/Display_Window.h"
#include "runner/Run/Run_Events.h"
#include "runner/Core/Core_RunState.h"
#include "runner/Run/Run_GameState.h"
#include "runner/Run/Score.h"
#include "runner/Scene/Scene_Room.h"
#include "runner/Scene/Scene_State.h"


namespace {

SRunHooks g_hooks;
// Extensions are finalised only after a start that initialised them.
bool g_extensionsStarted = false;

template <typename... A>
void Call(void (*hook)(A...), A... args) {
  if (hook != nullptr) hook(args...);
}

int32_t RoomSpeed() {
  CRoom* room = Room_Current();
  if (room == nullptr) return 60;
  if (room->speed <= 0) room->speed = 1;
  return room->speed;
}

// True when the step must stop: a group asked for a room change (or the end of the game).
bool AfterGroup() {
  Changes_Apply();
  return g_NewRoom != ROOM_CODE_NONE;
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
    // Without frames there is nothing to wrap, and no animation to end.
    if (n > 0) {
      if (static_cast<int32_t>(q->image_index) >= n) {
        q->image_index -= static_cast<float>(n);
        Instance_PerformEvent(q, q, gamedata::EV_OTHER, 7);
      } else if (q->image_index < 0) {
        q->image_index += static_cast<float>(n);
        Instance_PerformEvent(q, q, gamedata::EV_OTHER, 7);
      }
    }
    if (q->timeline_running != 0) *anyTimeLine = true;
    if (q->path_index >= 0) *anyPath = true;
    q = next;
  }
}

}  // namespace

SRunHooks Run_SetHooks(const SRunHooks& hooks) {
  SRunHooks previous = g_hooks;
  g_hooks = hooks;
  return previous;
}

void MainLoop_Enter() {
  g_RunTiming = SRunTiming{};
  const int64_t now = Timing_GetTime();
  g_RunTiming.lastFrame = now;
  g_RunTiming.secondStart = now;
  DebugConsole.Output("**********************************.\n");
  DebugConsole.Output("Entering main loop.\n");
  DebugConsole.Output("**********************************.\n");
  g_RunTiming.lastStep = Timing_GetTime();
}

void Run_Start() {
  g_Running = true;
  StartGame();
  MainLoop_Enter();
  if (g_ProfileDumpFile != nullptr) Profiler_Init(g_ProfileDumpFile, g_ProfileDumpSeconds);
}

int32_t Run_Frame() {
  Profiler_BeginFrame();
  SRunTiming& t = g_RunTiming;
  const int64_t now = Timing_GetTime();
  if (now < t.lastFrame) t.lastFrame = now;
  const int32_t speed = RoomSpeed();
  const int64_t elapsed = now - t.lastFrame - (g_ProfilerOn ? Profiler_OwnTime() : 0);
  double waitReal = 1000000.0 / speed - static_cast<double>(elapsed);
  if (waitReal < 0) waitReal = 0;
  const int64_t wait = std::min<int64_t>(static_cast<int64_t>(waitReal), 1000000);
  if (g_FramePacing) {
    ProfilerMark mark(PROFILE_PHASE, PROFILE_RoomSpeedSync);
    Timing_Wait(wait);
  }
  if (!g_Running) {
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
  Call(g_hooks.audioUpdate);

  if (!g_DebuggerPaused) {
    if (Display_State().deviceResetCountdown > 1) {
      if (g_hooks.checkDevice != nullptr) g_hooks.checkDevice();
      --Display_State().deviceResetCountdown;
    } else if (Display_State().deviceResetCountdown == 1) {
      Call(g_hooks.resetDisplay);
      Display_State().deviceResetCountdown = 0;
    }
    Call(g_hooks.beginFrame);
    Profiler_BeginStep();
    Run_Step();
    Profiler_EndStep();
    // A frame that ends with a room change pending is not shown.
    if (g_hooks.endFrame != nullptr) g_hooks.endFrame(g_NewRoom < 0 && Scene_State().drawEventEnabled);
    if (g_hooks.gameSwitchPending != nullptr && g_hooks.gameSwitchPending()) g_NewRoom = ROOM_CODE_ABORT;

    switch (g_NewRoom) {
      case ROOM_CODE_ABORT:
      case ROOM_CODE_END_GAME:
        g_Running = false;
        return 60;
      case ROOM_CODE_LOAD_GAME:
        Game_LoadFileNow();
        break;
      case ROOM_CODE_RESTART:
        EndGame();
        StartGame();
        break;
      case ROOM_CODE_NONE:
        break;
      default:
        if (g_NewRoom >= 0) {
          Room_Change(g_NewRoom);
        } else {
          g_NewRoom = ROOM_CODE_NONE;  // no such code: nothing to carry out
        }
        break;
    }
  }
  // Polled also while paused: the debugger is what resumes the game.
  Debug_Update();
  Profiler_EndFrame();
  return RoomSpeed();
}

static bool Run_StepUpdate();

void Run_Step() {
  SRunTiming& t = g_RunTiming;
  const int64_t now = Timing_GetTime();
  t.stepDelta = now - t.lastStep;
  t.lastStep = now;
  Call(g_hooks.loadQueued);
  {
    DebugOverlayMarker marker(0xFF00FF00u, "IO&Qovo");
    Call(g_hooks.inputStartFrame);
    Call(g_hooks.platformPerFrame);
  }
  if (g_Options.freezeOnLostFocus && platform::Window().Exists() && !platform::Window().Active()) return;
  if (!Run_StepUpdate()) return;
  {
    DebugOverlayMarker marker(0xFF00FFFFu, "Draw");
    CRoom* room = Room_Current();
    if (room != nullptr) room->RemoveDestroyed();
    if (Scene_State().drawEventEnabled) {
      if (g_hooks.drawRoom != nullptr) {
        g_hooks.drawRoom();
      } else {
        Pass_Draw();
      }
      Changes_Apply();
    }
  }
  DebugOverlayMarker marker(0xFF008080u, "Scroll");
  CRoom* room = Room_Current();
  if (room != nullptr) room->ScrollBackgrounds();
  Changes_Apply();
  ++g_StepCounter;
}

// The animation pass, the event groups and the particles ("Update"); false when a group asked for a
// room change (the step ends there).
static bool Run_StepUpdate() {
  DebugOverlayMarker marker(0xFF0000FFu, "Update");

  CRoom* room = Room_Current();
  bool anyTimeLine = false, anyPath = false;
  if (room != nullptr) AnimationPass(room, &anyTimeLine, &anyPath);

  // The event groups; after each the deferred changes are applied, and a requested room change ends
  // the step (nothing is removed or drawn).
  Pass_Step(1);
  if (AfterGroup()) return false;
  if (AfterGroup()) return false;  // sockets and platform callbacks have no layer of their own yet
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

  Call(g_hooks.particlesUpdate);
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
  (void)anyPath;  // only a physics world reads it
  ProfilerMark mark(PROFILE_PHASE, PROFILE_HandleInstanceMovement);
  if (g_hooks.physicsStep != nullptr && g_hooks.physicsStep()) return true;
  CRoom* room = Room_Current();
  if (room == nullptr) return false;
  const int64_t stamp = Instance_NewPassStamp();
  for (CInstance* q = room->active.head; q != nullptr;) {
    CInstance* next = q->next;
    q->ApplyFrictionGravity();
    if (Instance_StepPath(q) && Instance_EligibleForPass(q, stamp)) {
      Instance_PerformEvent(q, q, gamedata::EV_OTHER, 8);  // end of path
    }
    q->SetPosition(q->x + q->hspeed, q->y + q->vspeed);
    q = next;
  }
  return false;
}

void StartGame() {
  DebugConsole.Output("StartGame()\n");
  Object_CreateEventLists();
  g_RunScore = 0;
  g_RunLives = -1;
  Display_State().cursorSprite = -1;
  g_StepCounter = 0;
  g_TransitionKind = 0;
  if (g_hooks.extensionsStart != nullptr && !g_hooks.extensionsStart()) return;
  g_extensionsStarted = true;
  if (g_hooks.setCursor != nullptr) g_hooks.setCursor(g_Options.showCursor);
  Room_FreeRunning();
  CarriedList_Free();
  // A game waiting for its debugger starts its first room when the debugger resumes it.
  if (!Debug_WaitingForDebugger()) Room_Start(Room_First(), true);
  DebugConsole.Output("StartGame() - DONE\n");
  Console_DumpMemory();
}

void EndGame() {
  Room_End(true);
  Room_FreeRunning();
  if (!g_extensionsStarted) return;
  g_extensionsStarted = false;
  Call(g_hooks.extensionsEnd);
  if (g_hooks.setCursor != nullptr) g_hooks.setCursor(true);
  Call(g_hooks.stopAllAudio);
}

void Game_LoadFileNow() {
  g_NewRoom = ROOM_CODE_NONE;
  Call(g_hooks.clearInput);
  Call(g_hooks.queueLoad);
}
