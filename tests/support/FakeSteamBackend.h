// A store client for tests: scripted state and answers, each call recorded as one line of text. Every
// asynchronous call is answered at the next RunCallbacks from the state scripted by then.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runner/Steam/Steam_Backend.h"

namespace test {

class FakeSteamBackend final : public ISteamBackend {
 public:
  struct Board {
    uint64_t handle = 0;
    // Downloads answer with these rows; details per row (its detail count is the vector's size).
    std::vector<SSteamLeaderboardEntry> rows;
    std::vector<std::vector<int32_t>> details;
    int32_t reportedCount = -1;  // -1: the number of rows
  };

  // Scripted state.
  bool loads = true;
  int32_t loadError = 126;
  std::vector<std::pair<std::string, int32_t>> missing;
  bool initOk = true;
  bool loggedOn = true;
  uint64_t steamId = 0x0110000100000042ull;
  uint32_t appId = 480;
  bool overlayEnabled = true;
  std::string persona = "Player";
  std::map<uint64_t, std::string> friendNames;
  std::map<std::string, Board> boards;  // a name absent here is not found
  int32_t lookupIoFailures = 0;         // lookups answered with an input/output failure before a real answer
  bool storeOk = true;
  std::map<std::string, int32_t> intStats;
  std::map<std::string, float> floatStats;
  std::map<std::string, bool> achievements;
  std::map<std::string, std::string> cloud;

  // What was called, in order.
  std::vector<std::string> calls;
  std::vector<std::vector<int32_t>> uploadedDetails;
  void (*warningHook)(int32_t, const char*) = nullptr;

  // Results delivered by the next RunCallbacks.
  std::vector<std::function<void(ISteamEvents*)>> pending;

  std::vector<std::string> CallsStartingWith(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& c : calls) {
      if (c.rfind(prefix, 0) == 0) out.push_back(c);
    }
    return out;
  }

  bool Load(int32_t* error) override {
    calls.push_back("Load");
    *error = loadError;
    return loads;
  }
  std::vector<std::pair<std::string, int32_t>> MissingEntryPoints() override { return missing; }
  void Unload() override { calls.push_back("Unload"); }
  bool Init() override {
    calls.push_back("Init");
    return initOk;
  }
  void Shutdown() override { calls.push_back("Shutdown"); }
  void SetWarningHook(void (*hook)(int32_t, const char*)) override { warningHook = hook; }
  void RunCallbacks(ISteamEvents* events) override {
    std::vector<std::function<void(ISteamEvents*)>> now;
    now.swap(pending);
    for (auto& deliver : now) deliver(events);
  }

  bool LoggedOn() override { return loggedOn; }
  uint64_t SteamId() override { return steamId; }
  uint32_t AppId() override { return appId; }
  bool OverlayEnabled() override { return overlayEnabled; }
  std::string PersonaName() override { return persona; }
  std::string FriendPersonaName(uint64_t user) override {
    const auto it = friendNames.find(user);
    return it != friendNames.end() ? it->second : "user" + std::to_string(user);
  }
  void ActivateOverlay(const char* dialog) override { calls.push_back(std::string("ActivateOverlay ") + dialog); }

  bool RequestCurrentStats() override {
    calls.push_back("RequestCurrentStats");
    return true;
  }
  bool SetAchievement(const char* name) override { return achievements[name] = true; }
  bool GetAchievement(const char* name, bool* achieved) override {
    const auto it = achievements.find(name);
    if (it == achievements.end()) return false;
    *achieved = it->second;
    return true;
  }
  bool ClearAchievement(const char* name) override {
    achievements[name] = false;
    return true;
  }
  bool SetStatInt(const char* name, int32_t value) override {
    intStats[name] = value;
    return true;
  }
  bool SetStatFloat(const char* name, float value) override {
    floatStats[name] = value;
    return true;
  }
  bool UpdateAvgRateStat(const char* name, float count, double length) override {
    floatStats[name] = static_cast<float>(count / length);
    return true;
  }
  bool GetStatInt(const char* name, int32_t* value) override {
    const auto it = intStats.find(name);
    if (it == intStats.end()) return false;
    *value = it->second;
    return true;
  }
  bool GetStatFloat(const char* name, float* value) override {
    const auto it = floatStats.find(name);
    if (it == floatStats.end()) return false;
    *value = it->second;
    return true;
  }
  bool ResetAllStats(bool achievementsToo) override {
    calls.push_back(achievementsToo ? "ResetAllStats 1" : "ResetAllStats 0");
    return true;
  }
  bool StoreStats() override {
    calls.push_back("StoreStats");
    return storeOk;
  }

  uint64_t FindLeaderboard(const char* name) override {
    calls.push_back(std::string("FindLeaderboard ") + name);
    return AnswerLookup(name);
  }
  uint64_t FindOrCreateLeaderboard(const char* name, int32_t sort, int32_t display) override {
    calls.push_back(std::string("FindOrCreateLeaderboard ") + name + " " + std::to_string(sort) + " " +
                    std::to_string(display));
    return AnswerLookup(name);
  }
  uint64_t UploadLeaderboardScore(uint64_t board, int32_t method, int32_t score, const int32_t* details,
                                  int32_t count) override {
    calls.push_back("Upload " + std::to_string(board) + " " + std::to_string(method) + " " + std::to_string(score) +
                    " " + std::to_string(count));
    uploadedDetails.emplace_back(details, details + count);
    const uint64_t call = ++m_nextCall;
    pending.push_back([=](ISteamEvents* e) { e->ScoreUploaded(call, false, true, board, score, true); });
    return call;
  }
  uint64_t DownloadLeaderboardEntries(uint64_t board, int32_t kind, int32_t start, int32_t end) override {
    calls.push_back("Download " + std::to_string(board) + " " + std::to_string(kind) + " " + std::to_string(start) +
                    " " + std::to_string(end));
    const uint64_t call = ++m_nextCall;
    const Board* b = ByHandle(board);
    const int32_t count = b == nullptr            ? 0
                          : b->reportedCount >= 0 ? b->reportedCount
                                                  : static_cast<int32_t>(b->rows.size());
    pending.push_back([=](ISteamEvents* e) { e->ScoresDownloaded(call, false, board, board, count); });
    return call;
  }
  std::string LeaderboardName(uint64_t board) override {
    for (const auto& [name, b] : boards) {
      if (b.handle == board) return name;
    }
    return "";
  }
  bool GetDownloadedLeaderboardEntry(uint64_t entries, int32_t index, SSteamLeaderboardEntry* entry, int32_t* details,
                                     int32_t maxDetails) override {
    const Board* b = ByHandle(entries);
    if (b == nullptr || index < 0 || static_cast<size_t>(index) >= b->rows.size()) return false;
    *entry = b->rows[static_cast<size_t>(index)];
    if (static_cast<size_t>(index) < b->details.size()) {
      const auto& words = b->details[static_cast<size_t>(index)];
      entry->detailCount = static_cast<int32_t>(words.size());
      for (size_t i = 0; i < words.size() && static_cast<int32_t>(i) < maxDetails; ++i) details[i] = words[i];
    }
    return true;
  }

  bool IsCloudEnabledForApp() override { return true; }
  bool IsCloudEnabledForAccount() override { return false; }
  bool FileExists(const char* name) override { return cloud.count(name) != 0; }
  bool FilePersisted(const char* name) override { return cloud.count(name) != 0; }
  bool GetQuota(int64_t* total, int64_t* available) override {
    *total = 1000;
    *available = 900;
    return true;
  }
  bool FileWrite(const char* name, const void* data, int32_t size) override {
    cloud[name] = std::string(static_cast<const char*>(data), static_cast<size_t>(size));
    return true;
  }
  std::optional<std::string> FileRead(const char* name) override {
    const auto it = cloud.find(name);
    if (it == cloud.end()) return std::nullopt;
    return it->second;
  }
  bool FileDelete(const char* name) override { return cloud.erase(name) != 0; }
  int32_t FileSize(const char* name) override {
    const auto it = cloud.find(name);
    return it != cloud.end() ? static_cast<int32_t>(it->second.size()) : 0;
  }
  // Share results by file name (1 when absent); the publish result.
  std::map<std::string, int32_t> shareResults;
  int32_t publishResult = 1;
  uint64_t FileShare(const char* name) override {
    calls.push_back(std::string("FileShare ") + name);
    const uint64_t call = ++m_nextCall;
    const auto it = shareResults.find(name);
    const int32_t result = it != shareResults.end() ? it->second : 1;
    pending.push_back([=](ISteamEvents* e) { e->FileShared(call, false, result); });
    return call;
  }
  uint64_t PublishWorkshopFile(const char* file, const char* preview, uint32_t app, const char* title,
                               const char* description, int32_t visibility, int32_t fileType) override {
    calls.push_back(std::string("Publish ") + file + " [" + preview + "] " + std::to_string(app) + " " + title + " " +
                    description + " " + std::to_string(visibility) + " " + std::to_string(fileType));
    const uint64_t call = ++m_nextCall;
    const int32_t result = publishResult;
    pending.push_back([=](ISteamEvents* e) { e->WorkshopPublished(call, false, result); });
    return call;
  }
  // Workshop items. Each asynchronous call is answered from what is scripted by the time it is made.
  struct ItemAnswer {
    bool ioFailure = false;
    int32_t result = 1;
    bool legalAgreementRequired = false;
  };
  ItemAnswer itemAnswer;  // create, submit, subscribe, unsubscribe, download
  uint64_t createdItem = 0x0100000000000123ull;
  uint64_t nextUpdateHandle = 0x0200000000000001ull;
  int32_t updateStatus = 3;
  uint64_t updateProcessed = 40, updateTotal = 100;
  std::vector<uint64_t> subscribed;
  int32_t subscribedOverReport = 0;  // GetSubscribedItems claims this many more than it wrote
  struct Install {
    uint64_t size = 0;
    std::string folder;
    bool legacy = false;
  };
  std::map<uint64_t, Install> installed;          // an item absent here has no install information
  std::map<uint64_t, SSteamItemDetails> details;  // RequestItemDetails answers; absent: result 9
  bool detailsCached = false;
  // Queries: the items every sent query returns, indices whose read fails, the totals reported.
  std::vector<SSteamItemDetails> queryResults;
  std::vector<uint32_t> failingQueryIndices;
  int32_t queryResult = 1;
  uint32_t queryTotal = 0;
  std::string downloadedName = "item.bin";
  std::vector<uint64_t> releasedQueries;
  std::vector<std::string> tagsSet;

  uint64_t CreateItem(uint32_t app, int32_t fileType) override {
    calls.push_back("CreateItem " + std::to_string(app) + " " + std::to_string(fileType));
    const uint64_t call = ++m_nextCall;
    const ItemAnswer a = itemAnswer;
    const uint64_t item = createdItem;
    pending.push_back(
        [=](ISteamEvents* e) { e->ItemCreated(call, a.ioFailure, a.result, a.legalAgreementRequired, item); });
    return call;
  }
  uint64_t StartItemUpdate(uint32_t app, uint64_t item) override {
    calls.push_back("StartItemUpdate " + std::to_string(app) + " " + std::to_string(item));
    return nextUpdateHandle;
  }
  bool SetItemTitle(uint64_t update, const char* title) override {
    calls.push_back("SetItemTitle " + std::to_string(update) + " " + title);
    return update == nextUpdateHandle;
  }
  bool SetItemDescription(uint64_t update, const char* text) override {
    calls.push_back("SetItemDescription " + std::to_string(update) + " " + text);
    return update == nextUpdateHandle;
  }
  bool SetItemVisibility(uint64_t update, int32_t visibility) override {
    calls.push_back("SetItemVisibility " + std::to_string(update) + " " + std::to_string(visibility));
    return update == nextUpdateHandle;
  }
  bool SetItemTags(uint64_t update, const std::vector<std::string>& tags) override {
    calls.push_back("SetItemTags " + std::to_string(update));
    tagsSet = tags;
    return update == nextUpdateHandle;
  }
  bool SetItemContent(uint64_t update, const char* folder) override {
    calls.push_back(std::string("SetItemContent ") + folder);
    return update == nextUpdateHandle;
  }
  bool SetItemPreview(uint64_t update, const char* file) override {
    calls.push_back(std::string("SetItemPreview ") + file);
    return update == nextUpdateHandle;
  }
  uint64_t SubmitItemUpdate(uint64_t update, const char* note) override {
    calls.push_back("SubmitItemUpdate " + std::to_string(update) + " " + note);
    const uint64_t call = ++m_nextCall;
    const ItemAnswer a = itemAnswer;
    pending.push_back(
        [=](ISteamEvents* e) { e->ItemUpdateSubmitted(call, a.ioFailure, a.result, a.legalAgreementRequired); });
    return call;
  }
  int32_t GetItemUpdateProgress(uint64_t, uint64_t* processed, uint64_t* total) override {
    *processed = updateProcessed;
    *total = updateTotal;
    return updateStatus;
  }
  uint64_t SubscribeItem(uint64_t item) override { return Subscription(item, true); }
  uint64_t UnsubscribeItem(uint64_t item) override { return Subscription(item, false); }
  uint32_t GetNumSubscribedItems() override { return static_cast<uint32_t>(subscribed.size()); }
  uint32_t GetSubscribedItems(uint64_t* items, uint32_t max) override {
    uint32_t n = 0;
    for (; n < max && n < subscribed.size(); ++n) items[n] = subscribed[n];
    return n + static_cast<uint32_t>(subscribedOverReport);
  }
  bool GetItemInstallInfo(uint64_t item, uint64_t* size, char* folder, uint32_t room, bool* legacy) override {
    const auto it = installed.find(item);
    if (it == installed.end()) return false;
    *size = it->second.size;
    *legacy = it->second.legacy;
    // As a C client would: the bytes that fit, and a terminator only when there is room for one.
    const size_t n = std::min<size_t>(it->second.folder.size(), room);
    std::memcpy(folder, it->second.folder.data(), n);
    if (n < room) folder[n] = '\0';
    return true;
  }
  bool GetItemUpdateInfo(uint64_t item, bool* needsUpdate, bool* downloading, uint64_t* downloaded,
                         uint64_t* total) override {
    if (installed.count(item) == 0) return false;
    *needsUpdate = true;
    *downloading = false;
    *downloaded = 5;
    *total = uint64_t{1} << 40;
    return true;
  }
  uint64_t RequestItemDetails(uint64_t item, uint32_t maxAge) override {
    calls.push_back("RequestItemDetails " + std::to_string(item) + " " + std::to_string(maxAge));
    const uint64_t call = ++m_nextCall;
    SSteamItemDetails d;
    d.publishedFileId = item;
    d.result = 9;
    if (const auto it = details.find(item); it != details.end()) d = it->second;
    const bool cached = detailsCached, io = itemAnswer.ioFailure;
    pending.push_back([=](ISteamEvents* e) { e->ItemDetailsReceived(call, io, d, cached); });
    return call;
  }
  uint64_t DownloadToLocation(uint64_t content, const char* path, uint32_t priority) override {
    calls.push_back("Download " + std::to_string(content) + " " + path + " " + std::to_string(priority));
    const uint64_t call = ++m_nextCall;
    const ItemAnswer a = itemAnswer;
    const std::string name = downloadedName;
    pending.push_back([=](ISteamEvents* e) { e->ContentDownloaded(call, a.ioFailure, a.result, content, name); });
    return call;
  }
  uint64_t CreateQueryUser(uint32_t account, int32_t list, int32_t matching, int32_t sort, uint32_t creator,
                           uint32_t consumer, uint32_t page) override {
    calls.push_back("CreateQueryUser " + std::to_string(account) + " " + std::to_string(list) + " " +
                    std::to_string(matching) + " " + std::to_string(sort) + " " + std::to_string(creator) + " " +
                    std::to_string(consumer) + " " + std::to_string(page));
    return ++m_nextQuery;
  }
  uint64_t CreateQueryAll(int32_t kind, int32_t matching, uint32_t creator, uint32_t consumer, uint32_t page) override {
    calls.push_back("CreateQueryAll " + std::to_string(kind) + " " + std::to_string(matching) + " " +
                    std::to_string(creator) + " " + std::to_string(consumer) + " " + std::to_string(page));
    return ++m_nextQuery;
  }
  bool SetQueryOption(uint64_t query, ESteamQueryOption option, const char* text, uint32_t number) override {
    calls.push_back("QueryOption " + std::to_string(query) + " " + std::to_string(static_cast<int>(option)) + " '" +
                    text + "' " + std::to_string(number));
    return query <= m_nextQuery && query > kFirstQuery;
  }
  uint64_t SendQuery(uint64_t query) override {
    calls.push_back("SendQuery " + std::to_string(query));
    const uint64_t call = ++m_nextCall;
    const int32_t result = queryResult;
    const uint32_t count = static_cast<uint32_t>(queryResults.size());
    const uint32_t total = queryTotal;
    const bool io = itemAnswer.ioFailure;
    pending.push_back([=](ISteamEvents* e) { e->QueryCompleted(call, io, query, result, count, total, false); });
    return call;
  }
  bool GetQueryResult(uint64_t, uint32_t index, SSteamItemDetails* out) override {
    for (const uint32_t failing : failingQueryIndices) {
      if (failing == index) return false;
    }
    if (index >= queryResults.size()) return false;
    *out = queryResults[index];
    return true;
  }
  bool ReleaseQuery(uint64_t query) override {
    releasedQueries.push_back(query);
    return true;
  }

  void HookScreenshots(bool hook) override { calls.push_back(hook ? "HookScreenshots 1" : "HookScreenshots 0"); }
  uint32_t AddScreenshotToLibrary(const char* path, int32_t width, int32_t height) override {
    calls.push_back(std::string("AddScreenshot ") + path + " " + std::to_string(width) + " " + std::to_string(height));
    return 7;
  }

 private:
  uint64_t AnswerLookup(const std::string& name) {
    const uint64_t call = ++m_nextCall;
    const bool io = lookupIoFailures > 0;
    if (io) --lookupIoFailures;
    pending.push_back([this, call, name, io](ISteamEvents* e) {
      const auto it = boards.find(name);
      e->LeaderboardFound(call, io, !io && it != boards.end(), it != boards.end() ? it->second.handle : 0);
    });
    return call;
  }
  uint64_t Subscription(uint64_t item, bool subscribe) {
    calls.push_back((subscribe ? "SubscribeItem " : "UnsubscribeItem ") + std::to_string(item));
    const uint64_t call = ++m_nextCall;
    const ItemAnswer a = itemAnswer;
    pending.push_back([=](ISteamEvents* e) {
      if (subscribe) {
        e->ItemSubscribed(call, a.ioFailure, a.result, item);
      } else {
        e->ItemUnsubscribed(call, a.ioFailure, a.result, item);
      }
    });
    return call;
  }
  static constexpr uint64_t kFirstQuery = 0x0300000000000000ull;
  uint64_t m_nextQuery = kFirstQuery;
  const Board* ByHandle(uint64_t handle) const {
    for (const auto& [name, b] : boards) {
      if (b.handle == handle) return &b;
    }
    return nullptr;
  }
  uint64_t m_nextCall = 1000;
};

}  // namespace test
