#include "runner/Core/Core_RunState.h"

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

int32_t g_DebugOverlayFlags = 0;
bool g_TraceCalls = false;
bool g_ExtCallsDisabled = false;
bool g_NoAudio = false;
bool g_SteamEnabled = false;
bool g_SoftwareVertexProcessing = false;
bool g_IntelWorkaround = false;
bool g_VanillaGFX = false;
bool g_NetworkDebug = false;
bool g_RecordInput = false;
bool g_PlaybackInput = false;
char* g_RecordFileName = nullptr;
char* g_ProfileDumpFile = nullptr;
int32_t g_ProfileDumpSeconds = 0;
char* g_LaunchArgs = nullptr;

int32_t g_DebuggerPort = -1;
int32_t g_DebuggerPingPort = -1;
bool g_DebuggerWaitAtStart = false;

int32_t g_GameId = 0;

bool g_Running = false;
bool g_DebuggerPaused = false;
