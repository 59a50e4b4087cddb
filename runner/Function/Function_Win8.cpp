// The names of the tablet and push-notification services of other targets: registered so scripts
// written for them compile and run here, where each call logs that it is not supported and answers
// 0 (or -1 for the push queries). No argument is read.
// The group's list of names keeps its fixed order; a row whose work is another area's is bound, and kept
// in the table, of that area's file (Function_AddInOrder).
#include "runner/Core/Core_Console.h"
#include "runner/Function/Function_Bindings.h"
#include "runner/Function/Function_Builtin.h"
#include "runner/Function/Function_Registrars.h"

namespace {
constexpr SBuiltinName kWin8Builtins[] = {
    "win8_livetile_tile_notification",
    "win8_livetile_tile_clear",
    "win8_livetile_badge_notification",
    "win8_livetile_badge_clear",
    "win8_livetile_queue_enable",
    "win8_appbar_enable",
    "win8_appbar_add_element",
    "win8_appbar_remove_element",
    "win8_share_image",
    "win8_share_screenshot",
    "win8_share_file",
    "win8_share_url",
    "win8_share_text",
    "win8_settingscharm_add_entry",
    "win8_settingscharm_add_html_entry",
    "win8_settingscharm_add_xaml_entry",
    "win8_settingscharm_set_xaml_property",
    "win8_settingscharm_get_xaml_property",
    "win8_settingscharm_remove_entry",
    "win8_search_enable",
    "win8_search_disable",
    "win8_search_add_suggestions",
    "win8_device_touchscreen_available",
    "win8_secondarytile_pin",
    "win8_secondarytile_delete",
    "win8_secondarytile_badge_notification",
    "win8_livetile_notification_begin",
    "win8_livetile_notification_secondary_begin",
    "win8_livetile_notification_expiry",
    "win8_livetile_notification_tag",
    "win8_livetile_notification_text_add",
    "win8_livetile_notification_image_add",
    "win8_livetile_notification_end",
};

constexpr SBuiltinName kPushBuiltins[] = {
    "push_local_notification",
    "push_get_first_local_notification",
    "push_get_next_local_notification",
    "push_cancel_local_notification",
};

}  // namespace

void InitWin8Functions() { Function_AddInOrder(kWin8Builtins); }

void InitPushFunctions() {
  DebugConsole.Output("InitPushFunctions...");
  Function_AddInOrder(kPushBuiltins);
}
