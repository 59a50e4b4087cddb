// The achievement, social and cloud rows: their two runs in order, argument checks, and the cloud rows'
// request ids and missing files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/Achievement/Achievement_State.h"
#include "runner/Code/Code_Function.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/Run/Run_Async.h"
#include "tests/File/File_TestSupport.h"
#include "tests/support/BuiltinCallSupport.h"
#include "tests/support/RegistrationTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ValueTestSupport.h"

namespace {

using valuetest::Real;
using valuetest::Str;

TEST(AchievementRegistration, RegistersBothRunsInOrder) {
  EXPECT_EQ(regtest::RegisteredBy(Function_RegisterAchievements), regtest::ParseRows(R"(
Qovo_LoginAchievements 0 Qovo_LogoutAchievements 0 Qovo_PostAchievement 2 Qovo_PostScore 2
Qovo_AchievementsAvailable 0 achievement_available 0 achievement_post_score 2 achievement_post 2
achievement_increment 2 achievement_event 1 achievement_login 0 achievement_logout 0 achievement_reset 0
achievement_show_achievements 0 achievement_show 2 achievement_show_leaderboards 0 achievement_load_friends 0
achievement_load_leaderboard 4 achievement_get_pic 1 achievement_get_info 1 achievement_load_progress 0
achievement_send_challenge 5 achievement_get_challenges 0 achievement_show_challenge_notifications 3
cloud_file_save 2 cloud_string_save 2 cloud_synchronise 0)"));
  EXPECT_EQ(regtest::RegisteredBy(Function_RegisterSocial), regtest::ParseRows(R"(
Qovo_OF_StartDashboard 0 Qovo_OF_AddAchievement 2 Qovo_OF_AddLeaderboard -1 Qovo_OF_SendChallenge 3
Qovo_OF_SendInvite 1 Qovo_OF_SendSocial 3 Qovo_OF_SetURL 1 Qovo_OF_AcceptChallenge 0 Qovo_OF_IsOnline 0
Qovo_OF_SendChallengeResult 2 openfeint_start 0 achievement_map_achievement 2 achievement_map_leaderboard -1
openfeint_send_challenge 3 openfeint_send_invite 1 openfeint_send_social 3 openfeint_set_url 1
openfeint_accept_challenge 0 achievement_login_status 0 openfeint_send_result 2)"));
}

class AchievementRowsTest : public test::MemoryFileFixture {
 protected:
  AchievementRowsTest() {
    Function_Finalize();
    Function_AchievementsStart();
    Function_AchievementsMarkUnavailable();
    Function_RegisterAchievements();
    Function_RegisterSocial();
  }
  ~AchievementRowsTest() override {
    Function_Finalize();
    Achievement_ResetState();
  }
  test::ScopedErrorKinds errors;
};

TEST_F(AchievementRowsTest, ArgumentChecks) {
  const struct {
    const char* name;
    std::vector<SValue> args;
    const char* error;  // "" for none
  } cases[] = {
      {"achievement_post", {Str("WIN"), Real(100)}, ""},
      {"achievement_post", {Real(1), Real(100)}, "Illegal argument type"},
      {"achievement_post", {Str("WIN")}, "Illegal argument count"},
      {"achievement_login", {Real(1)}, "Illegal argument count"},
      {"achievement_available", {}, ""},
      {"achievement_map_leaderboard", {Str("a"), Str("b")}, ""},
      {"achievement_map_leaderboard", {Str("a"), Real(1), Real(2)}, ""},
      {"achievement_map_leaderboard", {Str("a")}, "Illegal argument count"},
      {"achievement_map_leaderboard", {Str("a"), Real(1), Real(2), Real(3)}, "Illegal argument count"},
      {"achievement_show", {Real(1)}, ""},
      {"cloud_string_save", {Str("a"), Real(1)}, "Illegal argument type"},
  };
  for (auto& c : cases) {
    errors.errors.clear();
    EXPECT_EQ(calltest::CallBuiltinReal(c.name, std::move(c.args)), 0) << c.name;
    // Argument errors are reported and the script goes on.
    EXPECT_EQ(errors.KindOf(c.error), *c.error == '\0' ? "" : "goes on") << c.name;
  }
  EXPECT_TRUE(Achievement_State().entries.empty());
  SValue text = calltest::CallBuiltin("openfeint_accept_challenge", {});
  EXPECT_EQ(CodeValue_Kind(&text), VALUE_STRING);
  EXPECT_STREQ(text.str, "");
  Value_Free(&text);
}

TEST_F(AchievementRowsTest, CloudRowsAnswerTheNextRequestIdWithoutTakingIt) {
  const double id = RunAsync_NextRequestId();
  EXPECT_EQ(calltest::CallBuiltinReal("cloud_string_save", {Str("a"), Str("d")}), id);
  EXPECT_EQ(calltest::CallBuiltinReal("cloud_string_save", {Str("b"), Str("d")}), id);
  EXPECT_EQ(calltest::CallBuiltinReal("cloud_synchronise", {}), id);
  console.text.clear();
  EXPECT_EQ(calltest::CallBuiltinReal("cloud_file_save", {Str("nowhere.txt"), Str("d")}), 0);
  EXPECT_EQ(console.text, "ERROR!!! :: Failed to open file: nowhere.txt\n");
  fs.AddFile(test::kBundle + "there.txt", "data");
  EXPECT_EQ(calltest::CallBuiltinReal("cloud_file_save", {Str("there.txt"), Str("d")}), id);
}

}  // namespace
