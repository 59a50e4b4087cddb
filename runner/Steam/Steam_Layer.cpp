#include "runner/Steam/Steam_Layer.h"

#include <string>

#include "platform/FileSystem.h"
#include "runner/Core/Core_Console.h"
#include "runner/File/File_Path.h"
#include "runner/GameData/GameData.h"
#include "runner/Steam/Steam_Backend.h"
#include "runner/Steam/Steam_Services.h"
#include "runner/Steam/Steam_State.h"
#include "runner/Steam/Steam_Ugc.h"
#include "runner/Steam/Steam_UserStats.h"

namespace {

// steam_appid.txt beside the program tells a client which application is running.
void WriteAppIdFile(int32_t appId) {
  const std::string path = File_FolderPart(platform::FileSystem().ProgramPath()) + "/steam_appid.txt";
  DebugConsole.Output("steamfile:%s\n", path.c_str());
  std::unique_ptr<platform::IFile> file = platform::FileSystem().Open(path.c_str(), platform::FileMode::WriteTruncate);
  if (file == nullptr) {
    DebugConsole.Output("Failed to open %s\n", path.c_str());
    return;
  }
  const std::string text = std::to_string(appId);
  file->Write(text.data(), text.size());
}

bool LoadApi() {
  SSteamState& s = Steam_State();
  int32_t error = 0;
  if (!Steam_Backend().Load(&error)) {
    DebugConsole.Output("ERROR: Failed to load steam_api.dll error %d\n", error);
    s.failureReason = "Error loading steam_api.dll";
    return false;
  }
  const auto missing = Steam_Backend().MissingEntryPoints();
  for (const auto& [name, code] : missing) {
    DebugConsole.Output("ERROR: Failed to find function %s error %d\n", name.c_str(), code);
  }
  if (!missing.empty()) {
    s.failureReason = "Failed to find steam api functions";
    return false;
  }
  return true;
}

void LayerFail() {
  SSteamState& s = Steam_State();
  s.failed = true;
  if (s.failureReason != nullptr) DebugConsole.Output("SteamInit failed: %s\n", s.failureReason);
  Steam_Backend().Unload();
}

}  // namespace

void Steam_SetBackend(ISteamBackend* backend) { Steam_State().backend = backend; }

ISteamBackend& Steam_Backend() {
  ISteamBackend* backend = Steam_State().backend;
  return backend != nullptr ? *backend : *Steam_NoneBackend();
}

void Steam_Init() {
  SSteamState& s = Steam_State();
  if (s.initialised || s.failed) {
    DebugConsole.Output("Steam already initialised\n");
    return;
  }
  const int32_t appId = GameData_Header().steamAppId;
  if (appId == 0) return;
  if (appId > 0) WriteAppIdFile(appId);
  DebugConsole.Output("Steam_Init\n");
  if (!LoadApi()) return LayerFail();
  if (!Steam_Backend().Init()) {
    DebugConsole.Output("SteamAPI_Init() failed\n");
    s.failureReason = "Steam must be running to play this game (SteamAPI_Init() failed)";
    return LayerFail();
  }
  Steam_Backend().SetWarningHook(Steam_WarningHook);
  SteamStats_Init();
  SteamServices_Init();
  SteamUgc_Init();
  s.initialised = true;
}

void Steam_Update() {
  if (!Steam_State().initialised) return;
  Steam_Backend().RunCallbacks(SteamEvents());
  SteamStats_Step();
}

void Steam_Shutdown() {
  SSteamState& s = Steam_State();
  if (!s.initialised) return;
  DebugConsole.Output("Steam_Shutdown\n");
  SteamStats_Shutdown();
  SteamServices_Shutdown();
  SteamUgc_Shutdown();
  Steam_Backend().Shutdown();
  s.initialised = false;
  Steam_Backend().Unload();
}

bool Steam_IsInitialised() { return Steam_State().initialised; }

void Steam_WarningHook(int32_t, const char* text) { DebugConsole.Output("%s", text != nullptr ? text : ""); }

bool Steam_IsUserLoggedOn() { return Steam_Backend().LoggedOn(); }
uint64_t Steam_GetUserSteamID() { return Steam_Backend().SteamId(); }
uint32_t Steam_GetUserAccountID() { return static_cast<uint32_t>(Steam_Backend().SteamId()); }
uint32_t Steam_GetAppID() { return Steam_Backend().AppId(); }
