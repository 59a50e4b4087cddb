#include "runner/Run/Run_GameState.h"

#include <cstring>

#include "runner/Code/IBuffer.h"
#include "runner/Code/Value.h"
#include "runner/Core/Core_RunState.h"
#include "runner/Display/Display_State.h"
#include "runner/Display/Display_Window.h"
#include "runner/Memory/MemoryManager.h"
#include "runner/Room/Room_Main.h"
#include "runner/Scene/Scene_Room.h"
#include "runner/Scene/Scene_State.h"

namespace {

void ReplaceText(char** slot, const char* text) {
  MEM_FREE(*slot);
  *slot = text != nullptr ? String_Dup(text) : nullptr;
}

}  // namespace

char* g_CaptionScore = nullptr;
char* g_CaptionLives = nullptr;
char* g_CaptionHealth = nullptr;
int32_t g_RunScore = 0;
int32_t g_RunLives = -1;
double g_RunHealth = 100.0;
bool g_ShowScore = true;
bool g_ShowLives = false;
bool g_ShowHealth = false;
bool g_CaptionChanged = false;
int32_t g_TransitionKind = 0;
int32_t g_StepCounter = 0;
int32_t g_ApplicationSurface = kApplicationSurfaceNone;

namespace {

void ResetApplicationSurface() { g_ApplicationSurface = kApplicationSurfaceNone; }

}  // namespace

void Run_ResetGlobals() {
  ReplaceText(&g_CaptionScore, "Score: ");
  ReplaceText(&g_CaptionLives, "Lives: ");
  ReplaceText(&g_CaptionHealth, "Health: ");
  g_RunScore = 0;
  g_RunLives = -1;
  g_RunHealth = 100.0;
  g_ShowScore = true;
  g_ShowLives = false;
  g_ShowHealth = false;
  g_CaptionChanged = false;
  Display_State().cursorSprite = -1;
  g_TransitionKind = 0;
  g_GameId = 0;
  Scene_State().currentView = 0;
  g_StepCounter = 0;
  g_Running = false;
  g_DebuggerPaused = false;
  Scene_State().drawEventEnabled = true;
  ResetApplicationSurface();
}

void Run_FreeGlobals() {
  ReplaceText(&g_CaptionScore, nullptr);
  ReplaceText(&g_CaptionLives, nullptr);
  ReplaceText(&g_CaptionHealth, nullptr);
  g_GameId = 0;
  ResetApplicationSurface();
}

namespace {

void PutS32(IBuffer* buffer, int32_t value) { buffer->WriteRaw(&value, 1, 4); }

bool GetS32(IBuffer* buffer, int32_t* value) { return buffer->ReadRaw(value, 1, 4) == 4; }

struct SGlobalsBlock {
  int32_t gameId, room, pendingRoom, transition, score, showScore, captionFlag;
  int32_t lives, showLives, showHealth, cursor, step, drawEvent;
  double health;
  char* captions[3] = {nullptr, nullptr, nullptr};
  ~SGlobalsBlock() {
    for (char* text : captions) MEM_FREE(text);
  }
};

}  // namespace

void Run_SaveGlobals(IBuffer* buffer) {
  PutS32(buffer, kRunGlobalsMarker);
  PutS32(buffer, g_GameId);
  PutS32(buffer, Room_CurrentIndex());
  PutS32(buffer, g_NewRoom);
  PutS32(buffer, g_TransitionKind);
  PutS32(buffer, g_RunScore);
  PutS32(buffer, g_ShowScore ? 1 : 0);
  PutS32(buffer, g_CaptionChanged ? 1 : 0);
  buffer->WriteString(g_CaptionScore);
  PutS32(buffer, g_RunLives);
  PutS32(buffer, g_ShowLives ? 1 : 0);
  buffer->WriteString(g_CaptionLives);
  buffer->WriteRaw(&g_RunHealth, 1, 8);
  PutS32(buffer, g_ShowHealth ? 1 : 0);
  buffer->WriteString(g_CaptionHealth);
  PutS32(buffer, Display_State().cursorSprite);
  PutS32(buffer, g_StepCounter);
  PutS32(buffer, Scene_State().drawEventEnabled ? 1 : 0);
}

bool Run_LoadGlobals(IBuffer* buffer, int32_t* roomIndex, int32_t* pendingRoom) {
  int32_t marker = 0;
  if (!GetS32(buffer, &marker) || marker != kRunGlobalsMarker) return false;
  SGlobalsBlock b;
  const bool ok = GetS32(buffer, &b.gameId) && GetS32(buffer, &b.room) && GetS32(buffer, &b.pendingRoom) &&
                  GetS32(buffer, &b.transition) && GetS32(buffer, &b.score) && GetS32(buffer, &b.showScore) &&
                  GetS32(buffer, &b.captionFlag) && (b.captions[0] = buffer->ReadString(), true) &&
                  GetS32(buffer, &b.lives) && GetS32(buffer, &b.showLives) &&
                  (b.captions[1] = buffer->ReadString(), true) && buffer->ReadRaw(&b.health, 1, 8) == 8 &&
                  GetS32(buffer, &b.showHealth) && (b.captions[2] = buffer->ReadString(), true) &&
                  GetS32(buffer, &b.cursor) && GetS32(buffer, &b.step) && GetS32(buffer, &b.drawEvent);
  if (!ok) return false;
  g_GameId = b.gameId;
  g_TransitionKind = b.transition;
  g_RunScore = b.score;
  g_ShowScore = b.showScore != 0;
  g_CaptionChanged = b.captionFlag != 0;
  g_RunLives = b.lives;
  g_ShowLives = b.showLives != 0;
  g_RunHealth = b.health;
  g_ShowHealth = b.showHealth != 0;
  Display_State().cursorSprite = b.cursor;
  g_StepCounter = b.step;
  Scene_State().drawEventEnabled = b.drawEvent != 0;
  char** slots[3] = {&g_CaptionScore, &g_CaptionLives, &g_CaptionHealth};
  for (int i = 0; i < 3; ++i) {
    MEM_FREE(*slots[i]);
    *slots[i] = b.captions[i];
    b.captions[i] = nullptr;
  }
  if (roomIndex != nullptr) *roomIndex = b.room;
  if (pendingRoom != nullptr) *pendingRoom = b.pendingRoom;
  return true;
}
