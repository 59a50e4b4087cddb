#include "runner/Steam/Steam_Backend.h"

namespace {

// The code a failed library load reports: "module not found".
constexpr int32_t kModuleNotFound = 126;

// No client library on this platform: loading fails and nothing else is ever reached.
class NoneBackend final : public ISteamBackend {
 public:
  bool Load(int32_t* error) override {
    *error = kModuleNotFound;
    return false;
  }
  std::vector<std::pair<std::string, int32_t>> MissingEntryPoints() override { return {}; }
  void Unload() override {}
  bool Init() override { return false; }
  void Shutdown() override {}
  void SetWarningHook(void (*)(int32_t, const char*)) override {}
  void RunCallbacks(ISteamEvents*) override {}
  bool LoggedOn() override { return false; }
  uint64_t SteamId() override { return 0; }
  uint32_t AppId() override { return 0; }
  bool OverlayEnabled() override { return false; }
  std::string PersonaName() override { return "Unknown"; }
  std::string FriendPersonaName(uint64_t) override { return ""; }
  void ActivateOverlay(const char*) override {}
  bool RequestCurrentStats() override { return false; }
  bool SetAchievement(const char*) override { return false; }
  bool GetAchievement(const char*, bool*) override { return false; }
  bool ClearAchievement(const char*) override { return false; }
  bool SetStatInt(const char*, int32_t) override { return false; }
  bool SetStatFloat(const char*, float) override { return false; }
  bool UpdateAvgRateStat(const char*, float, double) override { return false; }
  bool GetStatInt(const char*, int32_t*) override { return false; }
  bool GetStatFloat(const char*, float*) override { return false; }
  bool ResetAllStats(bool) override { return false; }
  bool StoreStats() override { return false; }
  uint64_t FindLeaderboard(const char*) override { return 0; }
  uint64_t FindOrCreateLeaderboard(const char*, int32_t, int32_t) override { return 0; }
  uint64_t UploadLeaderboardScore(uint64_t, int32_t, int32_t, const int32_t*, int32_t) override { return 0; }
  uint64_t DownloadLeaderboardEntries(uint64_t, int32_t, int32_t, int32_t) override { return 0; }
  std::string LeaderboardName(uint64_t) override { return ""; }
  bool GetDownloadedLeaderboardEntry(uint64_t, int32_t, SSteamLeaderboardEntry*, int32_t*, int32_t) override {
    return false;
  }
  bool IsCloudEnabledForApp() override { return false; }
  bool IsCloudEnabledForAccount() override { return false; }
  bool FileExists(const char*) override { return false; }
  bool FilePersisted(const char*) override { return false; }
  bool GetQuota(int64_t*, int64_t*) override { return false; }
  bool FileWrite(const char*, const void*, int32_t) override { return false; }
  std::optional<std::string> FileRead(const char*) override { return std::nullopt; }
  bool FileDelete(const char*) override { return false; }
  int32_t FileSize(const char*) override { return 0; }
  uint64_t FileShare(const char*) override { return 0; }
  uint64_t PublishWorkshopFile(const char*, const char*, uint32_t, const char*, const char*, int32_t,
                               int32_t) override {
    return 0;
  }
  uint64_t CreateItem(uint32_t, int32_t) override { return 0; }
  uint64_t StartItemUpdate(uint32_t, uint64_t) override { return 0; }
  bool SetItemTitle(uint64_t, const char*) override { return false; }
  bool SetItemDescription(uint64_t, const char*) override { return false; }
  bool SetItemVisibility(uint64_t, int32_t) override { return false; }
  bool SetItemTags(uint64_t, const std::vector<std::string>&) override { return false; }
  bool SetItemContent(uint64_t, const char*) override { return false; }
  bool SetItemPreview(uint64_t, const char*) override { return false; }
  uint64_t SubmitItemUpdate(uint64_t, const char*) override { return 0; }
  int32_t GetItemUpdateProgress(uint64_t, uint64_t* processed, uint64_t* total) override {
    *processed = *total = 0;
    return 0;
  }
  uint64_t SubscribeItem(uint64_t) override { return 0; }
  uint64_t UnsubscribeItem(uint64_t) override { return 0; }
  uint32_t GetNumSubscribedItems() override { return 0; }
  uint32_t GetSubscribedItems(uint64_t*, uint32_t) override { return 0; }
  bool GetItemInstallInfo(uint64_t, uint64_t*, char*, uint32_t, bool*) override { return false; }
  bool GetItemUpdateInfo(uint64_t, bool*, bool*, uint64_t*, uint64_t*) override { return false; }
  uint64_t RequestItemDetails(uint64_t, uint32_t) override { return 0; }
  uint64_t DownloadToLocation(uint64_t, const char*, uint32_t) override { return 0; }
  uint64_t CreateQueryUser(uint32_t, int32_t, int32_t, int32_t, uint32_t, uint32_t, uint32_t) override { return 0; }
  uint64_t CreateQueryAll(int32_t, int32_t, uint32_t, uint32_t, uint32_t) override { return 0; }
  bool SetQueryOption(uint64_t, ESteamQueryOption, const char*, uint32_t) override { return false; }
  uint64_t SendQuery(uint64_t) override { return 0; }
  bool GetQueryResult(uint64_t, uint32_t, SSteamItemDetails*) override { return false; }
  bool ReleaseQuery(uint64_t) override { return false; }
  void HookScreenshots(bool) override {}
  uint32_t AddScreenshotToLibrary(const char*, int32_t, int32_t) override { return 0; }
};

}  // namespace

ISteamBackend* Steam_NoneBackend() {
  static NoneBackend backend;  // stateless
  return &backend;
}
