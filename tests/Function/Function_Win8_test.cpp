// The tablet and push-notification names: registered in order, each call logging its line and
// answering 0 (or -1 for the push queries) whatever it is given.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_State.h"
#include "runner/Code/Code_Value.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/VM/VM_Exec.h"
#include "runner/VM/VM_Testing.h"
#include "tests/support/RegistrationTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using regtest::Table;

Table Parse(const char* text) {
  const Table out = regtest::ParseRows(text);
  return out;
}

const Table kWin8 = Parse(R"(
win8_livetile_tile_notification 4 win8_livetile_tile_clear 0 win8_livetile_badge_notification 1
win8_livetile_badge_clear 0 win8_livetile_queue_enable 1 win8_appbar_enable 1 win8_appbar_add_element 6
win8_appbar_remove_element 1 win8_share_image 3 win8_share_screenshot 2 win8_share_file 3 win8_share_url 3
win8_share_text 3 win8_settingscharm_add_entry 2 win8_settingscharm_add_html_entry 3
win8_settingscharm_add_xaml_entry 4 win8_settingscharm_set_xaml_property 4
win8_settingscharm_get_xaml_property 3 win8_settingscharm_remove_entry 1 win8_search_enable 1
win8_search_disable 0 win8_search_add_suggestions 1 win8_device_touchscreen_available 0
win8_secondarytile_pin 8 win8_secondarytile_delete 1 win8_secondarytile_badge_notification 2
win8_livetile_notification_begin 1 win8_livetile_notification_secondary_begin 2
win8_livetile_notification_expiry 1 win8_livetile_notification_tag 1 win8_livetile_notification_text_add 1
win8_livetile_notification_image_add 1 win8_livetile_notification_end 0
)");

const Table kPush = Parse(R"(
push_local_notification 4 push_get_first_local_notification 1 push_get_next_local_notification 1
push_cancel_local_notification 1
)");

Table Registered() { return regtest::RegisteredRows(); }

// Calls the built-in at `index` with `argc` arguments of mixed kinds.
double Call(int32_t index, int32_t argc) {
  std::vector<SValue> args(static_cast<size_t>(argc), CodeValue_Undefined());
  std::vector<SValue*> pointers;
  for (int32_t i = 0; i < argc; ++i) {
    if (i % 2 == 0)
      CodeValue_SetString(&args[i], "x");
    else
      CodeValue_SetReal(&args[i], i);
    pointers.push_back(&args[i]);
  }
  SValue result = CodeValue_Undefined();
  Code_State().currentBuiltin = index;
  VM_CallBuiltin(nullptr, nullptr, &result, argc, index, pointers.data());
  for (SValue& v : args) Value_Free(&v);
  const double d = CodeValue_Kind(&result) == VALUE_REAL ? result.val : -99.0;
  Value_Free(&result);
  return d;
}

TEST(Win8Stubs, RegisterInOrderAndLogEachCall) {
  ASSERT_EQ(kWin8.size(), 33u);
  Function_Finalize();
  InitWin8Functions();
  ASSERT_EQ(Registered(), kWin8);
  const std::string line = "Windows8 functionality not supported\n";
  for (int32_t i = 0; i < CodeFunction_Count(); ++i) {
    test::ScopedConsoleCapture console;
    EXPECT_EQ(Call(i, kWin8[static_cast<size_t>(i)].second), 0.0) << kWin8[static_cast<size_t>(i)].first;
    EXPECT_EQ(console.text, line) << kWin8[static_cast<size_t>(i)].first;
  }
  Function_Finalize();
}

TEST(PushStubs, RegisterInOrderAndAnswerNone) {
  ASSERT_EQ(kPush.size(), 4u);
  Function_Finalize();
  {
    test::ScopedConsoleCapture console;
    InitPushFunctions();
    EXPECT_EQ(console.text, "InitPushFunctions...");
  }
  ASSERT_EQ(Registered(), kPush);
  const double answers[] = {0.0, -1.0, -1.0, -1.0};
  for (int32_t i = 0; i < 4; ++i) {
    test::ScopedConsoleCapture console;
    EXPECT_EQ(Call(i, kPush[static_cast<size_t>(i)].second), answers[i]) << kPush[static_cast<size_t>(i)].first;
    EXPECT_EQ(console.text, i == 0 ? "Push notification functionality not supported on this platform\n" : "")
        << kPush[static_cast<size_t>(i)].first;
  }
  Function_Finalize();
}

}  // namespace
