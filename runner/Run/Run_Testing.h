// The functions of Run that only tests, fuzzers and benchmarks call: state to inspect or reset,
// counters, hooks, and entry points the game has no use for. Their definitions stay in the area's
// files; real code never includes this header.
#pragma once

#include "runner/Run/Run_Actions.h"
#include "runner/Run/Run_Events.h"
#include "runner/Run/Run_ImageRequest.h"
#include "runner/Run/Run_Interaction.h"
#include "runner/Run/Run_Loop.h"
#include "runner/Run/Run_SaveLoad.h"
#include "runner/Run/Run_Score.h"

// The bar colours of the health bar at 0, 50 and 100 for a colour list index.
void RunAction_HealthBarColours(int32_t bar, uint32_t out[3]);

void RunPass_SetCollisionTests(PassCollisionFn collision, PassPointFn point);
// Back to the start state (between games and tests).
void RunPass_Reset();

// True for a name that starts "http://" or "https://" (case as written).
bool Run_ImageRequestIsUrl(const char* name);

const char* Run_DialogCaption();
// The requests waiting, the open one first.
int32_t Run_DialogQueueLength();

void Run_Step();
void StartGame();
void Game_LoadFileNow();

// The same for the scripts' buffer ids: false for an id that names no buffer.
bool RunGame_SaveBufferId(int32_t id);
bool RunGame_LoadBufferId(int32_t id);
// game_load: reads the file (the save area's when it has one, else the bundle's) and queues it.
bool Game_Load(const char* fileName);
// Applies the pending load, if any; true when a saved game replaced the state.
bool Game_ProcessPendingLoad();

void Score_SetEntry(int32_t n, const char* name, int32_t value);
bool RunScore_Changed();
std::string RunScore_Serialise();
// Replaces the file whole (a temporary renamed over it), in a folder that must exist; false when it
// cannot be written, and the old file is then as it was. The changed flag is cleared either way.
bool RunScore_SaveFile(const char* path);
