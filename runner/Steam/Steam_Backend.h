// The store client as the layer sees it. No client library exists on this platform, so the layer talks
// to an interface of ours: the none backend answers as a missing library does, tests drive a fake one.
// Asynchronous calls return a 64-bit call handle (0: the call was refused); their results come back
// only from inside RunCallbacks, through ISteamEvents, carrying that handle.
//
// A backend that reaches a real store must verify its receipts before reporting a purchase.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// One downloaded leaderboard row.
struct SSteamLeaderboardEntry {
  uint64_t user = 0;
  int32_t globalRank = 0;
  int32_t score = 0;
  int32_t detailCount = 0;
  uint64_t content = 0;
};

// One workshop item as the client describes it.
struct SSteamItemDetails {
  uint64_t publishedFileId = 0;
  int32_t result = 0;
  int32_t fileType = 0;
  uint32_t creatorAppId = 0, consumerAppId = 0;
  std::string title, description;
  uint64_t steamIdOwner = 0;
  uint32_t timeCreated = 0, timeUpdated = 0, timeAddedToUserList = 0;
  int32_t visibility = 0;
  bool banned = false, acceptedForUse = false, tagsTruncated = false;
  std::string tags;  // comma-separated, as the client gives them
  uint64_t file = 0, previewFile = 0;
  std::string fileName;
  int32_t fileSize = 0, previewFileSize = 0;
  std::string url;
  uint32_t votesUp = 0, votesDown = 0;
  float score = 0;
  uint32_t numChildren = 0;
};

// The settings of a workshop query before it is sent.
enum class ESteamQueryOption {
  CloudFileNameFilter,    // text
  MatchAnyTag,            // flag
  SearchText,             // text
  RankedByTrendDays,      // number
  RequiredTag,            // text
  ExcludedTag,            // text
  ReturnLongDescription,  // flag
  ReturnTotalOnly,        // flag
  AllowCachedResponse,    // number: the maximum age in seconds
};

// What the client delivers inside RunCallbacks.
class ISteamEvents {
 public:
  virtual ~ISteamEvents() = default;
  // Statistics callbacks; `gameId` is the 64-bit game id the result names.
  virtual void StatsReceived(uint64_t gameId, int32_t result) = 0;
  virtual void StatsStored(uint64_t gameId, int32_t result) = 0;
  virtual void AchievementStored(uint64_t gameId) = 0;
  // Call results.
  virtual void LeaderboardFound(uint64_t call, bool ioFailure, bool found, uint64_t board) = 0;
  virtual void ScoreUploaded(uint64_t call, bool ioFailure, bool success, uint64_t board, int32_t score,
                             bool changed) = 0;
  virtual void ScoresDownloaded(uint64_t call, bool ioFailure, uint64_t board, uint64_t entries, int32_t count) = 0;
  // Cloud file shares and workshop publishing; `result` is the client's result code (1: success).
  virtual void FileShared(uint64_t call, bool ioFailure, int32_t result) = 0;
  virtual void WorkshopPublished(uint64_t call, bool ioFailure, int32_t result) = 0;
  // Workshop item results; `result` is the client's result code (1: success).
  virtual void ItemCreated(uint64_t call, bool ioFailure, int32_t result, bool legalAgreementRequired,
                           uint64_t item) = 0;
  virtual void ItemUpdateSubmitted(uint64_t call, bool ioFailure, int32_t result, bool legalAgreementRequired) = 0;
  virtual void ItemSubscribed(uint64_t call, bool ioFailure, int32_t result, uint64_t item) = 0;
  virtual void ItemUnsubscribed(uint64_t call, bool ioFailure, int32_t result, uint64_t item) = 0;
  // The details carry the result.
  virtual void ItemDetailsReceived(uint64_t call, bool ioFailure, const SSteamItemDetails& details, bool cached) = 0;
  // The results are read with GetQueryResult until ReleaseQuery.
  virtual void QueryCompleted(uint64_t call, bool ioFailure, uint64_t query, int32_t result, uint32_t numResults,
                              uint32_t totalMatching, bool cached) = 0;
  virtual void ContentDownloaded(uint64_t call, bool ioFailure, int32_t result, uint64_t content,
                                 const std::string& fileName) = 0;
  // Workshop notices, for the application named.
  virtual void PublishedFileSubscribed(uint32_t appId, uint64_t item) = 0;
  virtual void PublishedFileUnsubscribed(uint32_t appId, uint64_t item) = 0;
  virtual void ItemInstalled(uint32_t appId, uint64_t item) = 0;
  // Overlay and screenshot notices.
  virtual void OverlayActivated(bool active) = 0;
  virtual void ScreenshotRequested() = 0;
};

class ISteamBackend {
 public:
  virtual ~ISteamBackend() = default;

  // Loading: false with the system's error code when the library cannot be loaded.
  virtual bool Load(int32_t* error) = 0;
  // The entry points that could not be resolved, each with its error code; empty when all were found.
  virtual std::vector<std::pair<std::string, int32_t>> MissingEntryPoints() = 0;
  virtual void Unload() = 0;
  virtual bool Init() = 0;
  virtual void Shutdown() = 0;
  virtual void SetWarningHook(void (*hook)(int32_t severity, const char* text)) = 0;
  virtual void RunCallbacks(ISteamEvents* events) = 0;

  // User, application, friends, overlay.
  virtual bool LoggedOn() = 0;
  virtual uint64_t SteamId() = 0;
  virtual uint32_t AppId() = 0;
  virtual bool OverlayEnabled() = 0;
  virtual std::string PersonaName() = 0;
  virtual std::string FriendPersonaName(uint64_t user) = 0;
  virtual void ActivateOverlay(const char* dialog) = 0;

  // Statistics and achievements; false when the client refused the call.
  virtual bool RequestCurrentStats() = 0;
  virtual bool SetAchievement(const char* name) = 0;
  virtual bool GetAchievement(const char* name, bool* achieved) = 0;
  virtual bool ClearAchievement(const char* name) = 0;
  virtual bool SetStatInt(const char* name, int32_t value) = 0;
  virtual bool SetStatFloat(const char* name, float value) = 0;
  virtual bool UpdateAvgRateStat(const char* name, float count, double length) = 0;
  virtual bool GetStatInt(const char* name, int32_t* value) = 0;
  virtual bool GetStatFloat(const char* name, float* value) = 0;
  virtual bool ResetAllStats(bool achievementsToo) = 0;
  virtual bool StoreStats() = 0;

  // Leaderboards.
  virtual uint64_t FindLeaderboard(const char* name) = 0;
  virtual uint64_t FindOrCreateLeaderboard(const char* name, int32_t sortMethod, int32_t displayType) = 0;
  virtual uint64_t UploadLeaderboardScore(uint64_t board, int32_t method, int32_t score, const int32_t* details,
                                          int32_t detailCount) = 0;
  virtual uint64_t DownloadLeaderboardEntries(uint64_t board, int32_t kind, int32_t start, int32_t end) = 0;
  virtual std::string LeaderboardName(uint64_t board) = 0;
  virtual bool GetDownloadedLeaderboardEntry(uint64_t entries, int32_t index, SSteamLeaderboardEntry* entry,
                                             int32_t* details, int32_t maxDetails) = 0;

  // Cloud files.
  virtual bool IsCloudEnabledForApp() = 0;
  virtual bool IsCloudEnabledForAccount() = 0;
  virtual bool FileExists(const char* name) = 0;
  virtual bool FilePersisted(const char* name) = 0;
  virtual bool GetQuota(int64_t* total, int64_t* available) = 0;
  virtual bool FileWrite(const char* name, const void* data, int32_t size) = 0;
  virtual std::optional<std::string> FileRead(const char* name) = 0;
  virtual bool FileDelete(const char* name) = 0;
  virtual int32_t FileSize(const char* name) = 0;
  virtual uint64_t FileShare(const char* name) = 0;
  virtual uint64_t PublishWorkshopFile(const char* file, const char* preview, uint32_t appId, const char* title,
                                       const char* description, int32_t visibility, int32_t fileType) = 0;

  // Workshop items. Calls answered later return a call handle (0: refused); the others answer at once.
  virtual uint64_t CreateItem(uint32_t consumerAppId, int32_t fileType) = 0;
  virtual uint64_t StartItemUpdate(uint32_t consumerAppId, uint64_t item) = 0;  // the update handle
  virtual bool SetItemTitle(uint64_t update, const char* title) = 0;
  virtual bool SetItemDescription(uint64_t update, const char* description) = 0;
  virtual bool SetItemVisibility(uint64_t update, int32_t visibility) = 0;
  virtual bool SetItemTags(uint64_t update, const std::vector<std::string>& tags) = 0;
  virtual bool SetItemContent(uint64_t update, const char* folder) = 0;
  virtual bool SetItemPreview(uint64_t update, const char* file) = 0;
  virtual uint64_t SubmitItemUpdate(uint64_t update, const char* changeNote) = 0;
  // The update state; the byte counts so far.
  virtual int32_t GetItemUpdateProgress(uint64_t update, uint64_t* processed, uint64_t* total) = 0;
  virtual uint64_t SubscribeItem(uint64_t item) = 0;
  virtual uint64_t UnsubscribeItem(uint64_t item) = 0;
  virtual uint32_t GetNumSubscribedItems() = 0;
  // Up to `max` ids into `items`; the number written.
  virtual uint32_t GetSubscribedItems(uint64_t* items, uint32_t max) = 0;
  // The folder (a file for a legacy item) as a terminated text of at most `folderSize` bytes.
  virtual bool GetItemInstallInfo(uint64_t item, uint64_t* sizeOnDisk, char* folder, uint32_t folderSize,
                                  bool* legacy) = 0;
  virtual bool GetItemUpdateInfo(uint64_t item, bool* needsUpdate, bool* downloading, uint64_t* downloaded,
                                 uint64_t* total) = 0;
  virtual uint64_t RequestItemDetails(uint64_t item, uint32_t maxAgeSeconds) = 0;
  virtual uint64_t DownloadToLocation(uint64_t content, const char* path, uint32_t priority) = 0;
  // Query handles (0: refused).
  virtual uint64_t CreateQueryUser(uint32_t accountId, int32_t listKind, int32_t matching, int32_t sortOrder,
                                   uint32_t creatorAppId, uint32_t consumerAppId, uint32_t page) = 0;
  virtual uint64_t CreateQueryAll(int32_t queryKind, int32_t matching, uint32_t creatorAppId, uint32_t consumerAppId,
                                  uint32_t page) = 0;
  // `text` for the text options, `number` for the others (flags 1 or 0).
  virtual bool SetQueryOption(uint64_t query, ESteamQueryOption option, const char* text, uint32_t number) = 0;
  virtual uint64_t SendQuery(uint64_t query) = 0;
  virtual bool GetQueryResult(uint64_t query, uint32_t index, SSteamItemDetails* details) = 0;
  virtual bool ReleaseQuery(uint64_t query) = 0;

  // Screenshots.
  virtual void HookScreenshots(bool hook) = 0;
  virtual uint32_t AddScreenshotToLibrary(const char* path, int32_t width, int32_t height) = 0;
};

// The backend of this platform: no client library exists, so loading fails as a missing library does.
ISteamBackend* Steam_NoneBackend();
