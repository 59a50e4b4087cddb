// The store layer's other services: overlay, persona name, cloud files and screenshots, and the
// dispatch of the client's results to the sub-modules.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

class ISteamEvents;

// What RunCallbacks delivers to.
ISteamEvents* SteamEvents();

void SteamServices_Init();
void SteamServices_Shutdown();

// Overlay pages 0 to 5; any other index opens nothing. 1 or 0.
double SteamOverlay_Activate(int32_t page);
double SteamOverlay_Enabled();
double SteamOverlay_Active();
std::string Steam_PersonaName();
// 1 when a screenshot was requested since the last call, which clears the request.
double SteamScreenshot_Requested();
// The screenshot's handle, or -1 when the file is in neither the save area nor the bundle.
double SteamScreenshot_Send(const char* file, int32_t width, int32_t height);

double SteamCloud_EnabledForApp();
double SteamCloud_EnabledForAccount();
double SteamCloud_Persisted(const char* name);
double SteamCloud_QuotaTotal();
double SteamCloud_QuotaFree();
double SteamCloud_Write(const char* name, const void* data, int32_t size);
double SteamCloud_WriteFile(const char* cloudName, const char* localName);
// The file's text; none when it is missing, empty or cannot be read whole.
std::optional<std::string> SteamCloud_Read(const char* name);
double SteamCloud_Delete(const char* name);
double SteamCloud_Exists(const char* name);
double SteamCloud_Size(const char* name);
// 1 when the share went out; 0, with a line, when not logged on or the file is not in the cloud.
double SteamCloud_Share(const char* name);
// 1 when a publish started: the file (and a preview, when named) shared, then published once both
// shares succeeded. Only one publish runs at a time.
double SteamWorkshop_Publish(const char* file, const char* preview, const char* title, const char* description);
void SteamServices_FileShared(uint64_t call, bool ioFailure, int32_t result);
void SteamServices_WorkshopPublished(uint64_t call, bool ioFailure, int32_t result);
