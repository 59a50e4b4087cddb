#include "runner/Steam/Steam_Ugc.h"

#include <algorithm>
#include <cinttypes>
#include <vector>

#include "platform/FileSystem.h"
#include "runner/Base/Base_UTF8.h"
#include "runner/Code/Code_Value.h"
#include "runner/Core/Core_Console.h"
#include "runner/DS/DS_Native.h"
#include "runner/File/File_Folders.h"
#include "runner/File/File_Path.h"
#include "runner/File/File_Resolve.h"
#include "runner/Run/Run_Async.h"
#include "runner/Run/Run_State.h"
#include "runner/Steam/Steam_Layer.h"
#include "runner/Steam/Steam_State.h"
#include "runner/Steam/Steam_UserStats.h"

namespace {

constexpr const char* kUpdateStatus[] = {"Invalid",          "PreparingConfig",      "PreparingContent",
                                         "UploadingContent", "UploadingPreviewFile", "CommittingChanges"};

// Folder room as the client fills it: a whole path for start-up and installs, less for the script's query.
constexpr uint32_t kItemFolderRoom = 1024;
constexpr uint32_t kInstallInfoRoom = 512;

// Takes the request id, sends the call and remembers it under its handle. A refused call (handle 0)
// still gives the id: nothing will answer it.
template <typename Send>
double UgcStart(ESteamItemCall kind, Send send, std::string destination = {}) {
  const int32_t id = RunAsync_TakeRequestId();
  const uint64_t call = send();
  if (call != 0) Steam_State().itemCalls[call] = SSteamItemCall{kind, id, std::move(destination)};
  return id;
}

// The waiting call of this kind bound to the handle, taken out; none when the handle is unknown.
bool UgcTake(uint64_t call, ESteamItemCall kind, SSteamItemCall* out) {
  auto& calls = Steam_State().itemCalls;
  const auto it = calls.find(call);
  if (it == calls.end() || it->second.kind != kind) return false;
  *out = std::move(it->second);
  calls.erase(it);
  return true;
}

IAsyncMaps& Maps() { return *Run_State().async.maps; }

// The event map's first keys.
int32_t NewEvent(int32_t id, const char* type, int32_t result) {
  IAsyncMaps& maps = Maps();
  const int32_t map = maps.Create();
  maps.AddReal(map, "id", id);
  maps.AddText(map, "event_type", type);
  maps.AddReal(map, "result", result);
  return map;
}

void Post(int32_t map) { Async_PostMapEvent(map, ASYNC_SUBTYPE_STEAM); }

void AddDetails(int32_t map, const SSteamItemDetails& d) {
  IAsyncMaps& maps = Maps();
  maps.AddInt64(map, "published_file_id", static_cast<int64_t>(d.publishedFileId));
  maps.AddReal(map, "result", d.result);
  maps.AddReal(map, "file_type", d.fileType);
  maps.AddReal(map, "creator_app_id", d.creatorAppId);
  maps.AddReal(map, "consumer_app_id", d.consumerAppId);
  maps.AddText(map, "title", d.title.c_str());
  maps.AddText(map, "description", d.description.c_str());
  maps.AddInt64(map, "steam_id_owner", static_cast<int64_t>(d.steamIdOwner));
  maps.AddReal(map, "time_created", d.timeCreated);
  maps.AddReal(map, "time_updated", d.timeUpdated);
  maps.AddReal(map, "time_added_to_user_list", d.timeAddedToUserList);
  maps.AddReal(map, "visibility", d.visibility);
  maps.AddReal(map, "banned", d.banned ? 1 : 0);
  maps.AddReal(map, "accepted_for_use", d.acceptedForUse ? 1 : 0);
  maps.AddReal(map, "tags_truncated", d.tagsTruncated ? 1 : 0);
  maps.AddText(map, "tags", d.tags.c_str());
  maps.AddInt64(map, "handle_file", static_cast<int64_t>(d.file));
  maps.AddInt64(map, "handle_preview_file", static_cast<int64_t>(d.previewFile));
  maps.AddText(map, "filename", d.fileName.c_str());
  maps.AddReal(map, "file_size", d.fileSize);
  maps.AddReal(map, "preview_file_size", d.previewFileSize);
  maps.AddText(map, "url", d.url.c_str());
  maps.AddReal(map, "votes_up", d.votesUp);
  maps.AddReal(map, "votes_down", d.votesDown);
  maps.AddReal(map, "score", d.score);
  maps.AddReal(map, "num_children", d.numChildren);
  maps.AddReal(map, "account_id_owner", static_cast<uint32_t>(d.steamIdOwner));
}

// A script's name found in the save area, else in the bundle, as the kind wanted. Names that are
// absolute or climb with ".." are refused before any resolver sees them.
bool Locate(const char* name, platform::FileKind kind, std::string* path) {
  if (!File_NameStaysInside(name)) return false;
  if (File_ResolveSave(name, path, kFileShortPathLimit) && platform::FileSystem().Kind(path->c_str()) == kind) {
    return true;
  }
  return File_ResolveBundle(name, path, kFileShortPathLimit) && platform::FileSystem().Kind(path->c_str()) == kind;
}

}  // namespace

void SteamUgc_Init() {
  ISteamBackend& backend = Steam_Backend();
  const uint32_t count = backend.GetNumSubscribedItems();
  DebugConsole.Output("Found %d subscribed items\n", static_cast<int32_t>(count));
  std::vector<uint64_t> items(count);
  const uint32_t got = count > 0 ? backend.GetSubscribedItems(items.data(), count) : 0;
  for (uint32_t i = 0; i < got && i < count; ++i) SteamUgc_AllowItemFolder(items[i]);
}

void SteamUgc_Shutdown() { Steam_State().itemCalls.clear(); }

const char* SteamUgc_UpdateStatusName(int32_t status) {
  return status >= 0 && status < 6 ? kUpdateStatus[status] : "unknown";
}

void SteamUgc_AllowItemFolder(uint64_t item) {
  uint64_t size = 0;
  char folder[kItemFolderRoom] = {};
  bool legacy = false;
  if (!Steam_Backend().GetItemInstallInfo(item, &size, folder, sizeof folder, &legacy)) return;
  folder[sizeof folder - 1] = '\0';  // the client's text, whatever it wrote
  const std::string path = legacy ? File_FolderPart(File_TranslateSeparators(folder)) : std::string(folder);
  DebugConsole.Output("Workshop Item path: %s\n", BaseUTF8_Shown(path).c_str());
  // The list matches whole components, so this folder admits nothing beside it ("/a/b" not "/a/bc").
  const std::string full = File_FullPath(path.c_str());
  if (!full.empty() && !File_IsAllowed(FileAccessList::Read, full)) {
    File_Allow(FileAccessList::Read, full.c_str(), true);
  }
}

double SteamUgc_CreateItem(uint32_t consumerAppId, int32_t fileType) {
  return UgcStart(ESteamItemCall::Create, [&] { return Steam_Backend().CreateItem(consumerAppId, fileType); });
}

double SteamUgc_SubmitItemUpdate(uint64_t update, const char* changeNote) {
  return UgcStart(ESteamItemCall::Submit, [&] { return Steam_Backend().SubmitItemUpdate(update, changeNote); });
}

double SteamUgc_SubscribeItem(uint64_t item) {
  return UgcStart(ESteamItemCall::Subscribe, [&] { return Steam_Backend().SubscribeItem(item); });
}

double SteamUgc_UnsubscribeItem(uint64_t item) {
  return UgcStart(ESteamItemCall::Unsubscribe, [&] { return Steam_Backend().UnsubscribeItem(item); });
}

double SteamUgc_RequestItemDetails(uint64_t item, uint32_t maxAgeSeconds) {
  return UgcStart(ESteamItemCall::Details, [&] { return Steam_Backend().RequestItemDetails(item, maxAgeSeconds); });
}

double SteamUgc_SendQuery(uint64_t query) {
  return UgcStart(ESteamItemCall::Query, [&] { return Steam_Backend().SendQuery(query); });
}

double SteamUgc_Download(uint64_t content, const char* destination) {
  std::string path;
  if (!File_NameStaysInside(destination)) {
    DebugConsole.Output("Error! not allowing save with filename '%s'\n",
                        BaseUTF8_Shown(destination != nullptr ? destination : "").c_str());
    return -1;
  }
  if (!File_ResolveSave(destination, &path, kFileShortPathLimit)) return -1;
  return UgcStart(
      ESteamItemCall::Download, [&] { return Steam_Backend().DownloadToLocation(content, path.c_str(), 0); },
      destination);
}

uint64_t SteamUgc_StartItemUpdate(uint32_t consumerAppId, uint64_t item) {
  return Steam_Backend().StartItemUpdate(consumerAppId, item);
}

uint64_t SteamUgc_CreateQueryUser(int32_t listKind, int32_t matching, int32_t sortOrder, uint32_t page) {
  return SteamUgc_CreateQueryUserEx(listKind, matching, sortOrder, page, Steam_GetUserAccountID(), 0, Steam_GetAppID());
}

uint64_t SteamUgc_CreateQueryUserEx(int32_t listKind, int32_t matching, int32_t sortOrder, uint32_t page,
                                    uint32_t accountId, uint32_t creatorAppId, uint32_t consumerAppId) {
  return Steam_Backend().CreateQueryUser(accountId, listKind, matching, sortOrder, creatorAppId, consumerAppId, page);
}

uint64_t SteamUgc_CreateQueryAll(int32_t queryKind, int32_t matching, uint32_t page) {
  return SteamUgc_CreateQueryAllEx(queryKind, matching, page, 0, Steam_GetAppID());
}

uint64_t SteamUgc_CreateQueryAllEx(int32_t queryKind, int32_t matching, uint32_t page, uint32_t creatorAppId,
                                   uint32_t consumerAppId) {
  return Steam_Backend().CreateQueryAll(queryKind, matching, creatorAppId, consumerAppId, page);
}

double SteamUgc_SetItemTitle(uint64_t update, const char* title) {
  return Steam_Backend().SetItemTitle(update, title) ? 1 : 0;
}

double SteamUgc_SetItemDescription(uint64_t update, const char* description) {
  return Steam_Backend().SetItemDescription(update, description) ? 1 : 0;
}

double SteamUgc_SetItemVisibility(uint64_t update, int32_t visibility) {
  return Steam_Backend().SetItemVisibility(update, visibility) ? 1 : 0;
}

double SteamUgc_SetItemTags(uint64_t update, const SValue* tags) {
  std::vector<std::string> texts;
  if (CodeValue_Kind(tags) == VALUE_ARRAY && tags->arr != nullptr && tags->arr->rowCount > 0) {
    const SValueArrayRow& row = tags->arr->rows[0];
    for (int32_t i = 0; i < row.length; ++i) {
      const SValue& item = row.items[i];
      if (CodeValue_Kind(&item) == VALUE_STRING) texts.emplace_back(item.str != nullptr ? item.str : "");
    }
  }
  if (texts.empty()) return 0;
  return Steam_Backend().SetItemTags(update, texts) ? 1 : 0;
}

double SteamUgc_SetItemContent(uint64_t update, const char* folder) {
  std::string path;
  if (!Locate(folder, platform::FileKind::Folder, &path)) {
    DebugConsole.Output("ERROR:failed to find content directory %s\n",
                        BaseUTF8_Shown(folder != nullptr ? folder : "").c_str());
    return 0;
  }
  DebugConsole.Output("Found content directory: %s\n", BaseUTF8_Shown(path).c_str());
  const bool ok = Steam_Backend().SetItemContent(update, path.c_str());
  DebugConsole.Output("SetItemContent result=%d\n", ok ? 1 : 0);
  return ok ? 1 : 0;
}

double SteamUgc_SetItemPreview(uint64_t update, const char* file) {
  std::string path;
  if (!Locate(file, platform::FileKind::File, &path)) {
    DebugConsole.Output("ERROR:failed to find preview file %s\n", BaseUTF8_Shown(file != nullptr ? file : "").c_str());
    return 0;
  }
  DebugConsole.Output("found preview file: %s\n", BaseUTF8_Shown(path).c_str());
  const bool ok = Steam_Backend().SetItemPreview(update, path.c_str());
  DebugConsole.Output("SetItemPreview result=%d\n", ok ? 1 : 0);
  return ok ? 1 : 0;
}

double SteamUgc_SetQueryOption(uint64_t query, ESteamQueryOption option, const char* text, uint32_t number) {
  return Steam_Backend().SetQueryOption(query, option, text, number) ? 1 : 0;
}

double SteamUgc_GetItemUpdateProgress(uint64_t update, int32_t map) {
  uint64_t processed = 0, total = 0;
  const int32_t status = Steam_Backend().GetItemUpdateProgress(update, &processed, &total);
  if (map >= 0) {
    DsMap_Clear(map);
    DsMap_AddReal(map, "status_code", status);
    DsMap_AddString(map, "status_string", SteamUgc_UpdateStatusName(status));
    DsMap_AddReal(map, "bytes_processed", static_cast<double>(processed));
    DsMap_AddReal(map, "bytes_total", static_cast<double>(total));
  }
  return 1;
}

double SteamUgc_GetItemInstallInfo(uint64_t item, int32_t map) {
  uint64_t size = 0;
  char folder[kInstallInfoRoom] = {};
  bool legacy = false;
  const bool ok = Steam_Backend().GetItemInstallInfo(item, &size, folder, sizeof folder, &legacy);
  folder[sizeof folder - 1] = '\0';
  if (map >= 0) {
    DsMap_Clear(map);
    if (ok) {
      DsMap_AddReal(map, "size_on_disk", static_cast<double>(size));
      DsMap_AddReal(map, "legacy_item", legacy ? 1 : 0);
      DsMap_AddString(map, "folder", folder);
    }
  }
  return ok ? 1 : 0;
}

double SteamUgc_GetItemUpdateInfo(uint64_t item, int32_t map) {
  bool needsUpdate = false, downloading = false;
  uint64_t downloaded = 0, total = 0;
  const bool ok = Steam_Backend().GetItemUpdateInfo(item, &needsUpdate, &downloading, &downloaded, &total);
  if (map >= 0) {
    DsMap_Clear(map);
    if (ok) {
      DsMap_AddReal(map, "needs_update", needsUpdate ? 1 : 0);
      DsMap_AddReal(map, "is_downloading", downloading ? 1 : 0);
      DsMap_AddReal(map, "bytes_downloaded", static_cast<double>(downloaded));
      DsMap_AddReal(map, "bytes_total", static_cast<double>(total));
    }
  }
  return ok ? 1 : 0;
}

double SteamUgc_NumSubscribedItems() { return Steam_Backend().GetNumSubscribedItems(); }

double SteamUgc_GetSubscribedItems(int32_t list) {
  const uint32_t count = Steam_Backend().GetNumSubscribedItems();
  if (list < 0) return 0;
  DsList_Clear(list);
  if (count == 0) return 0;
  std::vector<uint64_t> items(count);
  // The client cannot report more than it was given room for.
  const uint32_t got = std::min(Steam_Backend().GetSubscribedItems(items.data(), count), count);
  for (uint32_t i = 0; i < got; ++i) DsList_AddInt64(list, static_cast<int64_t>(items[i]));
  return got;
}

void SteamUgc_ItemCreated(uint64_t call, bool ioFailure, int32_t result, bool legalAgreementRequired, uint64_t item) {
  SSteamItemCall c;
  if (!UgcTake(call, ESteamItemCall::Create, &c)) return;
  const int32_t map = NewEvent(c.requestId, "ugc_create_item", ioFailure ? 0 : result);
  Maps().AddReal(map, "legal_agreement_required", legalAgreementRequired ? 1 : 0);
  Maps().AddInt64(map, "published_file_id", static_cast<int64_t>(item));
  Post(map);
}

void SteamUgc_ItemUpdateSubmitted(uint64_t call, bool ioFailure, int32_t result, bool legalAgreementRequired) {
  SSteamItemCall c;
  if (!UgcTake(call, ESteamItemCall::Submit, &c)) return;
  const int32_t map = NewEvent(c.requestId, "ugc_update_item", ioFailure ? 0 : result);
  Maps().AddReal(map, "legal_agreement_required", legalAgreementRequired ? 1 : 0);
  Post(map);
}

void SteamUgc_ItemSubscription(uint64_t call, bool ioFailure, int32_t result, uint64_t item) {
  auto& calls = Steam_State().itemCalls;
  const auto it = calls.find(call);
  if (it == calls.end()) return;
  const ESteamItemCall kind = it->second.kind;
  if (kind != ESteamItemCall::Subscribe && kind != ESteamItemCall::Unsubscribe) return;
  const int32_t id = it->second.requestId;
  calls.erase(it);
  const char* type = kind == ESteamItemCall::Subscribe ? "ugc_subscribe_item" : "ugc_unsubscribe_item";
  const int32_t map = NewEvent(id, type, ioFailure ? 0 : result);
  Maps().AddInt64(map, "published_file_id", static_cast<int64_t>(item));
  Post(map);
}

void SteamUgc_ItemDetailsReceived(uint64_t call, bool ioFailure, const SSteamItemDetails& details, bool cached) {
  SSteamItemCall c;
  if (!UgcTake(call, ESteamItemCall::Details, &c)) return;
  const int32_t result = ioFailure ? 0 : details.result;
  const int32_t map = NewEvent(c.requestId, "ugc_item_details", result);
  Maps().AddReal(map, "cached_data", cached ? 1 : 0);
  if (result == 1) AddDetails(map, details);  // "result" is already there and keeps its value
  Post(map);
}

void SteamUgc_QueryCompleted(uint64_t call, bool ioFailure, uint64_t query, int32_t result, uint32_t numResults,
                             uint32_t totalMatching, bool cached) {
  SSteamItemCall c;
  if (!UgcTake(call, ESteamItemCall::Query, &c)) return;
  if (ioFailure) result = 0;
  IAsyncMaps& maps = Maps();
  const int32_t map = NewEvent(c.requestId, "ugc_query", result);
  maps.AddReal(map, "num_results", numResults);
  maps.AddReal(map, "total_matching", totalMatching);
  maps.AddInt64(map, "ugc_query_handle", static_cast<int64_t>(query));
  maps.AddReal(map, "cached_data", cached ? 1 : 0);
  if (result == 1 && numResults > 0) {
    std::vector<int32_t> results;
    for (uint32_t i = 0; i < numResults; ++i) {
      SSteamItemDetails details;
      if (!Steam_Backend().GetQueryResult(query, i, &details)) continue;
      const int32_t item = maps.Create();
      AddDetails(item, details);
      results.push_back(item);
    }
    maps.AddMapList(map, "results_list", results.data(), static_cast<int32_t>(results.size()));
  }
  Steam_Backend().ReleaseQuery(query);
  Post(map);
}

void SteamUgc_ContentDownloaded(uint64_t call, bool ioFailure, int32_t result, uint64_t content,
                                const std::string& fileName) {
  SSteamItemCall c;
  if (!UgcTake(call, ESteamItemCall::Download, &c)) return;
  const int32_t map = NewEvent(c.requestId, "ugc_download", ioFailure ? 0 : result);
  Maps().AddText(map, "original_filename", fileName.c_str());
  Maps().AddText(map, "dest_filename", c.destination.c_str());
  Maps().AddInt64(map, "ugc_handle", static_cast<int64_t>(content));
  Post(map);
}

void SteamUgc_PublishedFileSubscribed(uint32_t appId, uint64_t item, bool subscribed) {
  if (appId != Steam_GetAppID()) return;
  DebugConsole.Output(subscribed ? "Steam UGC - an item was subscribed (%" PRIu64 ")\n"
                                 : "Steam UGC - an item was unsubscribed (%" PRIu64 ")\n",
                      item);
}

void SteamUgc_ItemInstalled(uint32_t appId, uint64_t item) {
  if (appId != Steam_GetAppID()) return;
  DebugConsole.Output("SteamUGC - an item was installed (%x)\n", static_cast<uint32_t>(item));
  SteamUgc_AllowItemFolder(item);
  IAsyncMaps& maps = Maps();
  const int32_t map = maps.Create();
  maps.AddText(map, "event_type", "ugc_item_installed");
  maps.AddInt64(map, "published_file_id", static_cast<int64_t>(item));
  Post(map);
}
