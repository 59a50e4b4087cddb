// The store group registers its 74 names in order; with the store layer off every row answers its
// not-available value and reports nothing, and a row given the wrong count or kinds reports it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_Value.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/GameData/GameData_State.h"
#include "runner/Steam/Steam_State.h"
#include "tests/support/BuiltinCallSupport.h"
#include "tests/support/RegistrationTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ValueTestSupport.h"

namespace {

// Name, registered count, argument kinds (R real, S string, A array, I 64-bit integer; "-" none).
struct SRow {
  std::string name;
  int32_t count = 0;
  std::string kinds;
};

std::vector<SRow> Rows() {
  std::istringstream in(R"(
steam_activate_overlay 1 R steam_is_overlay_enabled 0 - steam_is_overlay_activated 0 -
steam_get_persona_name 0 - steam_initialised 0 - steam_is_cloud_enabled_for_app 0 -
steam_is_cloud_enabled_for_account 0 - steam_file_persisted 1 S steam_get_quota_total 0 -
steam_get_quota_free 0 - steam_file_write 3 SSR steam_file_write_file 2 SS steam_file_read 1 S
steam_file_delete 1 S steam_file_exists 1 S steam_file_size 1 S steam_file_share 1 S
steam_publish_workshop_file 4 SSSS steam_is_screenshot_requested 0 - steam_send_screenshot 3 SRR
steam_is_user_logged_on 0 - steam_get_user_steam_id 0 - steam_set_achievement 1 S steam_get_achievement 1 S
steam_clear_achievement 1 S steam_set_stat_int 2 SR steam_set_stat_float 2 SR steam_set_stat_avg_rate 3 SRR
steam_get_stat_int 1 S steam_get_stat_float 1 S steam_get_stat_avg_rate 1 S steam_reset_all_stats 0 -
steam_reset_all_stats_achievements 0 - steam_stats_ready 0 - steam_create_leaderboard 3 SRR
steam_upload_score 2 SR steam_download_scores_around_user 3 SRR steam_download_scores 3 SRR
steam_download_friends_scores 1 S steam_upload_score_buffer 3 SRR steam_get_app_id 0 -
steam_get_user_account_id 0 - steam_ugc_download 2 IS steam_ugc_create_item 2 RR
steam_ugc_start_item_update 2 RI steam_ugc_set_item_title 2 IS steam_ugc_set_item_description 2 IS
steam_ugc_set_item_visibility 2 IR steam_ugc_set_item_tags 2 IA steam_ugc_set_item_content 2 IS
steam_ugc_set_item_preview 2 IS steam_ugc_submit_item_update 2 IS steam_ugc_get_item_update_progress 2 IR
steam_ugc_subscribe_item 1 I steam_ugc_unsubscribe_item 1 I steam_ugc_num_subscribed_items 0 -
steam_ugc_get_subscribed_items 1 R steam_ugc_get_item_install_info 2 IR steam_ugc_get_item_update_info 2 IR
steam_ugc_request_item_details 2 IR steam_ugc_create_query_user 4 RRRR
steam_ugc_create_query_user_ex 7 RRRRRRR steam_ugc_create_query_all 3 RRR
steam_ugc_create_query_all_ex 5 RRRRR steam_ugc_query_set_cloud_filename_filter 2 IS
steam_ugc_query_set_match_any_tag 2 IR steam_ugc_query_set_search_text 2 IS
steam_ugc_query_set_ranked_by_trend_days 2 IR steam_ugc_query_add_required_tag 2 IS
steam_ugc_query_add_excluded_tag 2 IS steam_ugc_query_set_return_long_description 2 IR
steam_ugc_query_set_return_total_only 2 IR steam_ugc_query_set_allow_cached_response 2 IR
steam_ugc_send_query 1 I
)");
  std::vector<SRow> out;
  SRow row;
  while (in >> row.name >> row.count >> row.kinds) {
    if (row.kinds == "-") row.kinds.clear();
    out.push_back(row);
  }
  return out;
}

SValue ArgOfKind(char kind) {
  switch (kind) {
    case 'S': return valuetest::Str("x");
    case 'I': return valuetest::Int64(1);
    case 'A': {
      SValue a = CodeValue_Undefined();
      valuetest::FillRow(&a, 0, {1});
      return a;
    }
    default: return valuetest::Real(1);
  }
}

std::vector<SValue> ArgsOfKinds(const std::string& kinds) {
  std::vector<SValue> args;
  for (char k : kinds) args.push_back(ArgOfKind(k));
  return args;
}

// "real -1", "string ''", "int64 -1" and so on.
std::string Describe(const SValue& v) {
  switch (CodeValue_Kind(&v)) {
    case VALUE_REAL: {
      char text[32];
      std::snprintf(text, sizeof text, "%g", v.val);
      return std::string("real ") + text;
    }
    case VALUE_STRING: return std::string("string '") + (v.str != nullptr ? v.str : "<null>") + "'";
    case VALUE_INT64: return "int64 " + std::to_string(v.v64);
    default: return "kind " + std::to_string(CodeValue_Kind(&v));
  }
}

class SteamRowsTest : public testing::Test {
 protected:
  SteamRowsTest() {
    Steam_ResetState();
    GameData_State().header.steamAppId = 0;
    Function_Finalize();
    Steam_RegisterFunctions();
  }
  ~SteamRowsTest() override {
    Function_Finalize();
    Steam_ResetState();
  }
  std::string CallDescribed(const std::string& name, std::vector<SValue> args) {
    SValue result = calltest::CallBuiltin(name.c_str(), std::move(args));
    std::string out = Describe(result);
    Value_Free(&result);
    return out;
  }
  test::ScopedErrorKinds errors;
};

TEST(SteamRegistration, RegistersTheGroupInOrder) {
  regtest::Table expected;
  for (const SRow& row : Rows()) expected.emplace_back(row.name, row.count);
  ASSERT_EQ(expected.size(), 74u);
  GameData_State().header.steamAppId = 0;
  EXPECT_EQ(regtest::RegisteredBy(Steam_RegisterFunctions), expected);
  Steam_ResetState();
}

TEST_F(SteamRowsTest, EveryRowAnswersItsNotAvailableValueWhileTheLayerIsOff) {
  for (const SRow& row : Rows()) {
    std::string expected = "real -1";
    if (row.name == "steam_get_persona_name" || row.name == "steam_file_read") expected = "string ''";
    if (row.name == "steam_initialised") expected = "real 0";
    // The user id is a 64-bit integer only when there is one; without the layer it is the real -1.
    if (row.name == "steam_ugc_start_item_update" || row.name.rfind("steam_ugc_create_query", 0) == 0) {
      expected = "int64 -1";
    }
    EXPECT_EQ(CallDescribed(row.name, ArgsOfKinds(row.kinds)), expected) << row.name;
  }
  EXPECT_TRUE(errors.errors.empty()) << errors.errors.front().text;
}

TEST_F(SteamRowsTest, WrongCountsAndKindsAreReported) {
  struct {
    const char* name;
    std::vector<SValue> args;
    const char* error;
  } cases[] = {
      {"steam_file_write", {valuetest::Real(1), valuetest::Str("t"), valuetest::Real(1)}, "Illegal argument type"},
      {"steam_ugc_set_item_title", {valuetest::Real(1), valuetest::Str("t")}, "Illegal argument type"},
      {"steam_set_achievement", {valuetest::Str("a"), valuetest::Str("b")}, "Illegal argument count"},
      {"steam_is_overlay_enabled", {valuetest::Real(1)}, "Illegal argument count"},
  };
  for (auto& c : cases) {
    errors.errors.clear();
    EXPECT_EQ(CallDescribed(c.name, std::move(c.args)), "real -1") << c.name;
    EXPECT_EQ(errors.KindOf(c.error), "goes on") << c.name;
  }
}

TEST_F(SteamRowsTest, InitialisedTakesAnyArguments) {
  EXPECT_EQ(CallDescribed("steam_initialised", {valuetest::Str("x"), valuetest::Real(2)}), "real 0");
  EXPECT_TRUE(errors.errors.empty());
}

}  // namespace
