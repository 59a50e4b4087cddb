#include "runner/Run/Run_GameState.h"

#include <cstring>

#include "runner/Code/Code_Buffer.h"
#include "runner/Code/Code_Value.h"
#include "runner/Core/Core_State.h"
#include "runner/Display/Display_State.h"
#include "runner/Display/Display_Window.h"
#include "runner/GameData/GameData.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/Room/Room_Main.h"
#include "runner/Run/Run_State.h"
#include "runner/Scene/Scene_Room.h"
#include "runner/Scene/Scene_State.h"

namespace {

void GameStateReplaceText(char** slot, const char* text) {
  MEM_FREE(*slot);
  *slot = text != nullptr ? Code_StringDup(text) : nullptr;
}

void ResetApplicationSurface() { Run_State().game.applicationSurface = kApplicationSurfaceNone; }

}  // namespace

void Run_ResetGlobals() {
  SRunGameState& g = Run_State().game;
  GameStateReplaceText(&g.captionScore, "Score: ");
  GameStateReplaceText(&g.captionLives, "Lives: ");
  GameStateReplaceText(&g.captionHealth, "Health: ");
  g.runScore = 0;
  g.runLives = -1;
  g.runHealth = 100.0;
  g.showScore = true;
  g.showLives = false;
  g.showHealth = false;
  g.captionChanged = false;
  Display_State().cursorSprite = -1;
  Core_State().transitionKind = 0;
  Core_State().gameId = 0;
  Scene_State().currentView = 0;
  g.stepCounter = 0;
  Core_State().running = false;
  Core_State().debuggerPaused = false;
  Scene_State().drawEventEnabled = true;
  ResetApplicationSurface();
}

void Run_FreeGlobals() {
  SRunGameState& g = Run_State().game;
  GameStateReplaceText(&g.captionScore, nullptr);
  GameStateReplaceText(&g.captionLives, nullptr);
  GameStateReplaceText(&g.captionHealth, nullptr);
  Core_State().gameId = 0;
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
  SRunGameState& g = Run_State().game;
  PutS32(buffer, kRunGlobalsMarker);
  PutS32(buffer, Core_State().gameId);
  PutS32(buffer, Room_CurrentIndex());
  PutS32(buffer, Core_State().newRoom);
  PutS32(buffer, Core_State().transitionKind);
  PutS32(buffer, g.runScore);
  PutS32(buffer, g.showScore ? 1 : 0);
  PutS32(buffer, g.captionChanged ? 1 : 0);
  buffer->WriteString(g.captionScore);
  PutS32(buffer, g.runLives);
  PutS32(buffer, g.showLives ? 1 : 0);
  buffer->WriteString(g.captionLives);
  buffer->WriteRaw(&g.runHealth, 1, 8);
  PutS32(buffer, g.showHealth ? 1 : 0);
  buffer->WriteString(g.captionHealth);
  PutS32(buffer, Display_State().cursorSprite);
  PutS32(buffer, g.stepCounter);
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
  SRunGameState& g = Run_State().game;
  Core_State().gameId = b.gameId;
  Core_State().transitionKind = b.transition;
  g.runScore = b.score;
  g.showScore = b.showScore != 0;
  g.captionChanged = b.captionFlag != 0;
  g.runLives = b.lives;
  g.showLives = b.showLives != 0;
  g.runHealth = b.health;
  g.showHealth = b.showHealth != 0;
  Display_State().cursorSprite = b.cursor;
  g.stepCounter = b.step;
  Scene_State().drawEventEnabled = b.drawEvent != 0;
  char** slots[3] = {&g.captionScore, &g.captionLives, &g.captionHealth};
  for (int i = 0; i < 3; ++i) {
    MEM_FREE(*slots[i]);
    *slots[i] = b.captions[i];
    b.captions[i] = nullptr;
  }
  if (roomIndex != nullptr) *roomIndex = b.room;
  if (pendingRoom != nullptr) *pendingRoom = b.pendingRoom;
  return true;
}

bool Run_RestrictedMode() { return Core_State().launch.steamEnabled || GameData_Header().steam; }
