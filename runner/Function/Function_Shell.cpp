// The platform module's rows: virtual keys, addresses, the services this platform does not have
// (advertising, social networks, phone tiles, consoles: fixed answers), device mice and the GUI size,
// locale, digests and base64, the pause event, release mode, the application surface switches and
// the launch of another game. The achievement and purchase rows keep their places for the store.
// The group's list of names keeps its fixed order; a row whose work is another area's is bound, and kept
// in the table, of that area's file (Function_AddInOrder).
#include <cstdint>
#include <string>

#include "platform/Window.h"
#include "runner/Base/Base_NameHash.h"
#include "runner/Code/Code_Constant.h"
#include "runner/Code/Code_Error.h"
#include "runner/Code/Code_RuntimeError.h"
#include "runner/Code/Code_Value.h"
#include "runner/Core/Core_Console.h"
#include "runner/Display/Display_Window.h"
#include "runner/Function/Function_Bindings.h"
#include "runner/Function/Function_Builtin.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/Function/Function_ReleaseMode.h"
#include "runner/Function/Function_Shell.h"
#include "runner/IO/IO_Main.h"
#include "runner/Shell/Shell.h"

namespace {

// Advertising slots are 0..4, compared unsigned.
bool AdSlot(const BuiltinArgs& a, int32_t i) {
  if (static_cast<uint32_t>(a.Raw(i).Trunc()) <= 4u) return true;
  Code_ReportError("Illegal advertising slot number");
  return false;
}

// ---- Fixed answers ----
BUILTIN(F_Zero) { CodeValue_SetReal(result, 0.0); }
BUILTIN(F_MinusOne) { CodeValue_SetReal(result, -1.0); }
BUILTIN(F_EmptyText) { CodeValue_SetString(result, ""); }
template <int32_t N>
BUILTIN(F_ZeroCounted) {
  CodeValue_SetReal(result, 0.0);
  Function_ShellCountIs(BuiltinArgs(argc, args), N);
}
template <int32_t N>
BUILTIN(F_MinusOneCounted) {
  CodeValue_SetReal(result, -1.0);
  if (Function_ShellCountIs(BuiltinArgs(argc, args), N)) CodeValue_SetReal(result, -1.0);
}
template <int32_t N>
BUILTIN(F_EmptyTextCounted) {
  CodeValue_SetString(result, "");
  Function_ShellCountIs(BuiltinArgs(argc, args), N);
}
template <int32_t N>
BUILTIN(F_ZeroReals) {
  CodeValue_SetReal(result, 0.0);
  Function_ShellChecked(BuiltinArgs(argc, args), N, VALUE_REAL);
}

// ---- Addresses ----
BUILTIN(F_UrlOpen) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, 0.0);
  if (!Function_ShellCountIs(a, 1) || !Function_ShellAllOfKind(a, VALUE_STRING)) return;
  Shell_OpenUrl(a[0].str);
}
// The _ext and _full forms open their first argument; the others are not looked at.
BUILTIN(F_UrlOpenFirst) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, 0.0);
  if (a.Count() < 1) return (void)Function_ShellCountIs(a, 1);
  if (a.Kind(0) != VALUE_STRING) return Code_ReportError("Illegal argument type");
  Shell_OpenUrl(a[0].str);
}
BUILTIN(F_UrlGetDomain) { CodeValue_SetString(result, "localhost"); }

// ---- Advertising and ratings ----
BUILTIN(F_AdsDisable) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, 0.0);
  if (Function_ShellChecked(a, 1, VALUE_REAL)) AdSlot(a, 0);
}
BUILTIN(F_AdsMove) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, 0.0);
  if (Function_ShellChecked(a, 3, VALUE_REAL)) AdSlot(a, 2);
}
BUILTIN(F_AdsDisplaySize) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, 0.0);
  if (Function_ShellChecked(a, 1, VALUE_REAL)) AdSlot(a, 0);
}
BUILTIN(F_LeaveRating) {
  CodeValue_SetReal(result, 0.0);
  Function_ShellChecked(BuiltinArgs(argc, args), 4, VALUE_STRING);
}
BUILTIN(F_OsGetInfo) { CodeValue_SetReal(result, Shell_DeviceInfoMap()); }
BUILTIN(F_OsGetLanguage) { Function_ShellSetText(result, Shell_LanguageOf(Shell_UserLocale())); }
BUILTIN(F_OsGetRegion) { Function_ShellSetText(result, Shell_RegionOf(Shell_UserLocale())); }
BUILTIN(F_CodeIsCompiled) {
  CodeValue_SetReal(result, 0.0);
  if (Function_ShellCountIs(BuiltinArgs(argc, args), 0)) CodeValue_SetReal(result, 1.0);
}
BUILTIN(F_DisplayDpi) { CodeValue_SetReal(result, 96.0); }
template <bool Vertical>
BUILTIN(F_DeviceMouseToGui) {
  const BuiltinArgs a(argc, args);
  if (a.Count() != 1 || a.Kind(0) != VALUE_REAL) {
    return Code_Error_Show(
        Vertical ? "Too few arguments to device_mouse_y_to_gui()" : "Too few arguments to device_mouse_x_to_gui()",
        false);
  }
  double value = 0.0;
  if (Shell_DeviceMouseToGui(a.Raw(0).Trunc(), Vertical, &value)) CodeValue_SetReal(result, value);
}
template <bool (*Check)(int32_t, int32_t)>
BUILTIN(F_DeviceMouseButton) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, Check(a.Number(1).Round(), a.Number(0).Round()) ? 1.0 : 0.0);
}
template <bool Vertical>
BUILTIN(F_DeviceMouseRoom) {
  const int32_t device = BuiltinArgs(argc, args).Number(0).Round();
  CodeValue_SetReal(result, Vertical ? Display_GetMouseRoomY(device) : Display_GetMouseRoomX(device));
}
template <bool Vertical>
BUILTIN(F_DeviceMouseRaw) {
  int32_t value = 0;
  Shell_DeviceWindowMouse(BuiltinArgs(argc, args).Number(0).Trunc(), Vertical, &value);
  CodeValue_SetReal(result, value);
}

// ---- Social network ----
BUILTIN(F_FacebookStatus) { CodeValue_SetString(result, "IDLE"); }

// ---- Pause, focus, digests ----
BUILTIN(F_OsIsPaused) {
  CodeValue_SetReal(result, 0.0);
  if (Function_ShellCountIs(BuiltinArgs(argc, args), 0)) CodeValue_SetReal(result, Shell_IsPaused() ? 1.0 : 0.0);
}
BUILTIN(F_WindowHasFocus) { CodeValue_SetReal(result, platform::Window().Active() ? 1.0 : 0.0); }
BUILTIN(F_Base64Encode) { Function_ShellSetText(result, Shell_Base64Encode(BuiltinArgs(argc, args).TextOrNull(0))); }
BUILTIN(F_Base64Decode) { Function_ShellSetText(result, Shell_Base64Decode(BuiltinArgs(argc, args).TextOrNull(0))); }
// A string argument's digest (an empty string may come without text); "" for any other kind.
template <bool Sha1, bool Utf16>
BUILTIN(F_DigestText) {
  const BuiltinArgs a(argc, args);
  Function_ShellSetText(result, a.IsString(0) ? Shell_DigestOfText(a[0].str, Sha1, Utf16) : "");
}
template <bool Sha1>
BUILTIN(F_DigestFile) {
  Function_ShellSetText(result, Shell_DigestOfFile(BuiltinArgs(argc, args).TextOrNull(0), Sha1));
}
BUILTIN(F_OsIsNetworkConnected) { CodeValue_SetReal(result, Shell_NetworkConnected() ? 1.0 : 0.0); }
BUILTIN(F_OsPowersaveEnable) {
  CodeValue_SetReal(result, 0.0);
  Function_ShellChecked(BuiltinArgs(argc, args), 1, VALUE_REAL);
}
BUILTIN(F_AnalyticsEvent) {
  CodeValue_SetString(result, "");
  Function_ShellChecked(BuiltinArgs(argc, args), 1, VALUE_STRING);
}
BUILTIN(F_AnalyticsEventExt) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetString(result, "");
  if (a.Count() < 1) return (void)Function_ShellCountIs(a, 1);
  if (a.Kind(0) != VALUE_STRING) return Code_ReportError("Illegal argument type");
  for (int32_t pair = 0; pair < (a.Count() - 1) / 2; ++pair) {
    if (a.Kind(1 + 2 * pair) != VALUE_STRING || a.Kind(2 + 2 * pair) != VALUE_REAL) {
      return Code_Error_Show("malformed analytics parameter must be string, number pair", false);
    }
  }
}

// ---- Phone tiles ----
constexpr const char* kPhoneUnsupported = "Windows Phone functionality not supported on this platform\n";
// One argument of `kind`; otherwise `usage` is logged.
template <int32_t Kind>
void PhoneTile(const BuiltinArgs& a, SValue* result, const char* usage) {
  CodeValue_SetReal(result, 0.0);
  DebugConsole.Output("%s", a.Count() == 1 && a.Kind(0) == Kind ? kPhoneUnsupported : usage);
}
#define PHONE_TILE(fn, kind, usage) \
  BUILTIN(fn) { PhoneTile<kind>(BuiltinArgs(argc, args), result, usage); }
PHONE_TILE(F_TileTitle, VALUE_STRING, "incorrect arguments to winphone_tile_title( title )\n")
PHONE_TILE(F_TileCount, VALUE_REAL, "incorrect arguments to winphone_tile_count( count )\n")
PHONE_TILE(F_TileBackTitle, VALUE_STRING, "incorrect arguments to winphone_tile_back_title( title )\n")
PHONE_TILE(F_TileBackContent, VALUE_STRING, "incorrect arguments to winphone_tile_back_content( content )\n")
PHONE_TILE(F_TileBackContentWide, VALUE_STRING, "incorrect arguments to winphone_tile_back_content_wide( content )\n")
PHONE_TILE(F_TileFrontImage, VALUE_STRING, "incorrect arguments to winphone_tile_front_image( filename )\n")
PHONE_TILE(F_TileFrontImageSmall, VALUE_STRING, "incorrect arguments to winphone_tile_front_image_small( filename )\n")
PHONE_TILE(F_TileFrontImageWide, VALUE_STRING, "incorrect arguments to winphone_tile_front_image_wide( filename )\n")
PHONE_TILE(F_TileBackImage, VALUE_STRING, "incorrect arguments to winphone_tile_back_image( filename )\n")
PHONE_TILE(F_TileBackImageWide, VALUE_STRING, "incorrect arguments to winphone_tile_back_image_wide( filename )\n")
PHONE_TILE(F_TileBackgroundColour, VALUE_REAL, "incorrect arguments to winphone_tile_background_color( color )\n")
PHONE_TILE(F_TileIconImage, VALUE_STRING, "incorrect arguments to winphone_tile_icon_image( filename )\n")
PHONE_TILE(F_TileSmallIconImage, VALUE_STRING, "incorrect arguments to winphone_tile_small_icon_image( filename )\n")
PHONE_TILE(F_TileSmallBackgroundImage, VALUE_STRING,
           "incorrect arguments to winphone_tile_small_background_image( filename )\n")
#undef PHONE_TILE
BUILTIN(F_TileWideContent) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, 0.0);
  const bool countOk = a.Count() == 2;
  if (countOk && a.Kind(0) == VALUE_STRING && a.Kind(1) == VALUE_REAL) {
    return DebugConsole.Output("%s", kPhoneUnsupported);
  }
  DebugConsole.Output("incorrect arguments to winphone_tile_wide_content( content, index )\n");
  Code_ReportError(countOk ? "Illegal argument type" : "Illegal argument count");
}
BUILTIN(F_TileCycleImages) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, 0.0);
  if (a.Count() >= 1 && a.Count() <= 9 && a.Kind(0) == VALUE_STRING) {
    return DebugConsole.Output("%s", kPhoneUnsupported);
  }
  DebugConsole.Output(
      "incorrect arguments to winphone_tile_cycle_images( filename1, filename2, ... up to filename9 )\n");
  Code_ReportError("Illegal argument count");
}

// ---- Haptics, release mode, application surface, another game ----
BUILTIN(F_ImmersionPlayEffect) {
  CodeValue_SetReal(result, 0.0);
  if (argc < 1) Code_Error_Show("Too few arguments to immersion_play()", false);
}
BUILTIN(F_ReleaseMode) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, 0.0);
  if (a.Count() != 1 || a.Kind(0) != VALUE_REAL) {
    return Code_Error_Show("Too few arguments to cvl_release_mode()", false);
  }
  Run_SetReleaseMode(a.Raw(0).Real() > 0.5);
}
BUILTIN(F_PlayerRun) {
  const BuiltinArgs a(argc, args);
  if (a.Count() != 4) return Code_Error_Show("Incorrect arguments to player_run()", false);
  Shell_RunGame(a.TextOrNull(0), a.TextOrNull(1));
}
BUILTIN(F_PlayerRestarted) { CodeValue_SetReal(result, Shell_Restarted() ? 1.0 : 0.0); }

// The runs of rows, in registration order, each under the Part of the module it belongs to.
constexpr SBuiltinName kVirtualKeyRows[] = {
    "Qovo_AddVirtualKey", "Qovo_DeleteVirtualKey", "Qovo_ShowVirtualKey", "Qovo_HideVirtualKey",
    "virtual_key_add",    "virtual_key_delete",    "virtual_key_show",    "virtual_key_hide",
};

constexpr SBuiltinName kServiceRows[] = {
    "Qovo_OpenURL",
    "Qovo_OpenURL_ext",
    "Qovo_OpenURL_full",
    "url_open",
    "url_open_ext",
    "url_open_full",
    "url_get_domain",
    "Qovo_EnableAds",
    "Qovo_DisableAds",
    "Qovo_LeaveRating",
    "ads_enable",
    "ads_disable",
    "ads_event",
    "ads_event_preload",
    "ads_get_display_width",
    "ads_get_display_height",
    "ads_move",
    "ads_interstitial_available",
    "ads_interstitial_display",
    "ads_engagement_available",
    "ads_engagement_launch",
    "ads_engagement_active",
    "ads_setup",
    "ads_set_reward_callback",
    "playhaven_add_notification_badge",
    "playhaven_hide_notification_badge",
    "playhaven_update_notification_badge",
    "playhaven_position_notification_badge",
    "pocketchange_display_reward",
    "pocketchange_display_shop",
    "clickable_add",
    "clickable_add_ext",
    "clickable_change",
    "clickable_change_ext",
    "clickable_delete",
    "clickable_exists",
    "clickable_set_style",
    "shop_leave_rating",
    "Qovo_GetTimer",
    "Qovo_GetPlatform",
    "Qovo_GetDevice",
    "Qovo_GetCPUDetails",
    "Qovo_GetConfig",
    "get_timer",
    "os_get_config",
    "os_get_info",
};

constexpr SBuiltinName kLocaleRows[] = {
    "os_get_language",       "os_get_region",          "code_is_compiled",
    "display_get_dpi_x",     "display_get_dpi_y",      "display_set_gui_size",
    "display_get_gui_width", "display_get_gui_height", "display_set_gui_maximise",
};

constexpr SBuiltinEntry kGuiMouseRows[] = {
    {"device_mouse_x_to_gui", F_DeviceMouseToGui<false>, 1},
    {"device_mouse_y_to_gui", F_DeviceMouseToGui<true>, 1},
};

constexpr SBuiltinEntry kPictureRows[] = {
    {"Qovo_SelectPicture", F_MinusOneCounted<0>, 0},
    {"Qovo_GetPictureSprite", F_MinusOneCounted<0>, 0},
    {"device_ios_get_imagename", F_MinusOneCounted<0>, 0},
    {"device_ios_get_image", F_MinusOneCounted<0>, 0},
};

constexpr SBuiltinEntry kQovoMouseRows[] = {
    {"Qovo_MouseCheckButton", F_DeviceMouseButton<IO_ButtonDown>, 2},
    {"Qovo_MouseCheckButtonPressed", F_DeviceMouseButton<IO_ButtonPressed>, 2},
    {"Qovo_MouseCheckButtonReleased", F_DeviceMouseButton<IO_ButtonReleased>, 2},
    {"Qovo_MouseX", F_DeviceMouseRoom<false>, 1},
    {"Qovo_MouseY", F_DeviceMouseRoom<true>, 1},
    {"Qovo_MouseXRaw", F_DeviceMouseRaw<false>, 1},
    {"Qovo_MouseYRaw", F_DeviceMouseRaw<true>, 1},
};

constexpr SBuiltinEntry kQovoTiltRows[] = {
    {"Qovo_GetTiltX", F_ZeroCounted<0>, 0},
    {"Qovo_GetTiltY", F_ZeroCounted<0>, 0},
    {"Qovo_GetTiltZ", F_ZeroCounted<0>, 0},
    {"Qovo_IsKeypadOpen", F_Zero, 0},
};

constexpr SBuiltinEntry kDeviceMouseRows[] = {
    {"device_mouse_check_button", F_DeviceMouseButton<IO_ButtonDown>, 2},
    {"device_mouse_check_button_pressed", F_DeviceMouseButton<IO_ButtonPressed>, 2},
    {"device_mouse_check_button_released", F_DeviceMouseButton<IO_ButtonReleased>, 2},
    {"device_mouse_x", F_DeviceMouseRoom<false>, 1},
    {"device_mouse_y", F_DeviceMouseRoom<true>, 1},
    {"device_mouse_raw_x", F_DeviceMouseRaw<false>, 1},
    {"device_mouse_raw_y", F_DeviceMouseRaw<true>, 1},
};

constexpr SBuiltinEntry kDeviceTiltRows[] = {
    {"device_get_tilt_x", F_ZeroCounted<0>, 0},
    {"device_get_tilt_y", F_ZeroCounted<0>, 0},
    {"device_get_tilt_z", F_ZeroCounted<0>, 0},
    {"device_is_keypad_open", F_Zero, 0},
};

constexpr SBuiltinEntry kSystemRows[] = {
    {"facebook_init", F_Zero, 0},
    {"facebook_login", F_ZeroCounted<2>, 2},
    {"facebook_status", F_FacebookStatus, 0},
    {"facebook_graph_request", F_ZeroCounted<4>, 4},
    {"facebook_dialog", F_ZeroCounted<3>, 3},
    {"facebook_logout", F_ZeroCounted<0>, 0},
    {"facebook_user_id", F_EmptyTextCounted<0>, 0},
    {"facebook_accesstoken", F_EmptyTextCounted<0>, 0},
    {"facebook_launch_offerwall", F_Zero, 1},
    {"facebook_post_message", F_ZeroCounted<7>, 7},
    {"facebook_send_invite", F_ZeroCounted<5>, 5},
    {"facebook_check_permission", F_ZeroCounted<1>, 1},
    {"facebook_request_read_permissions", F_MinusOneCounted<1>, 1},
    {"facebook_request_publish_permissions", F_MinusOneCounted<1>, 1},
    {"Qovo_OSPauseEvent", F_OsIsPaused, 0},
    {"os_is_paused", F_OsIsPaused, 0},
    {"window_has_focus", F_WindowHasFocus, 0},
    {"base64_encode", Function_SizedByData<F_Base64Encode>, 1},
    {"base64_decode", Function_SizedByData<F_Base64Decode>, 1},
    {"md5_string_unicode", F_DigestText<false, true>, 1},
    {"md5_string_utf8", F_DigestText<false, false>, 1},
    {"md5_file", F_DigestFile<false>, 1},
    {"sha1_string_unicode", F_DigestText<true, true>, 1},
    {"sha1_string_utf8", F_DigestText<true, false>, 1},
    {"sha1_file", F_DigestFile<true>, 1},
    {"os_is_network_connected", F_OsIsNetworkConnected, 0},
    {"os_powersave_enable", F_OsPowersaveEnable, 1},
    {"os_lock_orientation", F_Zero, 1},
    {"analytics_event", F_AnalyticsEvent, 1},
    {"analytics_event_ext", F_AnalyticsEventExt, -1},
};

constexpr SBuiltinEntry kPhoneTileRows[] = {
    {"winphone_tile_title", F_TileTitle, 1},
    {"winphone_tile_count", F_TileCount, 1},
    {"winphone_tile_back_title", F_TileBackTitle, 1},
    {"winphone_tile_back_content", F_TileBackContent, 1},
    {"winphone_tile_back_content_wide", F_TileBackContentWide, 1},
    {"winphone_tile_front_image", F_TileFrontImage, 1},
    {"winphone_tile_front_image_small", F_TileFrontImageSmall, 1},
    {"winphone_tile_front_image_wide", F_TileFrontImageWide, 1},
    {"winphone_tile_back_image", F_TileBackImage, 1},
    {"winphone_tile_back_image_wide", F_TileBackImageWide, 1},
    {"winphone_tile_background_color", F_TileBackgroundColour, 1},
    {"winphone_tile_background_colour", F_TileBackgroundColour, 1},
    {"winphone_tile_icon_image", F_TileIconImage, 1},
    {"winphone_tile_small_icon_image", F_TileSmallIconImage, 1},
    {"winphone_tile_wide_content", F_TileWideContent, 2},
    {"winphone_tile_cycle_images", F_TileCycleImages, -1},
    {"winphone_tile_small_background_image", F_TileSmallBackgroundImage, 1},
};

constexpr SBuiltinEntry kVaultRows[] = {
    {"vaultkeepLogin", F_EmptyText, 2},      {"vaultkeepSave", F_EmptyText, 2},     {"vaultkeepLoad", F_EmptyText, 1},
    {"vaultkeepIsLoggedIn", F_EmptyText, 0}, {"vaultkeepIsLoaded", F_EmptyText, 0},
};

constexpr SBuiltinName kRemainingRows[] = {
    "immersion_play_effect",
    "immersion_stop",
    "cvl_release_mode",
    "application_surface_draw_enable",
    "application_get_position",
    "application_surface_enable",
    "application_surface_is_enabled",
    "qvg_player_run",
    "qvg_player_restarted",
    "qvg_player_launch_args",
    "extension_stubfunc_real",
    "extension_stubfunc_string",
    "ps4_share_screenshot_enable",
    "ps4_share_video_enable",
    "xboxone_get_user_count",
    "xboxone_get_user",
    "xboxone_get_activating_user",
    "xboxone_user_is_active",
    "xboxone_user_is_guest",
    "xboxone_user_is_signed_in",
    "xboxone_user_is_remote",
    "xboxone_gamedisplayname_for_user",
    "xboxone_appdisplayname_for_user",
    "xboxone_user_id_for_user",
    "xboxone_agegroup_for_user",
    "xboxone_gamerscore_for_user",
    "xboxone_reputation_for_user",
    "xboxone_user_for_pad",
    "xboxone_pad_count_for_user",
    "xboxone_pad_for_user",
    "xboxone_sponsor_for_user",
    "xboxone_show_account_picker",
    "xboxone_sprite_add_from_gamerpicture",
    "xboxone_show_profile_card_for_user",
    "xboxone_set_savedata_user",
    "xboxone_get_savedata_user",
    "xboxone_get_file_error",
    "xboxone_was_terminated",
    "xboxone_is_suspending",
    "xboxone_is_constrained",
    "xboxone_suspend",
    "xboxone_show_help",
    "xboxone_check_privilege",
    "xboxone_fire_event",
    "xboxone_get_stats_for_user",
    "xboxone_stats_setup",
    "xboxone_set_rich_presence",
    "xboxone_establish_connection_ip",
    "xboxone_establish_connection_user",
    "xboxone_destroy_connection",
    "xboxone_create_secure_server",
    "xboxone_matchmaking_create",
};

struct SConstant {
  constexpr SConstant(const char* constantName, double constantValue)
      : name(constantName), value(constantValue), hash(Base_NameHash(constantName)) {}
  const char* name;
  double value;
  uint32_t hash;  // worked out by the compiler
};
constexpr SConstant kConstants[] = {
    {"os_unknown", -1},
    {"os_win32", 0},
    {"os_windows", 0},
    {"os_macosx", 1},
    {"os_psp", 2},
    {"os_ios", 3},
    {"os_android", 4},
    {"os_symbian", 5},
    {"os_linux", 6},
    {"os_winphone", 7},
    {"os_tizen", 8},
    {"os_win8native", 9},
    {"os_llvm_win32", 65536},
    {"os_llvm_macosx", 65537},
    {"os_llvm_psp", 65538},
    {"os_llvm_ios", 65539},
    {"os_llvm_android", 65540},
    {"os_llvm_symbian", 65541},
    {"os_llvm_linux", 65542},
    {"os_llvm_winphone", 65543},
    {"device_ios_unknown", -1},
    {"device_ios_iphone", 0},
    {"device_ios_iphone_retina", 1},
    {"device_ios_ipad", 2},
    {"device_ios_ipad_retina", 3},
    {"device_ios_iphone5", 4},
    {"device_emulator", 256},
    {"device_tablet", 2},
    {"browser_not_a_browser", -1},
    {"browser_unknown", 0},
    {"browser_ie", 1},
    {"browser_firefox", 2},
    {"browser_chrome", 3},
    {"browser_safari", 4},
    {"browser_safari_mobile", 5},
    {"browser_opera", 6},
    {"browser_android_default", 7},
    {"browser_windows_store", 8},
    {"browser_tizen", 9},
    {"browser_ie_mobile", 10},
    {"of_challenge_win", 0},
    {"of_challenge_lose", 1},
    {"of_challenge_tie", 2},
    {"leaderboard_type_number", 0},
    {"leaderboard_type_time_mins_secs", 1},
    {"achievement_our_info", 1002},
    {"achievement_friends_info", 1003},
    {"achievement_leaderboard_info", 1004},
    {"achievement_achievement_info", 1005},
    {"achievement_pic_loaded", 1006},
    {"achievement_challenge_completed", 1007},
    {"achievement_challenge_completed_by_remote", 1008},
    {"achievement_challenge_received", 1009},
    {"achievement_challenge_list_received", 1010},
    {"achievement_challenge_launched", 1011},
    {"achievement_filter_all_players", 0},
    {"achievement_filter_friends_only", 1},
    {"achievement_filter_favorites_only", 2},
    {"achievement_type_achievement_challenge", 0},
    {"achievement_type_achievement_score", 1},
    {"asset_unknown", -1},
    {"asset_object", 0},
    {"asset_sprite", 1},
    {"asset_sound", 2},
    {"asset_room", 3},
    {"asset_background", 4},
    {"asset_path", 5},
    {"asset_script", 6},
    {"asset_font", 7},
    {"asset_timeline", 8},
    {"ds_type_map", 1},
    {"ds_type_list", 2},
    {"ds_type_stack", 3},
    {"ds_type_queue", 4},
    {"ds_type_grid", 5},
    {"ds_type_priority", 6},
    {"fb_login_default", 0},
    {"fb_login_fallback_to_webview", 1},
    {"fb_login_no_fallback_to_webview", 2},
    {"fb_login_forcing_webview", 3},
    {"fb_login_use_system_account", 4},
    {"fb_login_forcing_safari", 5},
};

}  // namespace

void Function_ShellSetText(SValue* result, const std::string& text) { CodeValue_SetString(result, text.c_str()); }
// The count and kind checks of the service rows; false (after the report) when they fail.
bool Function_ShellCountIs(const BuiltinArgs& a, int32_t expected) {
  if (a.Count() == expected) return true;
  Code_ReportError("Illegal argument count");
  return false;
}
bool Function_ShellAllOfKind(const BuiltinArgs& a, int32_t kind) {
  for (int32_t i = 0; i < a.Count(); ++i) {
    if (a.Kind(i) != kind) {
      Code_ReportError("Illegal argument type");
      return false;
    }
  }
  return true;
}
bool Function_ShellChecked(const BuiltinArgs& a, int32_t count, int32_t kind) {
  return Function_ShellCountIs(a, count) && Function_ShellAllOfKind(a, kind);
}

void Qovo_RegisterFunctions() {
  Function_AchievementsStart();
  IAP_RegisterFunctions();
  Function_AchievementsMarkUnavailable();
  Function_AddInOrder(kVirtualKeyRows);
  Function_RegisterAchievements();
  Function_AddInOrder(kServiceRows);
  Function_AddInOrder(kLocaleRows);
  Function_AddTable(kGuiMouseRows);
  Function_AddTable(kPictureRows);
  Function_RegisterSocial();
  Function_AddTable(kQovoMouseRows);
  Function_AddTable(kQovoTiltRows);
  Function_AddTable(kDeviceMouseRows);
  Function_AddTable(kDeviceTiltRows);
  Function_AddTable(kSystemRows);
  Function_AddTable(kPhoneTileRows);
  Function_AddTable(kVaultRows);
  Function_AddInOrder(kRemainingRows);
}

void Qovo_RegisterConstants() {
  for (const SConstant& c : kConstants) Code_Constant_AddLiteral(c.name, c.value, c.hash);
}

// ---- Rows of the Windows 8 group (Function_Win8.cpp) ------------------------------------------------------

static BUILTIN(F_Win8Unsupported) {
  DebugConsole.Output("Windows8 functionality not supported\n");
  CodeValue_SetReal(result, 0.0);
}
static BUILTIN(F_PushLocalNotification) {
  DebugConsole.Output("Push notification functionality not supported on this platform\n");
  CodeValue_SetReal(result, 0.0);
}
static BUILTIN(F_PushNone) { CodeValue_SetReal(result, -1.0); }

namespace {

// The rows of this file's built-ins in the groups that interleave several files' bindings.
constexpr SBuiltinEntry kShellBindings[] = {
    // kServiceRows (Function_Shell.cpp)
    {"Qovo_OpenURL", F_UrlOpen, 1},
    {"Qovo_OpenURL_ext", F_UrlOpenFirst, 2},
    {"Qovo_OpenURL_full", F_UrlOpenFirst, 3},
    {"url_open", F_UrlOpen, 1},
    {"url_open_ext", F_UrlOpenFirst, 2},
    {"url_open_full", F_UrlOpenFirst, 3},
    {"url_get_domain", F_UrlGetDomain, 1},
    {"Qovo_EnableAds", F_ZeroReals<5>, 5},
    {"Qovo_DisableAds", F_AdsDisable, 0},
    {"Qovo_LeaveRating", F_LeaveRating, 4},
    {"ads_enable", F_ZeroReals<3>, 3},
    {"ads_disable", F_AdsDisable, 1},
    {"ads_event", F_ZeroCounted<1>, 1},
    {"ads_event_preload", F_ZeroCounted<1>, 1},
    {"ads_get_display_width", F_AdsDisplaySize, 1},
    {"ads_get_display_height", F_AdsDisplaySize, 1},
    {"ads_move", F_AdsMove, 3},
    {"ads_interstitial_available", F_Zero, 0},
    {"ads_interstitial_display", F_Zero, 0},
    {"ads_engagement_available", F_Zero, 1},
    {"ads_engagement_launch", F_Zero, 1},
    {"ads_engagement_active", F_Zero, 1},
    {"ads_setup", F_Zero, 2},
    {"ads_set_reward_callback", F_Zero, 1},
    {"playhaven_add_notification_badge", F_Zero, 5},
    {"playhaven_hide_notification_badge", F_Zero, 0},
    {"playhaven_update_notification_badge", F_Zero, 0},
    {"playhaven_position_notification_badge", F_Zero, 4},
    {"pocketchange_display_reward", F_Zero, 0},
    {"pocketchange_display_shop", F_Zero, 0},
    {"clickable_add", F_Zero, 6},
    {"clickable_add_ext", F_Zero, 8},
    {"clickable_change", F_Zero, 4},
    {"clickable_change_ext", F_Zero, 5},
    {"clickable_delete", F_Zero, 1},
    {"clickable_exists", F_Zero, 1},
    {"clickable_set_style", F_Zero, 2},
    {"shop_leave_rating", F_LeaveRating, 4},
    {"Qovo_GetPlatform", F_ZeroCounted<0>, 0},
    {"Qovo_GetDevice", F_MinusOneCounted<0>, 0},
    {"Qovo_GetCPUDetails", F_ZeroCounted<0>, 0},
    {"os_get_info", F_OsGetInfo, 0},
    // kLocaleRows (Function_Shell.cpp)
    {"os_get_language", F_OsGetLanguage, 0},
    {"os_get_region", F_OsGetRegion, 0},
    {"code_is_compiled", F_CodeIsCompiled, 0},
    {"display_get_dpi_x", F_DisplayDpi, 0},
    {"display_get_dpi_y", F_DisplayDpi, 0},
    // kRemainingRows (Function_Shell.cpp)
    {"immersion_play_effect", F_ImmersionPlayEffect, 1},
    {"immersion_stop", F_Zero, 0},
    {"cvl_release_mode", F_ReleaseMode, 1},
    {"qvg_player_run", F_PlayerRun, 4},
    {"qvg_player_restarted", F_PlayerRestarted, 0},
    {"extension_stubfunc_real", F_Zero, 0},
    {"extension_stubfunc_string", F_EmptyText, 0},
    {"ps4_share_screenshot_enable", F_MinusOne, 1},
    {"ps4_share_video_enable", F_MinusOne, 1},
    {"xboxone_get_user_count", F_MinusOne, 0},
    {"xboxone_get_user", F_MinusOne, 1},
    {"xboxone_get_activating_user", F_MinusOne, 1},
    {"xboxone_user_is_active", F_MinusOne, 1},
    {"xboxone_user_is_guest", F_MinusOne, 1},
    {"xboxone_user_is_signed_in", F_MinusOne, 1},
    {"xboxone_user_is_remote", F_MinusOne, 1},
    {"xboxone_gamedisplayname_for_user", F_MinusOne, 1},
    {"xboxone_appdisplayname_for_user", F_MinusOne, 1},
    {"xboxone_user_id_for_user", F_MinusOne, 1},
    {"xboxone_agegroup_for_user", F_MinusOne, 1},
    {"xboxone_gamerscore_for_user", F_MinusOne, 1},
    {"xboxone_reputation_for_user", F_MinusOne, 1},
    {"xboxone_user_for_pad", F_MinusOne, 1},
    {"xboxone_pad_count_for_user", F_MinusOne, 1},
    {"xboxone_pad_for_user", F_MinusOne, 2},
    {"xboxone_sponsor_for_user", F_MinusOne, 2},
    {"xboxone_show_account_picker", F_MinusOne, 2},
    {"xboxone_sprite_add_from_gamerpicture", F_MinusOne, 4},
    {"xboxone_show_profile_card_for_user", F_MinusOne, 2},
    {"xboxone_set_savedata_user", F_MinusOne, 1},
    {"xboxone_get_savedata_user", F_MinusOne, 0},
    {"xboxone_get_file_error", F_MinusOne, 0},
    {"xboxone_was_terminated", F_MinusOne, 0},
    {"xboxone_is_suspending", F_MinusOne, 0},
    {"xboxone_is_constrained", F_MinusOne, 0},
    {"xboxone_suspend", F_MinusOne, 0},
    {"xboxone_show_help", F_MinusOne, 1},
    {"xboxone_check_privilege", F_MinusOne, 3},
    {"xboxone_fire_event", F_MinusOne, -1},
    {"xboxone_get_stats_for_user", F_MinusOne, -1},
    {"xboxone_stats_setup", F_MinusOne, 2},
    {"xboxone_set_rich_presence", F_MinusOne, 3},
    {"xboxone_establish_connection_ip", F_MinusOne, 3},
    {"xboxone_establish_connection_user", F_MinusOne, 3},
    {"xboxone_destroy_connection", F_MinusOne, 1},
    {"xboxone_create_secure_server", F_MinusOne, 3},
    {"xboxone_matchmaking_create", F_MinusOne, 1},
    // kWin8Builtins (Function_Win8.cpp)
    {"win8_livetile_tile_notification", F_Win8Unsupported, 4},
    {"win8_livetile_tile_clear", F_Win8Unsupported, 0},
    {"win8_livetile_badge_notification", F_Win8Unsupported, 1},
    {"win8_livetile_badge_clear", F_Win8Unsupported, 0},
    {"win8_livetile_queue_enable", F_Win8Unsupported, 1},
    {"win8_appbar_enable", F_Win8Unsupported, 1},
    {"win8_appbar_add_element", F_Win8Unsupported, 6},
    {"win8_appbar_remove_element", F_Win8Unsupported, 1},
    {"win8_share_image", F_Win8Unsupported, 3},
    {"win8_share_screenshot", F_Win8Unsupported, 2},
    {"win8_share_file", F_Win8Unsupported, 3},
    {"win8_share_url", F_Win8Unsupported, 3},
    {"win8_share_text", F_Win8Unsupported, 3},
    {"win8_settingscharm_add_entry", F_Win8Unsupported, 2},
    {"win8_settingscharm_add_html_entry", F_Win8Unsupported, 3},
    {"win8_settingscharm_add_xaml_entry", F_Win8Unsupported, 4},
    {"win8_settingscharm_set_xaml_property", F_Win8Unsupported, 4},
    {"win8_settingscharm_get_xaml_property", F_Win8Unsupported, 3},
    {"win8_settingscharm_remove_entry", F_Win8Unsupported, 1},
    {"win8_search_enable", F_Win8Unsupported, 1},
    {"win8_search_disable", F_Win8Unsupported, 0},
    {"win8_search_add_suggestions", F_Win8Unsupported, 1},
    {"win8_device_touchscreen_available", F_Win8Unsupported, 0},
    {"win8_secondarytile_pin", F_Win8Unsupported, 8},
    {"win8_secondarytile_delete", F_Win8Unsupported, 1},
    {"win8_secondarytile_badge_notification", F_Win8Unsupported, 2},
    {"win8_livetile_notification_begin", F_Win8Unsupported, 1},
    {"win8_livetile_notification_secondary_begin", F_Win8Unsupported, 2},
    {"win8_livetile_notification_expiry", F_Win8Unsupported, 1},
    {"win8_livetile_notification_tag", F_Win8Unsupported, 1},
    {"win8_livetile_notification_text_add", F_Win8Unsupported, 1},
    {"win8_livetile_notification_image_add", F_Win8Unsupported, 1},
    {"win8_livetile_notification_end", F_Win8Unsupported, 0},
    // kPushBuiltins (Function_Win8.cpp)
    {"push_local_notification", F_PushLocalNotification, 4},
    {"push_get_first_local_notification", F_PushNone, 1},
    {"push_get_next_local_notification", F_PushNone, 1},
    {"push_cancel_local_notification", F_PushNone, 1},
};

}  // namespace

std::span<const SBuiltinEntry> Function_ShellBindings() { return kShellBindings; }
