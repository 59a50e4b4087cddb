// The platform module registers its rows in the order and with the argument counts that fix their
// indices, the store's purchase and achievement rows among them, and adds its constants.
#include <gtest/gtest.h>

#include <string>

#include "runner/Code/Code_Constant.h"
#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_Testing.h"
#include "runner/Code/Code_Value.h"
#include "runner/Function/Function_Registrars.h"
#include "tests/support/RegistrationTestSupport.h"

namespace {

TEST(QovoRegistration, RegistersItsRowsInOrder) {
  const regtest::Table expected = regtest::ParseRows(
      "iap_activate 1 iap_status 0 iap_acquire 2 iap_consume 1 iap_is_purchased 1 "
      "iap_enumerate_products 1 iap_restore_all 0 iap_product_details 2 iap_purchase_details 2 "
      "iap_store_status 0 iap_event_queue 0 iap_product_status 1 iap_is_downloaded 1 iap_product_files "
      "2 iap_files_purchased 0 "
      "Qovo_AddVirtualKey 5 Qovo_DeleteVirtualKey 1 Qovo_ShowVirtualKey 1 Qovo_HideVirtualKey 1 "
      "virtual_key_add 5 virtual_key_delete 1 virtual_key_show 1 virtual_key_hide 1 "
      "Qovo_LoginAchievements 0 Qovo_LogoutAchievements 0 Qovo_PostAchievement 2 Qovo_PostScore 2 "
      "Qovo_AchievementsAvailable 0 achievement_available 0 achievement_post_score 2 achievement_post "
      "2 achievement_increment 2 achievement_event 1 achievement_login 0 achievement_logout 0 "
      "achievement_reset 0 achievement_show_achievements 0 achievement_show 2 "
      "achievement_show_leaderboards 0 achievement_load_friends 0 achievement_load_leaderboard 4 "
      "achievement_get_pic 1 achievement_get_info 1 achievement_load_progress 0 "
      "achievement_send_challenge 5 achievement_get_challenges 0 "
      "achievement_show_challenge_notifications 3 cloud_file_save 2 cloud_string_save 2 "
      "cloud_synchronise 0 "
      "Qovo_OpenURL 1 "
      "Qovo_OpenURL_ext 2 Qovo_OpenURL_full 3 url_open 1 url_open_ext 2 url_open_full 3 url_get_domain 1 "
      "Qovo_EnableAds 5 Qovo_DisableAds 0 Qovo_LeaveRating 4 ads_enable 3 ads_disable 1 ads_event 1 "
      "ads_event_preload 1 ads_get_display_width 1 ads_get_display_height 1 ads_move 3 "
      "ads_interstitial_available 0 ads_interstitial_display 0 ads_engagement_available 1 "
      "ads_engagement_launch 1 ads_engagement_active 1 ads_setup 2 ads_set_reward_callback 1 "
      "playhaven_add_notification_badge 5 playhaven_hide_notification_badge 0 "
      "playhaven_update_notification_badge 0 playhaven_position_notification_badge 4 "
      "pocketchange_display_reward 0 pocketchange_display_shop 0 clickable_add 6 clickable_add_ext 8 "
      "clickable_change 4 clickable_change_ext 5 clickable_delete 1 clickable_exists 1 "
      "clickable_set_style 2 shop_leave_rating 4 Qovo_GetTimer 0 Qovo_GetPlatform 0 Qovo_GetDevice 0 "
      "Qovo_GetCPUDetails 0 Qovo_GetConfig 0 get_timer 0 os_get_config 0 os_get_info 0 os_get_language 0 "
      "os_get_region 0 code_is_compiled 0 display_get_dpi_x 0 display_get_dpi_y 0 display_set_gui_size 2 "
      "display_get_gui_width 0 display_get_gui_height 0 display_set_gui_maximise 2 device_mouse_x_to_gui 1 "
      "device_mouse_y_to_gui 1 Qovo_SelectPicture 0 Qovo_GetPictureSprite 0 device_ios_get_imagename 0 "
      "device_ios_get_image 0 "
      "Qovo_OF_StartDashboard 0 Qovo_OF_AddAchievement 2 Qovo_OF_AddLeaderboard -1 "
      "Qovo_OF_SendChallenge 3 Qovo_OF_SendInvite 1 Qovo_OF_SendSocial 3 Qovo_OF_SetURL 1 "
      "Qovo_OF_AcceptChallenge 0 Qovo_OF_IsOnline 0 Qovo_OF_SendChallengeResult 2 openfeint_start 0 "
      "achievement_map_achievement 2 achievement_map_leaderboard -1 openfeint_send_challenge 3 "
      "openfeint_send_invite 1 openfeint_send_social 3 openfeint_set_url 1 openfeint_accept_challenge "
      "0 achievement_login_status 0 openfeint_send_result 2 "
      "Qovo_MouseCheckButton 2 Qovo_MouseCheckButtonPressed 2 "
      "Qovo_MouseCheckButtonReleased 2 Qovo_MouseX 1 Qovo_MouseY 1 Qovo_MouseXRaw 1 Qovo_MouseYRaw 1 "
      "Qovo_GetTiltX 0 Qovo_GetTiltY 0 Qovo_GetTiltZ 0 Qovo_IsKeypadOpen 0 device_mouse_check_button 2 "
      "device_mouse_check_button_pressed 2 device_mouse_check_button_released 2 device_mouse_x 1 "
      "device_mouse_y 1 device_mouse_raw_x 1 device_mouse_raw_y 1 device_get_tilt_x 0 device_get_tilt_y 0 "
      "device_get_tilt_z 0 device_is_keypad_open 0 facebook_init 0 facebook_login 2 facebook_status 0 "
      "facebook_graph_request 4 facebook_dialog 3 facebook_logout 0 facebook_user_id 0 "
      "facebook_accesstoken 0 facebook_launch_offerwall 1 facebook_post_message 7 facebook_send_invite 5 "
      "facebook_check_permission 1 facebook_request_read_permissions 1 "
      "facebook_request_publish_permissions 1 Qovo_OSPauseEvent 0 os_is_paused 0 window_has_focus 0 "
      "base64_encode 1 base64_decode 1 md5_string_unicode 1 md5_string_utf8 1 md5_file 1 "
      "sha1_string_unicode 1 sha1_string_utf8 1 sha1_file 1 os_is_network_connected 0 os_powersave_enable 1 "
      "os_lock_orientation 1 analytics_event 1 analytics_event_ext -1 winphone_tile_title 1 "
      "winphone_tile_count 1 winphone_tile_back_title 1 winphone_tile_back_content 1 "
      "winphone_tile_back_content_wide 1 winphone_tile_front_image 1 winphone_tile_front_image_small 1 "
      "winphone_tile_front_image_wide 1 winphone_tile_back_image 1 winphone_tile_back_image_wide 1 "
      "winphone_tile_background_color 1 winphone_tile_background_colour 1 winphone_tile_icon_image 1 "
      "winphone_tile_small_icon_image 1 winphone_tile_wide_content 2 winphone_tile_cycle_images -1 "
      "winphone_tile_small_background_image 1 vaultkeepLogin 2 vaultkeepSave 2 vaultkeepLoad 1 "
      "vaultkeepIsLoggedIn 0 vaultkeepIsLoaded 0 immersion_play_effect 1 immersion_stop 0 "
      "cvl_release_mode 1 application_surface_draw_enable 1 application_get_position 0 "
      "application_surface_enable 1 application_surface_is_enabled 0 qvg_player_run 4 "
      "qvg_player_restarted 0 qvg_player_launch_args 0 extension_stubfunc_real 0 "
      "extension_stubfunc_string 0 ps4_share_screenshot_enable 1 ps4_share_video_enable 1 "
      "xboxone_get_user_count 0 xboxone_get_user 1 xboxone_get_activating_user 1 xboxone_user_is_active 1 "
      "xboxone_user_is_guest 1 xboxone_user_is_signed_in 1 xboxone_user_is_remote 1 "
      "xboxone_gamedisplayname_for_user 1 xboxone_appdisplayname_for_user 1 xboxone_user_id_for_user 1 "
      "xboxone_agegroup_for_user 1 xboxone_gamerscore_for_user 1 xboxone_reputation_for_user 1 "
      "xboxone_user_for_pad 1 xboxone_pad_count_for_user 1 xboxone_pad_for_user 2 "
      "xboxone_sponsor_for_user 2 xboxone_show_account_picker 2 xboxone_sprite_add_from_gamerpicture 4 "
      "xboxone_show_profile_card_for_user 2 xboxone_set_savedata_user 1 xboxone_get_savedata_user 0 "
      "xboxone_get_file_error 0 xboxone_was_terminated 0 xboxone_is_suspending 0 xboxone_is_constrained 0 "
      "xboxone_suspend 0 xboxone_show_help 1 xboxone_check_privilege 3 xboxone_fire_event -1 "
      "xboxone_get_stats_for_user -1 xboxone_stats_setup 2 xboxone_set_rich_presence 3 "
      "xboxone_establish_connection_ip 3 xboxone_establish_connection_user 3 xboxone_destroy_connection 1 "
      "xboxone_create_secure_server 3 xboxone_matchmaking_create 1 ");
  const regtest::Table rows = regtest::RegisteredBy(Qovo_RegisterFunctions);
  EXPECT_EQ(rows.size(), 257u);
  EXPECT_EQ(rows, expected);
}

TEST(QovoRegistration, AliasesAreEntriesOfTheirOwnCallingOneFunction) {
  Function_Finalize();
  Qovo_RegisterFunctions();
  const struct {
    const char* a;
    const char* b;
  } aliases[] = {
      {"url_open", "Qovo_OpenURL"},          {"virtual_key_add", "Qovo_AddVirtualKey"},
      {"os_is_paused", "Qovo_OSPauseEvent"}, {"device_mouse_x", "Qovo_MouseX"},
      {"get_timer", "Qovo_GetTimer"},        {"winphone_tile_background_color", "winphone_tile_background_colour"}};
  for (const auto& pair : aliases) {
    int32_t a = -1, b = -1;
    ASSERT_TRUE(Function_Find(pair.a, &a));
    ASSERT_TRUE(Function_Find(pair.b, &b));
    EXPECT_NE(a, b);
    EXPECT_EQ(CodeFunction_GetEntry(a).function, CodeFunction_GetEntry(b).function) << pair.a;
  }
  Function_Finalize();
}

TEST(QovoRegistration, AddsItsConstantsAfterTheBuiltInOnes) {
  Code_Constant_Finalize();
  Code_Constant_Init();
  const int32_t before = Code_Constant_Count();
  Qovo_RegisterConstants();
  EXPECT_EQ(Code_Constant_Count() - before, 82);
  const struct {
    const char* name;
    double value;
  } cases[] = {
      {"os_unknown", -1},
      {"os_windows", 0},
      {"os_win32", 0},
      {"os_linux", 6},
      {"os_win8native", 9},
      {"os_llvm_win32", 65536},
      {"os_llvm_winphone", 65543},
      {"device_ios_unknown", -1},
      {"device_emulator", 256},
      {"device_tablet", 2},
      {"browser_not_a_browser", -1},
      {"browser_ie_mobile", 10},
      {"of_challenge_tie", 2},
      {"leaderboard_type_time_mins_secs", 1},
      {"achievement_our_info", 1002},
      {"achievement_challenge_launched", 1011},
      {"achievement_type_achievement_score", 1},
      {"asset_unknown", -1},
      {"asset_timeline", 8},
      {"ds_type_map", 1},
      {"ds_type_priority", 6},
      {"fb_login_forcing_safari", 5},
  };
  for (const auto& c : cases) {
    const SValue* v = Code_Constant_Find(c.name);
    ASSERT_NE(v, nullptr) << c.name;
    EXPECT_EQ(CodeValue_Kind(v), VALUE_REAL) << c.name;
    EXPECT_EQ(v->val, c.value) << c.name;
  }
  Code_Constant_Finalize();
}

}  // namespace
