// The store rows with the layer started on the fake client: the overlay page truncated, the user id
// as a 64-bit integer, cloud files, and a write size that cannot reach past its text.
#include <gtest/gtest.h>

#include <string>

#include "runner/Code/Code_Function.h"
#include "runner/Function/Function_Registrars.h"
#include "tests/Steam/Steam_TestSupport.h"
#include "tests/support/BuiltinCallSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ValueTestSupport.h"

namespace {

using valuetest::Real;
using valuetest::Str;

class SteamRowsOnTest : public test::SteamFixture {
 protected:
  SteamRowsOnTest() {
    Function_Finalize();
    Steam_RegisterFunctions();
    fake.calls.clear();
  }
  ~SteamRowsOnTest() override { Function_Finalize(); }
  test::ScopedErrorRecorder errors;
};

TEST_F(SteamRowsOnTest, OverlayPagesTruncateAndStopAtFive) {
  ASSERT_TRUE(Steam_IsInitialised());
  EXPECT_EQ(calltest::CallBuiltinReal("steam_activate_overlay", {Real(2.7)}), 1);
  EXPECT_EQ(calltest::CallBuiltinReal("steam_activate_overlay", {Real(5.9)}), 1);
  EXPECT_EQ(calltest::CallBuiltinReal("steam_activate_overlay", {Real(6)}), 0);
  EXPECT_EQ(calltest::CallBuiltinReal("steam_activate_overlay", {Real(-1)}), 0);
  EXPECT_EQ(fake.calls, (std::vector<std::string>{"ActivateOverlay Players", "ActivateOverlay Achievements"}));
}

TEST_F(SteamRowsOnTest, UserIdKeepsAllItsDigits) {
  fake.steamId = 76561197960287930ull;  // above 2^53
  SValue id = calltest::CallBuiltin("steam_get_user_steam_id", {});
  ASSERT_EQ(CodeValue_Kind(&id), VALUE_INT64);
  EXPECT_EQ(static_cast<uint64_t>(id.v64), 76561197960287930ull);
  Value_Free(&id);
  EXPECT_EQ(calltest::CallBuiltinReal("steam_get_user_account_id", {}), 22202);
}

TEST_F(SteamRowsOnTest, CloudFiles) {
  EXPECT_EQ(calltest::CallBuiltinReal("steam_file_write", {Str("save"), Str("hello"), Real(3)}), 1);
  EXPECT_EQ(fake.cloud["save"], "hel");
  // A size past the text writes the text and no more.
  EXPECT_EQ(calltest::CallBuiltinReal("steam_file_write", {Str("save"), Str("hi"), Real(4096)}), 1);
  EXPECT_EQ(fake.cloud["save"], "hi");
  SValue text = calltest::CallBuiltin("steam_file_read", {Str("save")});
  EXPECT_STREQ(text.str, "hi");
  Value_Free(&text);
  EXPECT_EQ(calltest::CallBuiltinReal("steam_file_size", {Str("save")}), 2);
  EXPECT_EQ(calltest::CallBuiltinReal("steam_get_quota_free", {}), 900);
  console.text.clear();
  text = calltest::CallBuiltin("steam_file_read", {Str("none")});
  EXPECT_STREQ(text.str, "");
  Value_Free(&text);
  EXPECT_EQ(console.text, "File read failed: file does not exist\n");
  fs.AddFile(test::kBundle + "local.txt", "from disk");
  EXPECT_EQ(calltest::CallBuiltinReal("steam_file_write_file", {Str("c"), Str("local.txt")}), 1);
  EXPECT_EQ(fake.cloud["c"], "from disk");
  EXPECT_EQ(calltest::CallBuiltinReal("steam_file_delete", {Str("c")}), 1);
  EXPECT_EQ(calltest::CallBuiltinReal("steam_file_exists", {Str("c")}), 0);
  EXPECT_TRUE(errors.errors.empty());
}

TEST_F(SteamRowsOnTest, ScreenshotRequestsAreReadOnce) {
  fake.pending.push_back([](ISteamEvents* e) { e->ScreenshotRequested(); });
  Steam_Update();
  EXPECT_EQ(calltest::CallBuiltinReal("steam_is_screenshot_requested", {}), 1);
  EXPECT_EQ(calltest::CallBuiltinReal("steam_is_screenshot_requested", {}), 0);
  EXPECT_EQ(calltest::CallBuiltinReal("steam_send_screenshot", {Str("shot.png"), Real(4), Real(3)}), -1);
  fs.AddFile(test::kBundle + "shot.png", "png");
  EXPECT_EQ(calltest::CallBuiltinReal("steam_send_screenshot", {Str("shot.png"), Real(4), Real(3)}), 7);
}


TEST_F(SteamRowsOnTest, WorkshopRowsPassHandlesWholeAndRoundTheirNumbers) {
  SValue update = calltest::CallBuiltin("steam_ugc_start_item_update", {Real(480.5), valuetest::Int64(42)});
  ASSERT_EQ(CodeValue_Kind(&update), VALUE_INT64);
  EXPECT_EQ(static_cast<uint64_t>(update.v64), fake.nextUpdateHandle);
  EXPECT_EQ(calltest::CallBuiltinReal("steam_ugc_set_item_title", {valuetest::Int64(update.v64), Str("T")}), 1);
  EXPECT_EQ(calltest::CallBuiltinReal("steam_ugc_set_item_visibility", {valuetest::Int64(update.v64), Real(2.5)}), 1);
  SValue query = calltest::CallBuiltin("steam_ugc_create_query_all", {Real(1), Real(2), Real(3.5)});
  ASSERT_EQ(CodeValue_Kind(&query), VALUE_INT64);
  EXPECT_EQ(calltest::CallBuiltinReal("steam_ugc_query_set_match_any_tag", {valuetest::Int64(query.v64), Real(0.25)}),
            1);
  EXPECT_EQ(
      calltest::CallBuiltinReal("steam_ugc_query_set_allow_cached_response", {valuetest::Int64(query.v64), Real(60.5)}),
      1);
  const std::string q = std::to_string(query.v64);
  EXPECT_EQ(fake.calls, (std::vector<std::string>{
                            "StartItemUpdate 480 42", "SetItemTitle " + std::to_string(update.v64) + " T",
                            "SetItemVisibility " + std::to_string(update.v64) + " 2", "CreateQueryAll 1 2 0 480 4",
                            "QueryOption " + q + " 1 '' 1", "QueryOption " + q + " 8 '' 60"}));
  EXPECT_TRUE(errors.errors.empty());
  // Handles must be 64-bit integers, as the rows that make them give them.
  EXPECT_EQ(calltest::CallBuiltinReal("steam_ugc_set_item_title", {Real(1), Str("T")}), -1);
  ASSERT_EQ(errors.errors.size(), 1u);
  EXPECT_NE(errors.errors[0].find("Illegal argument type"), std::string::npos);
  Value_Free(&update);
  Value_Free(&query);
}

}  // namespace
