#include "runner/Steam/Steam_Services.h"

#include <memory>
#include <vector>

#include "runner/Base/Base_UTF8.h"
#include "runner/Core/Core_Console.h"
#include "runner/File/File_IO.h"
#include "runner/File/File_Resolve.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/Steam/Steam_Backend.h"
#include "runner/Steam/Steam_Layer.h"
#include "runner/Steam/Steam_State.h"
#include "runner/Steam/Steam_Ugc.h"
#include "runner/Steam/Steam_UserStats.h"

namespace {

constexpr const char* kOverlayPages[] = {"Friends",  "Community",         "Players",
                                         "Settings", "OfficialGameGroup", "Achievements"};

class Events final : public ISteamEvents {
 public:
  void StatsReceived(uint64_t gameId, int32_t result) override { SteamStats_StatsReceived(gameId, result); }
  void StatsStored(uint64_t gameId, int32_t result) override { SteamStats_StatsStored(gameId, result); }
  void AchievementStored(uint64_t gameId) override { SteamStats_AchievementStored(gameId); }
  void LeaderboardFound(uint64_t call, bool ioFailure, bool found, uint64_t board) override {
    SteamStats_LeaderboardFound(call, ioFailure, found, board);
  }
  void ScoreUploaded(uint64_t call, bool ioFailure, bool success, uint64_t board, int32_t score,
                     bool changed) override {
    SteamStats_ScoreUploaded(call, ioFailure, success, board, score, changed);
  }
  void ScoresDownloaded(uint64_t call, bool ioFailure, uint64_t board, uint64_t entries, int32_t count) override {
    SteamStats_ScoresDownloaded(call, ioFailure, board, entries, count);
  }
  void FileShared(uint64_t call, bool ioFailure, int32_t result) override {
    SteamServices_FileShared(call, ioFailure, result);
  }
  void WorkshopPublished(uint64_t call, bool ioFailure, int32_t result) override {
    SteamServices_WorkshopPublished(call, ioFailure, result);
  }
  void ItemCreated(uint64_t call, bool ioFailure, int32_t result, bool legal, uint64_t item) override {
    SteamUgc_ItemCreated(call, ioFailure, result, legal, item);
  }
  void ItemUpdateSubmitted(uint64_t call, bool ioFailure, int32_t result, bool legal) override {
    SteamUgc_ItemUpdateSubmitted(call, ioFailure, result, legal);
  }
  void ItemSubscribed(uint64_t call, bool ioFailure, int32_t result, uint64_t item) override {
    SteamUgc_ItemSubscription(call, ioFailure, result, item);
  }
  void ItemUnsubscribed(uint64_t call, bool ioFailure, int32_t result, uint64_t item) override {
    SteamUgc_ItemSubscription(call, ioFailure, result, item);
  }
  void ItemDetailsReceived(uint64_t call, bool ioFailure, const SSteamItemDetails& details, bool cached) override {
    SteamUgc_ItemDetailsReceived(call, ioFailure, details, cached);
  }
  void QueryCompleted(uint64_t call, bool ioFailure, uint64_t query, int32_t result, uint32_t numResults,
                      uint32_t totalMatching, bool cached) override {
    SteamUgc_QueryCompleted(call, ioFailure, query, result, numResults, totalMatching, cached);
  }
  void ContentDownloaded(uint64_t call, bool ioFailure, int32_t result, uint64_t content,
                         const std::string& fileName) override {
    SteamUgc_ContentDownloaded(call, ioFailure, result, content, fileName);
  }
  void PublishedFileSubscribed(uint32_t appId, uint64_t item) override {
    SteamUgc_PublishedFileSubscribed(appId, item, true);
  }
  void PublishedFileUnsubscribed(uint32_t appId, uint64_t item) override {
    SteamUgc_PublishedFileSubscribed(appId, item, false);
  }
  void ItemInstalled(uint32_t appId, uint64_t item) override { SteamUgc_ItemInstalled(appId, item); }
  void OverlayActivated(bool active) override {
    Steam_State().overlayActive = active;
    DebugConsole.Output(active ? "Steam overlay now active\n" : "Steam overlay now inactive\n");
  }
  void ScreenshotRequested() override { Steam_State().screenshotRequested = true; }
};

// A local file: the save area's first, then the bundle's.
bool LocalFile(const char* name, std::string* path) {
  if (File_ResolveSave(name, path) && File_ExistsAt(path->c_str())) return true;
  return File_ResolveBundle(name, path) && File_ExistsAt(path->c_str());
}

}  // namespace

ISteamEvents* SteamEvents() {
  static Events events;  // holds nothing: it only forwards
  return &events;
}

void SteamServices_Init() {
  SSteamState& s = Steam_State();
  s.screenshotRequested = false;
  s.overlayActive = false;
  Steam_Backend().HookScreenshots(true);
}

void SteamServices_Shutdown() {
  SSteamState& s = Steam_State();
  s.publishInProgress = s.publishFailed = false;
  s.publishOutstanding = 0;
  s.publishFile.clear();
  s.publishPreview.clear();
  s.publishTitle.clear();
  s.publishDescription.clear();
  s.screenshotRequested = false;
  s.overlayActive = false;
}

double SteamOverlay_Activate(int32_t page) {
  if (static_cast<uint32_t>(page) > 5) return 0;
  Steam_Backend().ActivateOverlay(kOverlayPages[page]);
  return 1;
}
double SteamOverlay_Enabled() { return Steam_Backend().OverlayEnabled() ? 1 : 0; }
double SteamOverlay_Active() { return Steam_State().overlayActive ? 1 : 0; }
std::string Steam_PersonaName() { return Steam_Backend().PersonaName(); }

double SteamScreenshot_Requested() {
  const bool requested = Steam_State().screenshotRequested;
  Steam_State().screenshotRequested = false;
  return requested ? 1 : 0;
}

double SteamScreenshot_Send(const char* file, int32_t width, int32_t height) {
  std::string path;
  if (!LocalFile(file, &path)) {
    DebugConsole.Output("steam_send_screenshot: failed to find file %s\n",
                        BaseUTF8_Shown(file != nullptr ? file : "").c_str());
    return -1;
  }
  return Steam_Backend().AddScreenshotToLibrary(path.c_str(), width, height);
}

double SteamCloud_EnabledForApp() { return Steam_Backend().IsCloudEnabledForApp() ? 1 : 0; }
double SteamCloud_EnabledForAccount() { return Steam_Backend().IsCloudEnabledForAccount() ? 1 : 0; }
double SteamCloud_Persisted(const char* name) { return Steam_Backend().FilePersisted(name) ? 1 : 0; }
double SteamCloud_QuotaTotal() {
  int64_t total = 0, available = 0;
  Steam_Backend().GetQuota(&total, &available);
  return static_cast<double>(total);
}
double SteamCloud_QuotaFree() {
  int64_t total = 0, available = 0;
  Steam_Backend().GetQuota(&total, &available);
  return static_cast<double>(available);
}
double SteamCloud_Write(const char* name, const void* data, int32_t size) {
  if (size < 0) return 0;
  return Steam_Backend().FileWrite(name, data, size) ? 1 : 0;
}

double SteamCloud_WriteFile(const char* cloudName, const char* localName) {
  std::string path;
  if (!LocalFile(localName, &path)) {
    DebugConsole.Output("Failed to find local file %s\n",
                        BaseUTF8_Shown(localName != nullptr ? localName : "").c_str());
    return 0;
  }
  size_t size = 0;
  uint8_t* data = File_ReadWholeAt(path.c_str(), static_cast<size_t>(INT32_MAX), &size);
  if (data == nullptr) {
    DebugConsole.Output("ERROR!!! :: Failed to open file: %s\n", BaseUTF8_Shown(path).c_str());
    return 0;
  }
  const double result = SteamCloud_Write(cloudName, data, static_cast<int32_t>(size));
  MEM_FREE(data);
  return result;
}

std::optional<std::string> SteamCloud_Read(const char* name) {
  ISteamBackend& b = Steam_Backend();
  if (!b.FileExists(name)) {
    DebugConsole.Output("File read failed: file does not exist\n");
    return std::nullopt;
  }
  if (b.FileSize(name) <= 0) return std::nullopt;
  return b.FileRead(name);
}

double SteamCloud_Delete(const char* name) { return Steam_Backend().FileDelete(name) ? 1 : 0; }
double SteamCloud_Exists(const char* name) { return Steam_Backend().FileExists(name) ? 1 : 0; }
double SteamCloud_Size(const char* name) { return Steam_Backend().FileSize(name); }

namespace {

void BindCall(uint64_t call, ESteamCall kind) {
  if (call == 0) return;  // refused: nothing will answer
  SSteamCall record;
  record.kind = kind;
  Steam_State().calls[call] = record;
}

// Takes the call's record when it is bound to a call of `kind`.
bool TakeCall(uint64_t call, ESteamCall kind) {
  auto& calls = Steam_State().calls;
  const auto it = calls.find(call);
  if (it == calls.end() || it->second.kind != kind) return false;
  calls.erase(it);
  return true;
}

}  // namespace

double SteamCloud_Share(const char* name) {
  ISteamBackend& b = Steam_Backend();
  if (!b.LoggedOn()) {
    DebugConsole.Output("File share failed: must be logged on\n");
    return 0;
  }
  if (!b.FileExists(name)) {
    DebugConsole.Output("File share failed: \"%s\" does not exist, must write first\n",
                        BaseUTF8_Shown(name != nullptr ? name : "").c_str());
    return 0;
  }
  DebugConsole.Output("Uploading %s to cloud...\n", BaseUTF8_Shown(name != nullptr ? name : "").c_str());
  BindCall(b.FileShare(name), ESteamCall::Share);
  return 1;
}

double SteamWorkshop_Publish(const char* file, const char* preview, const char* title, const char* description) {
  SSteamState& s = Steam_State();
  ISteamBackend& b = Steam_Backend();
  if (s.publishInProgress) {
    DebugConsole.Output("Workshop publish already in progress...\n");
    return 0;
  }
  for (const char* name : {file, preview}) {
    if (name == preview && *preview == '\0') continue;
    if (!b.FileExists(name)) {
      DebugConsole.Output("Write file \"%s\" to remote storage first\n",
                          BaseUTF8_Shown(name != nullptr ? name : "").c_str());
      return 0;
    }
  }
  if (!b.LoggedOn()) {
    DebugConsole.Output("Workshop publish error - user must be logged on\n");
    return 0;
  }
  DebugConsole.Output("workshop publish - uploading to cloud...\n");
  BindCall(b.FileShare(file), ESteamCall::PublishShare);
  s.publishOutstanding = 1;
  if (*preview != '\0') {
    BindCall(b.FileShare(preview), ESteamCall::PublishShare);
    s.publishOutstanding = 2;
  }
  s.publishInProgress = true;
  s.publishFailed = false;
  s.publishFile = file;
  s.publishPreview = preview;
  s.publishTitle = title;
  s.publishDescription = description;
  return 1;
}

void SteamServices_FileShared(uint64_t call, bool ioFailure, int32_t result) {
  if (TakeCall(call, ESteamCall::Share)) {
    if (ioFailure) {
      DebugConsole.Output("File share failed : IO Failure\n");
    } else if (result != 1) {
      DebugConsole.Output("File share failed with error: %d\n", result);
    } else {
      DebugConsole.Output("File share success\n");
    }
    return;
  }
  if (!TakeCall(call, ESteamCall::PublishShare)) return;
  SSteamState& s = Steam_State();
  if (ioFailure) {
    DebugConsole.Output("File share failed: IO Failure\n");
    s.publishFailed = true;
  } else if (result != 1) {
    DebugConsole.Output("File share failed with error: %d\n", result);
    s.publishFailed = true;
  } else {
    DebugConsole.Output("File share success\n");
  }
  if (--s.publishOutstanding > 0) return;
  if (s.publishFailed) {
    s.publishInProgress = false;
    return;
  }
  ISteamBackend& b = Steam_Backend();
  BindCall(b.PublishWorkshopFile(s.publishFile.c_str(), s.publishPreview.c_str(), b.AppId(), s.publishTitle.c_str(),
                                 s.publishDescription.c_str(), 0, 0),
           ESteamCall::Publish);
}

void SteamServices_WorkshopPublished(uint64_t call, bool ioFailure, int32_t result) {
  if (!TakeCall(call, ESteamCall::Publish)) return;
  if (ioFailure || result != 1) {
    DebugConsole.Output("Error publishing to workshop - error code %d\n", result);
  } else {
    DebugConsole.Output("workshop publish success\n");
  }
  Steam_State().publishInProgress = false;
}
