// The store built-ins. Each checks its argument count and kinds exactly, then asks whether the store
// layer started; either failing leaves its not-available value (-1, "", or the 64-bit integer -1).
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>

#include "runner/Code/Code_RuntimeError.h"
#include "runner/Function/Function_Builtin.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/Steam/Steam_Layer.h"
#include "runner/Steam/Steam_Services.h"
#include "runner/Steam/Steam_Ugc.h"
#include "runner/Steam/Steam_UserStats.h"

namespace {

// The kind words the checker compares.
constexpr int32_t R = VALUE_REAL;
constexpr int32_t S = VALUE_STRING;
constexpr int32_t A = VALUE_ARRAY;
constexpr int32_t I = VALUE_INT64;

bool CheckArgs(int32_t argc, SValue* args, std::initializer_list<int32_t> kinds) {
  if (argc != static_cast<int32_t>(kinds.size())) {
    Code_ReportError("Illegal argument count");
    return false;
  }
  int32_t i = 0;
  for (const int32_t kind : kinds) {
    if (static_cast<int32_t>(CodeValue_Kind(&args[i++])) != kind) {
      Code_ReportError("Illegal argument type");
      return false;
    }
  }
  return true;
}

// The common start of a row: the not-available value, then the checks. True: go on.
bool Real(SValue* result, int32_t argc, SValue* args, std::initializer_list<int32_t> kinds) {
  CodeValue_SetReal(result, -1);
  return CheckArgs(argc, args, kinds) && Steam_IsInitialised();
}
bool Text(SValue* result, int32_t argc, SValue* args, std::initializer_list<int32_t> kinds) {
  CodeValue_SetString(result, "");
  return CheckArgs(argc, args, kinds) && Steam_IsInitialised();
}
bool Int64(SValue* result, int32_t argc, SValue* args, std::initializer_list<int32_t> kinds) {
  CodeValue_SetInt64(result, -1);
  return CheckArgs(argc, args, kinds) && Steam_IsInitialised();
}

const char* Str(SValue* args, int32_t i) { return args[i].str != nullptr ? args[i].str : ""; }
int32_t Round(int32_t argc, SValue* args, int32_t i) { return BuiltinArgs(argc, args).Raw(i).Round(); }

}  // namespace

// Argument kinds with commas, passed through a macro as one argument.
#define K(...) \
  { __VA_ARGS__ }

#define STEAM_REAL(name, kinds, expr)                                       \
  static BUILTIN(name) {                                                    \
    if (Real(result, argc, args, kinds)) CodeValue_SetReal(result, (expr)); \
  }

// Update and query handles as 64-bit integers: they use all 64 bits.
#define STEAM_HANDLE(name, kinds, expr)                                                           \
  static BUILTIN(name) {                                                                          \
    if (Int64(result, argc, args, kinds)) CodeValue_SetInt64(result, static_cast<int64_t>(expr)); \
  }

STEAM_REAL(F_SteamActivateOverlay, {R}, SteamOverlay_Activate(BuiltinArgs(argc, args).Raw(0).Trunc()))
STEAM_REAL(F_SteamIsOverlayEnabled, {}, SteamOverlay_Enabled())
STEAM_REAL(F_SteamIsOverlayActivated, {}, SteamOverlay_Active())
static BUILTIN(F_SteamGetPersonaName) {
  if (Text(result, argc, args, {})) CodeValue_SetString(result, Steam_PersonaName().c_str());
}
static BUILTIN(F_SteamInitialised) { CodeValue_SetReal(result, Steam_IsInitialised() ? 1 : 0); }
STEAM_REAL(F_SteamIsCloudEnabledForApp, {}, SteamCloud_EnabledForApp())
STEAM_REAL(F_SteamIsCloudEnabledForAccount, {}, SteamCloud_EnabledForAccount())
STEAM_REAL(F_SteamFilePersisted, {S}, SteamCloud_Persisted(Str(args, 0)))
STEAM_REAL(F_SteamGetQuotaTotal, {}, SteamCloud_QuotaTotal())
STEAM_REAL(F_SteamGetQuotaFree, {}, SteamCloud_QuotaFree())
// The size cannot reach past the text the script handed over.
STEAM_REAL(F_SteamFileWrite, K(S, S, R),
           SteamCloud_Write(Str(args, 0), Str(args, 1),
                            std::min<int32_t>(Round(argc, args, 2), static_cast<int32_t>(std::strlen(Str(args, 1))))))
STEAM_REAL(F_SteamFileWriteFile, K(S, S), SteamCloud_WriteFile(Str(args, 0), Str(args, 1)))
static BUILTIN(F_SteamFileRead) {
  if (!Text(result, argc, args, {S})) return;
  const std::optional<std::string> text = SteamCloud_Read(Str(args, 0));
  if (text) CodeValue_SetString(result, text->c_str());
}
STEAM_REAL(F_SteamFileDelete, {S}, SteamCloud_Delete(Str(args, 0)))
STEAM_REAL(F_SteamFileExists, {S}, SteamCloud_Exists(Str(args, 0)))
STEAM_REAL(F_SteamFileSize, {S}, SteamCloud_Size(Str(args, 0)))
STEAM_REAL(F_SteamFileShare, {S}, SteamCloud_Share(Str(args, 0)))
STEAM_REAL(F_SteamPublishWorkshopFile, K(S, S, S, S),
           SteamWorkshop_Publish(Str(args, 0), Str(args, 1), Str(args, 2), Str(args, 3)))
STEAM_REAL(F_SteamIsScreenshotRequested, {}, SteamScreenshot_Requested())
STEAM_REAL(F_SteamSendScreenshot, K(S, R, R),
           SteamScreenshot_Send(Str(args, 0), Round(argc, args, 1), Round(argc, args, 2)))
STEAM_REAL(F_SteamIsUserLoggedOn, {}, Steam_IsUserLoggedOn() ? 1 : 0)
// The id, when there is one, as a 64-bit integer: real ids lie above 2^53, where a real loses digits.
static BUILTIN(F_SteamGetUserSteamId) {
  if (Real(result, argc, args, {})) CodeValue_SetInt64(result, static_cast<int64_t>(Steam_GetUserSteamID()));
}
STEAM_REAL(F_SteamSetAchievement, {S}, SteamStats_SetAchievement(Str(args, 0)))
STEAM_REAL(F_SteamGetAchievement, {S}, SteamStats_GetAchievement(Str(args, 0)))
STEAM_REAL(F_SteamClearAchievement, {S}, SteamStats_ClearAchievement(Str(args, 0)))
STEAM_REAL(F_SteamSetStatInt, K(S, R), SteamStats_SetStatInt(Str(args, 0), Round(argc, args, 1)))
STEAM_REAL(F_SteamSetStatFloat, K(S, R), SteamStats_SetStatFloat(Str(args, 0), BuiltinArgs(argc, args).Raw(1).Single()))
STEAM_REAL(F_SteamSetStatAvgRate, K(S, R, R),
           SteamStats_UpdateAvgRateStat(Str(args, 0), BuiltinArgs(argc, args).Raw(1).Single(),
                                        BuiltinArgs(argc, args).Raw(2).Real()))
STEAM_REAL(F_SteamGetStatInt, {S}, SteamStats_GetStatInt(Str(args, 0)))
STEAM_REAL(F_SteamGetStatFloat, {S}, SteamStats_GetStatFloat(Str(args, 0)))
STEAM_REAL(F_SteamGetStatAvgRate, {S}, SteamStats_GetStatFloat(Str(args, 0)))
STEAM_REAL(F_SteamResetAllStats, {}, SteamStats_ResetAll(false))
STEAM_REAL(F_SteamResetAllStatsAchievements, {}, SteamStats_ResetAll(true))
STEAM_REAL(F_SteamStatsReady, {}, SteamStats_Ready())
STEAM_REAL(F_SteamCreateLeaderboard, K(S, R, R),
           Leaderboard_Create(Str(args, 0), Round(argc, args, 1), Round(argc, args, 2)))
STEAM_REAL(F_SteamUploadScore, K(S, R), Leaderboard_Upload(Str(args, 0), Round(argc, args, 1), -1))
STEAM_REAL(F_SteamDownloadScoresAroundUser, K(S, R, R),
           Leaderboard_Download(Str(args, 0), 1, Round(argc, args, 1), Round(argc, args, 2)))
STEAM_REAL(F_SteamDownloadScores, K(S, R, R),
           Leaderboard_Download(Str(args, 0), 0, Round(argc, args, 1), Round(argc, args, 2)))
STEAM_REAL(F_SteamDownloadFriendsScores, {S}, Leaderboard_Download(Str(args, 0), 2, 0, 0))
STEAM_REAL(F_SteamUploadScoreBuffer, K(S, R, R),
           Leaderboard_Upload(Str(args, 0), Round(argc, args, 1), Round(argc, args, 2)))
STEAM_REAL(F_SteamGetAppId, {}, Steam_GetAppID())
STEAM_REAL(F_SteamGetUserAccountId, {}, Steam_GetUserAccountID())
#define U64(i) static_cast<uint64_t>(args[i].v64)
#define RND(i) Round(argc, args, i)
#define URND(i) static_cast<uint32_t>(Round(argc, args, i))
STEAM_REAL(F_SteamUgcDownload, K(I, S), SteamUgc_Download(U64(0), Str(args, 1)))
STEAM_REAL(F_SteamUgcCreateItem, K(R, R), SteamUgc_CreateItem(URND(0), RND(1)))
STEAM_HANDLE(F_SteamUgcStartItemUpdate, K(R, I), SteamUgc_StartItemUpdate(URND(0), U64(1)))
STEAM_REAL(F_SteamUgcSetItemTitle, K(I, S), SteamUgc_SetItemTitle(U64(0), Str(args, 1)))
STEAM_REAL(F_SteamUgcSetItemDescription, K(I, S), SteamUgc_SetItemDescription(U64(0), Str(args, 1)))
STEAM_REAL(F_SteamUgcSetItemVisibility, K(I, R), SteamUgc_SetItemVisibility(U64(0), RND(1)))
STEAM_REAL(F_SteamUgcSetItemTags, K(I, A), SteamUgc_SetItemTags(U64(0), &args[1]))
STEAM_REAL(F_SteamUgcSetItemContent, K(I, S), SteamUgc_SetItemContent(U64(0), Str(args, 1)))
STEAM_REAL(F_SteamUgcSetItemPreview, K(I, S), SteamUgc_SetItemPreview(U64(0), Str(args, 1)))
STEAM_REAL(F_SteamUgcSubmitItemUpdate, K(I, S), SteamUgc_SubmitItemUpdate(U64(0), Str(args, 1)))
STEAM_REAL(F_SteamUgcGetItemUpdateProgress, K(I, R), SteamUgc_GetItemUpdateProgress(U64(0), RND(1)))
STEAM_REAL(F_SteamUgcSubscribeItem, {I}, SteamUgc_SubscribeItem(U64(0)))
STEAM_REAL(F_SteamUgcUnsubscribeItem, {I}, SteamUgc_UnsubscribeItem(U64(0)))
STEAM_REAL(F_SteamUgcNumSubscribedItems, {}, SteamUgc_NumSubscribedItems())
STEAM_REAL(F_SteamUgcGetSubscribedItems, {R}, SteamUgc_GetSubscribedItems(RND(0)))
STEAM_REAL(F_SteamUgcGetItemInstallInfo, K(I, R), SteamUgc_GetItemInstallInfo(U64(0), RND(1)))
STEAM_REAL(F_SteamUgcGetItemUpdateInfo, K(I, R), SteamUgc_GetItemUpdateInfo(U64(0), RND(1)))
STEAM_REAL(F_SteamUgcRequestItemDetails, K(I, R), SteamUgc_RequestItemDetails(U64(0), URND(1)))
STEAM_HANDLE(F_SteamUgcCreateQueryUser, K(R, R, R, R), SteamUgc_CreateQueryUser(RND(0), RND(1), RND(2), URND(3)))
STEAM_HANDLE(F_SteamUgcCreateQueryUserEx, K(R, R, R, R, R, R, R),
             SteamUgc_CreateQueryUserEx(RND(0), RND(1), RND(2), URND(3), URND(4), URND(5), URND(6)))
STEAM_HANDLE(F_SteamUgcCreateQueryAll, K(R, R, R), SteamUgc_CreateQueryAll(RND(0), RND(1), URND(2)))
STEAM_HANDLE(F_SteamUgcCreateQueryAllEx, K(R, R, R, R, R),
             SteamUgc_CreateQueryAllEx(RND(0), RND(1), URND(2), URND(3), URND(4)))
// Query settings: texts as given, flags true when not 0, days and ages as whole numbers.
#define STEAM_QUERY_TEXT(name, option) \
  STEAM_REAL(name, K(I, S), SteamUgc_SetQueryOption(U64(0), ESteamQueryOption::option, Str(args, 1), 0))
#define STEAM_QUERY_FLAG(name, option)                                      \
  STEAM_REAL(name, K(I, R),                                                 \
             SteamUgc_SetQueryOption(U64(0), ESteamQueryOption::option, "", \
                                     BuiltinArgs(argc, args).Raw(1).Real() != 0 ? 1u : 0u))
#define STEAM_QUERY_NUMBER(name, option) \
  STEAM_REAL(name, K(I, R), SteamUgc_SetQueryOption(U64(0), ESteamQueryOption::option, "", URND(1)))
STEAM_QUERY_TEXT(F_SteamUgcQuerySetCloudFilenameFilter, CloudFileNameFilter)
STEAM_QUERY_FLAG(F_SteamUgcQuerySetMatchAnyTag, MatchAnyTag)
STEAM_QUERY_TEXT(F_SteamUgcQuerySetSearchText, SearchText)
STEAM_QUERY_NUMBER(F_SteamUgcQuerySetRankedByTrendDays, RankedByTrendDays)
STEAM_QUERY_TEXT(F_SteamUgcQueryAddRequiredTag, RequiredTag)
STEAM_QUERY_TEXT(F_SteamUgcQueryAddExcludedTag, ExcludedTag)
STEAM_QUERY_FLAG(F_SteamUgcQuerySetReturnLongDescription, ReturnLongDescription)
STEAM_QUERY_FLAG(F_SteamUgcQuerySetReturnTotalOnly, ReturnTotalOnly)
STEAM_QUERY_NUMBER(F_SteamUgcQuerySetAllowCachedResponse, AllowCachedResponse)
STEAM_REAL(F_SteamUgcSendQuery, {I}, SteamUgc_SendQuery(U64(0)))
#undef U64
#undef RND
#undef URND

namespace {

constexpr SBuiltinEntry kSteamTable[] = {
    {"steam_activate_overlay", F_SteamActivateOverlay, 1},
    {"steam_is_overlay_enabled", F_SteamIsOverlayEnabled, 0},
    {"steam_is_overlay_activated", F_SteamIsOverlayActivated, 0},
    {"steam_get_persona_name", F_SteamGetPersonaName, 0},
    {"steam_initialised", F_SteamInitialised, 0},
    {"steam_is_cloud_enabled_for_app", F_SteamIsCloudEnabledForApp, 0},
    {"steam_is_cloud_enabled_for_account", F_SteamIsCloudEnabledForAccount, 0},
    {"steam_file_persisted", F_SteamFilePersisted, 1},
    {"steam_get_quota_total", F_SteamGetQuotaTotal, 0},
    {"steam_get_quota_free", F_SteamGetQuotaFree, 0},
    {"steam_file_write", F_SteamFileWrite, 3},
    {"steam_file_write_file", F_SteamFileWriteFile, 2},
    {"steam_file_read", F_SteamFileRead, 1},
    {"steam_file_delete", F_SteamFileDelete, 1},
    {"steam_file_exists", F_SteamFileExists, 1},
    {"steam_file_size", F_SteamFileSize, 1},
    {"steam_file_share", F_SteamFileShare, 1},
    {"steam_publish_workshop_file", F_SteamPublishWorkshopFile, 4},
    {"steam_is_screenshot_requested", F_SteamIsScreenshotRequested, 0},
    {"steam_send_screenshot", F_SteamSendScreenshot, 3},
    {"steam_is_user_logged_on", F_SteamIsUserLoggedOn, 0},
    {"steam_get_user_steam_id", F_SteamGetUserSteamId, 0},
    {"steam_set_achievement", F_SteamSetAchievement, 1},
    {"steam_get_achievement", F_SteamGetAchievement, 1},
    {"steam_clear_achievement", F_SteamClearAchievement, 1},
    {"steam_set_stat_int", F_SteamSetStatInt, 2},
    {"steam_set_stat_float", F_SteamSetStatFloat, 2},
    {"steam_set_stat_avg_rate", F_SteamSetStatAvgRate, 3},
    {"steam_get_stat_int", F_SteamGetStatInt, 1},
    {"steam_get_stat_float", F_SteamGetStatFloat, 1},
    {"steam_get_stat_avg_rate", F_SteamGetStatAvgRate, 1},
    {"steam_reset_all_stats", F_SteamResetAllStats, 0},
    {"steam_reset_all_stats_achievements", F_SteamResetAllStatsAchievements, 0},
    {"steam_stats_ready", F_SteamStatsReady, 0},
    {"steam_create_leaderboard", F_SteamCreateLeaderboard, 3},
    {"steam_upload_score", F_SteamUploadScore, 2},
    {"steam_download_scores_around_user", F_SteamDownloadScoresAroundUser, 3},
    {"steam_download_scores", F_SteamDownloadScores, 3},
    {"steam_download_friends_scores", F_SteamDownloadFriendsScores, 1},
    {"steam_upload_score_buffer", F_SteamUploadScoreBuffer, 3},
    {"steam_get_app_id", F_SteamGetAppId, 0},
    {"steam_get_user_account_id", F_SteamGetUserAccountId, 0},
    {"steam_ugc_download", F_SteamUgcDownload, 2},
    {"steam_ugc_create_item", F_SteamUgcCreateItem, 2},
    {"steam_ugc_start_item_update", F_SteamUgcStartItemUpdate, 2},
    {"steam_ugc_set_item_title", F_SteamUgcSetItemTitle, 2},
    {"steam_ugc_set_item_description", F_SteamUgcSetItemDescription, 2},
    {"steam_ugc_set_item_visibility", F_SteamUgcSetItemVisibility, 2},
    {"steam_ugc_set_item_tags", F_SteamUgcSetItemTags, 2},
    {"steam_ugc_set_item_content", F_SteamUgcSetItemContent, 2},
    {"steam_ugc_set_item_preview", F_SteamUgcSetItemPreview, 2},
    {"steam_ugc_submit_item_update", F_SteamUgcSubmitItemUpdate, 2},
    {"steam_ugc_get_item_update_progress", F_SteamUgcGetItemUpdateProgress, 2},
    {"steam_ugc_subscribe_item", F_SteamUgcSubscribeItem, 1},
    {"steam_ugc_unsubscribe_item", F_SteamUgcUnsubscribeItem, 1},
    {"steam_ugc_num_subscribed_items", F_SteamUgcNumSubscribedItems, 0},
    {"steam_ugc_get_subscribed_items", F_SteamUgcGetSubscribedItems, 1},
    {"steam_ugc_get_item_install_info", F_SteamUgcGetItemInstallInfo, 2},
    {"steam_ugc_get_item_update_info", F_SteamUgcGetItemUpdateInfo, 2},
    {"steam_ugc_request_item_details", F_SteamUgcRequestItemDetails, 2},
    {"steam_ugc_create_query_user", F_SteamUgcCreateQueryUser, 4},
    {"steam_ugc_create_query_user_ex", F_SteamUgcCreateQueryUserEx, 7},
    {"steam_ugc_create_query_all", F_SteamUgcCreateQueryAll, 3},
    {"steam_ugc_create_query_all_ex", F_SteamUgcCreateQueryAllEx, 5},
    {"steam_ugc_query_set_cloud_filename_filter", F_SteamUgcQuerySetCloudFilenameFilter, 2},
    {"steam_ugc_query_set_match_any_tag", F_SteamUgcQuerySetMatchAnyTag, 2},
    {"steam_ugc_query_set_search_text", F_SteamUgcQuerySetSearchText, 2},
    {"steam_ugc_query_set_ranked_by_trend_days", F_SteamUgcQuerySetRankedByTrendDays, 2},
    {"steam_ugc_query_add_required_tag", F_SteamUgcQueryAddRequiredTag, 2},
    {"steam_ugc_query_add_excluded_tag", F_SteamUgcQueryAddExcludedTag, 2},
    {"steam_ugc_query_set_return_long_description", F_SteamUgcQuerySetReturnLongDescription, 2},
    {"steam_ugc_query_set_return_total_only", F_SteamUgcQuerySetReturnTotalOnly, 2},
    {"steam_ugc_query_set_allow_cached_response", F_SteamUgcQuerySetAllowCachedResponse, 2},
    {"steam_ugc_send_query", F_SteamUgcSendQuery, 1},
};

}  // namespace

void Steam_RegisterFunctions() {
  Steam_Init();
  Function_AddTable(kSteamTable);
}
