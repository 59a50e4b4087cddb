// The achievement, social and cloud built-ins. No achievement service exists on this platform: the
// rows check their arguments and answer 0; the platform hooks they would call do nothing here.
#include "runner/Achievement/Achievement_Cache.h"
#include "runner/Achievement/Achievement_State.h"
#include "runner/Code/Code_RuntimeError.h"
#include "runner/Core/Core_Console.h"
#include "runner/Function/Function_Builtin.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/Run/Run_Async.h"

namespace {

bool CountIs(int32_t argc, bool ok) {
  if (!ok) Code_ReportError("Illegal argument count");
  return ok;
}

bool NameAndNumber(int32_t argc, SValue* args) {
  if (!CountIs(argc, argc == 2)) return false;
  if (CodeValue_Kind(&args[0]) != VALUE_STRING || CodeValue_Kind(&args[1]) != VALUE_REAL) {
    Code_ReportError("Illegal argument type");
    return false;
  }
  return true;
}

bool TwoStrings(int32_t argc, SValue* args) {
  if (!CountIs(argc, argc == 2)) return false;
  if (CodeValue_Kind(&args[0]) != VALUE_STRING || CodeValue_Kind(&args[1]) != VALUE_STRING) {
    Code_ReportError("Illegal argument type");
    return false;
  }
  return true;
}

}  // namespace

// Count checks only; the service hooks are empty here.
template <int32_t kCount>
static BUILTIN(F_AchievementCount) {
  CodeValue_SetReal(result, 0);
  CountIs(argc, argc == kCount);
}
static BUILTIN(F_AchievementAvailable) {
  CodeValue_SetReal(result, 0);
  if (CountIs(argc, argc == 0)) CodeValue_SetReal(result, Achievement_State().available ? 1 : 0);
}
static BUILTIN(F_AchievementPost) {
  CodeValue_SetReal(result, 0);
  NameAndNumber(argc, args);
}
static BUILTIN(F_AchievementEvent) {
  CodeValue_SetReal(result, 0);
  OutputConsole.Output("Calling F_Qovo_AchievementEvent\n");
}
static BUILTIN(F_AchievementNothing) { CodeValue_SetReal(result, 0); }
// Takes two or three arguments; the registry only knows one count or any, so the row checks it itself.
static BUILTIN(F_AchievementMapLeaderboard) {
  CodeValue_SetReal(result, 0);
  CountIs(argc, argc == 2 || argc == 3);
}
static BUILTIN(F_AchievementAcceptChallenge) {
  CodeValue_SetString(result, "");
  CountIs(argc, argc == 0);
}
// The result is the id the next asynchronous request will take; the counter is left where it is.
static BUILTIN(F_CloudFileSave) {
  CodeValue_SetReal(result, 0);
  if (!TwoStrings(argc, args)) return;
  const int32_t id = RunAsync_NextRequestId();
  if (AchievementCloud_FileSave(args[0].str, args[1].str)) CodeValue_SetReal(result, id);
}
static BUILTIN(F_CloudStringSave) {
  CodeValue_SetReal(result, 0);
  if (TwoStrings(argc, args)) CodeValue_SetReal(result, RunAsync_NextRequestId());
}
static BUILTIN(F_CloudSynchronise) { CodeValue_SetReal(result, RunAsync_NextRequestId()); }

namespace {

constexpr SBuiltinEntry kAchievementTable[] = {
    {"Qovo_LoginAchievements", F_AchievementCount<0>, 0},
    {"Qovo_LogoutAchievements", F_AchievementCount<0>, 0},
    {"Qovo_PostAchievement", F_AchievementPost, 2},
    {"Qovo_PostScore", F_AchievementPost, 2},
    {"Qovo_AchievementsAvailable", F_AchievementAvailable, 0},
    {"achievement_available", F_AchievementAvailable, 0},
    {"achievement_post_score", F_AchievementPost, 2},
    {"achievement_post", F_AchievementPost, 2},
    {"achievement_increment", F_AchievementPost, 2},
    {"achievement_event", F_AchievementEvent, 1},
    {"achievement_login", F_AchievementCount<0>, 0},
    {"achievement_logout", F_AchievementCount<0>, 0},
    {"achievement_reset", F_AchievementNothing, 0},
    {"achievement_show_achievements", F_AchievementNothing, 0},
    {"achievement_show", F_AchievementNothing, 2},
    {"achievement_show_leaderboards", F_AchievementNothing, 0},
    {"achievement_load_friends", F_AchievementNothing, 0},
    {"achievement_load_leaderboard", F_AchievementNothing, 4},
    {"achievement_get_pic", F_AchievementNothing, 1},
    {"achievement_get_info", F_AchievementNothing, 1},
    {"achievement_load_progress", F_AchievementNothing, 0},
    {"achievement_send_challenge", F_AchievementNothing, 5},
    {"achievement_get_challenges", F_AchievementNothing, 0},
    {"achievement_show_challenge_notifications", F_AchievementNothing, 3},
    {"cloud_file_save", F_CloudFileSave, 2},
    {"cloud_string_save", F_CloudStringSave, 2},
    {"cloud_synchronise", F_CloudSynchronise, 0},
};

constexpr SBuiltinEntry kSocialTable[] = {
    {"Qovo_OF_StartDashboard", F_AchievementCount<0>, 0},
    {"Qovo_OF_AddAchievement", F_AchievementCount<2>, 2},
    {"Qovo_OF_AddLeaderboard", F_AchievementMapLeaderboard, -1},
    {"Qovo_OF_SendChallenge", F_AchievementCount<3>, 3},
    {"Qovo_OF_SendInvite", F_AchievementCount<1>, 1},
    {"Qovo_OF_SendSocial", F_AchievementCount<3>, 3},
    {"Qovo_OF_SetURL", F_AchievementCount<1>, 1},
    {"Qovo_OF_AcceptChallenge", F_AchievementAcceptChallenge, 0},
    {"Qovo_OF_IsOnline", F_AchievementCount<0>, 0},
    {"Qovo_OF_SendChallengeResult", F_AchievementCount<2>, 2},
    {"openfeint_start", F_AchievementCount<0>, 0},
    {"achievement_map_achievement", F_AchievementCount<2>, 2},
    {"achievement_map_leaderboard", F_AchievementMapLeaderboard, -1},
    {"openfeint_send_challenge", F_AchievementCount<3>, 3},
    {"openfeint_send_invite", F_AchievementCount<1>, 1},
    {"openfeint_send_social", F_AchievementCount<3>, 3},
    {"openfeint_set_url", F_AchievementCount<1>, 1},
    {"openfeint_accept_challenge", F_AchievementAcceptChallenge, 0},
    {"achievement_login_status", F_AchievementCount<0>, 0},
    {"openfeint_send_result", F_AchievementCount<2>, 2},
};

}  // namespace

void Function_AchievementsStart() { Achievement_ResetState(); }

void Function_AchievementsMarkUnavailable() { Achievement_State().available = false; }

void Function_RegisterAchievements() { Function_AddTable(kAchievementTable); }

void Function_RegisterSocial() { Function_AddTable(kSocialTable); }
