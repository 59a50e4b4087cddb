// The names of the tablet and push-notification services of other targets: registered so scripts
// written for them compile and run here, where each call logs that it is not supported and answers
// 0 (or -1 for the push queries). No argument is read.
// The table keeps the group's fixed order; a row whose work is another area's has its binding in that
// area's file, declared in Function_Bindings.h.
#include "runner/Core/Core_Console.h"
#include "runner/Function/Function_Bindings.h"
#include "runner/Function/Function_Builtin.h"
#include "runner/Function/Function_Registrars.h"

namespace {
constexpr SBuiltinEntry kWin8Builtins[] = {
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
};

constexpr SBuiltinEntry kPushBuiltins[] = {
    {"push_local_notification", F_PushLocalNotification, 4},
    {"push_get_first_local_notification", F_PushNone, 1},
    {"push_get_next_local_notification", F_PushNone, 1},
    {"push_cancel_local_notification", F_PushNone, 1},
};

}  // namespace

void InitWin8Functions() { Function_AddTable(kWin8Builtins); }

void InitPushFunctions() {
  DebugConsole.Output("InitPushFunctions...");
  Function_AddTable(kPushBuiltins);
}
