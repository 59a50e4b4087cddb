// Workshop items: creating and updating items, subscriptions, install and update information,
// downloads and queries. Calls answered later return a request id at once; their result arrives in
// the per-step pump and is posted as an asynchronous map event (subtype 69) carrying that id. Update,
// item, query and content handles are 64-bit values throughout.
#pragma once

#include <cstdint>
#include <string>

#include "runner/Steam/Steam_Backend.h"

struct SValue;

// Start-up: reports the subscribed items and makes each one's folder readable. Shut-down: forgets
// the calls still waiting.
void SteamUgc_Init();
void SteamUgc_Shutdown();

// Request ids.
double SteamUgc_CreateItem(uint32_t consumerAppId, int32_t fileType);
double SteamUgc_SubmitItemUpdate(uint64_t update, const char* changeNote);
double SteamUgc_SubscribeItem(uint64_t item);
double SteamUgc_UnsubscribeItem(uint64_t item);
double SteamUgc_RequestItemDetails(uint64_t item, uint32_t maxAgeSeconds);
double SteamUgc_SendQuery(uint64_t query);
// -1, with the save resolver's refusal line, when the name is absolute, climbs with "..", or cannot
// be placed in the save area: the service would write wherever the path leads.
double SteamUgc_Download(uint64_t content, const char* destination);

// Handles (0 when the client refused).
uint64_t SteamUgc_StartItemUpdate(uint32_t consumerAppId, uint64_t item);
// The user's own items of this application.
uint64_t SteamUgc_CreateQueryUser(int32_t listKind, int32_t matching, int32_t sortOrder, uint32_t page);
uint64_t SteamUgc_CreateQueryUserEx(int32_t listKind, int32_t matching, int32_t sortOrder, uint32_t page,
                                    uint32_t accountId, uint32_t creatorAppId, uint32_t consumerAppId);
uint64_t SteamUgc_CreateQueryAll(int32_t queryKind, int32_t matching, uint32_t page);
uint64_t SteamUgc_CreateQueryAllEx(int32_t queryKind, int32_t matching, uint32_t page, uint32_t creatorAppId,
                                   uint32_t consumerAppId);

// 1 or 0 each.
double SteamUgc_SetItemTitle(uint64_t update, const char* title);
double SteamUgc_SetItemDescription(uint64_t update, const char* description);
double SteamUgc_SetItemVisibility(uint64_t update, int32_t visibility);
// The strings of the array's first row, in order; other elements are skipped. 0, nothing called,
// when there are none.
double SteamUgc_SetItemTags(uint64_t update, const SValue* tags);
// The folder in the save area, else in the bundle; 0 with a line when in neither (or when the name is
// absolute or climbs with "..").
double SteamUgc_SetItemContent(uint64_t update, const char* folder);
// The file in the save area, else in the bundle; 0 with a line when in neither (or refused as above).
double SteamUgc_SetItemPreview(uint64_t update, const char* file);
// `text` for the text options, `number` for the others.
double SteamUgc_SetQueryOption(uint64_t query, ESteamQueryOption option, const char* text, uint32_t number);

// Fill the script's map (list) when its id is 0 or more.
double SteamUgc_GetItemUpdateProgress(uint64_t update, int32_t map);
double SteamUgc_GetItemInstallInfo(uint64_t item, int32_t map);
double SteamUgc_GetItemUpdateInfo(uint64_t item, int32_t map);
double SteamUgc_NumSubscribedItems();
double SteamUgc_GetSubscribedItems(int32_t list);

// The name of an update state; "unknown" past the known ones.
const char* SteamUgc_UpdateStatusName(int32_t status);

// Makes an installed item's folder readable by the file built-ins (a legacy item's file: its folder).
void SteamUgc_AllowItemFolder(uint64_t item);

// The client's results and notices.
void SteamUgc_ItemCreated(uint64_t call, bool ioFailure, int32_t result, bool legalAgreementRequired, uint64_t item);
void SteamUgc_ItemUpdateSubmitted(uint64_t call, bool ioFailure, int32_t result, bool legalAgreementRequired);
void SteamUgc_ItemSubscription(uint64_t call, bool ioFailure, int32_t result, uint64_t item);
void SteamUgc_ItemDetailsReceived(uint64_t call, bool ioFailure, const SSteamItemDetails& details, bool cached);
void SteamUgc_QueryCompleted(uint64_t call, bool ioFailure, uint64_t query, int32_t result, uint32_t numResults,
                             uint32_t totalMatching, bool cached);
void SteamUgc_ContentDownloaded(uint64_t call, bool ioFailure, int32_t result, uint64_t content,
                                const std::string& fileName);
void SteamUgc_PublishedFileSubscribed(uint32_t appId, uint64_t item, bool subscribed);
void SteamUgc_ItemInstalled(uint32_t appId, uint64_t item);
