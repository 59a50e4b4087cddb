#include "runner/Run/Run_Globals.h"

bool g_ShowErrors = true;
bool g_DebugMode = false;
bool g_OldExec = false;
char* g_ExitGame = nullptr;
bool g_OptionInAWindow = false;

bool g_AbortOnAllErrors = false;
bool g_UninitialisedVarsAreErrors = false;

int32_t g_NewRoom = ROOM_CODE_NONE;

int32_t g_CurrentEventObject = -1;
int32_t g_CurrentEventType = 0;
int32_t g_CurrentEventSubtype = 0;
int32_t g_CurrentActionIndex = 0;

void Game_RequestEnd() { g_NewRoom = ROOM_CODE_END_GAME; }
