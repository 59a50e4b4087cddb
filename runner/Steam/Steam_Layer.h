// The store layer: start-up from the game's application id, the per-step pump and shut-down. Every
// store built-in asks Steam_IsInitialised first and does nothing when the layer is off.
#pragma once

#include <cstdint>

class ISteamBackend;
class ISteamEvents;

// The backend in use (never null).
ISteamBackend& Steam_Backend();

// Starts the layer once, from the header's application id (0: nothing happens and nothing is logged).
void Steam_Init();
// Once per step: the client's callbacks, then the statistics store step.
void Steam_Update();
// Once at exit: the sub-modules, then the client. Nothing happens when the layer is off.
void Steam_Shutdown();
bool Steam_IsInitialised();

// Writes the client's warning text, unchanged, to the log.
void Steam_WarningHook(int32_t severity, const char* text);

bool Steam_IsUserLoggedOn();
uint64_t Steam_GetUserSteamID();
uint32_t Steam_GetUserAccountID();
uint32_t Steam_GetAppID();
