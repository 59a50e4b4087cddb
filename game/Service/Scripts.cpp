// The client's scripts: set-up, the reply and its fields, the user and session requests, trophies
// and scores, and the data store. Every request script builds its pairs and hands them to
// SendRequest; none checks its arguments or the login state, the service judges them.
#include <string>
#include <vector>

#include "game/GameCode.h"
#include "game/Service/Client.h"
#include "game/Service/Reply.h"

using namespace game;
using namespace service;

namespace {

constexpr const char* kApi = "/api/game/v1/";

SValue* Return(SValue* result, double d) {
  CodeValue_SetReal(result, d);
  return result;
}

double Send(CInstance* self, Method method, const std::string& path, int type, const std::vector<Pair>& pairs) {
  return SendRequest(self, method, (kApi + path).c_str(), type, pairs);
}

// The logged-in player's two pairs, which the user variants send first.
std::vector<Pair> UserPairs() {
  return {{"username", GlobalText(gslot::gj_user)}, {"user_token", GlobalText(gslot::gj_token)}};
}
std::vector<Pair> Join(std::vector<Pair> a, const std::vector<Pair>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The entry `key` of map `map` into `result`.
void FindValue(CInstance* self, double map, const std::string& key, SValue* result) {
  SValue m = CodeValue_Undefined(), k = CodeValue_Undefined();
  CodeValue_SetReal(&m, map);
  CodeValue_SetString(&k, key.c_str());
  CallValues(self, fnref::ds_map_find_value, {&m, &k}, result);
  Value_Free(&k);
}
double FindReal(CInstance* self, double map, const char* key) {
  SValue v = CodeValue_Undefined();
  FindValue(self, map, key, &v);
  const double d = Real(v);
  Value_Free(&v);
  return d;
}

}  // namespace

// gj_init(game id, private key, service address): a third argument of ours, the address, which stays
// empty (offline) unless it is an https address and a key is given.
SValue* cvl_Script_gj_init(CInstance* self, CInstance*, SValue* result, int32_t argc, SValue** args) {
  SetGlobalText(gslot::gj_user, "");
  SetGlobalText(gslot::gj_token, "");
  SetGlobalText(gslot::gj_gameid, ArgText(self, argc, args, 0));
  const std::string key = ArgText(self, argc, args, 1);
  SetGlobalText(gslot::gj_privatekey, key);
  SetGlobal(gslot::gj_handletypemap, Call(self, fnref::ds_map_create));
  SetGlobal(gslot::gj_infomap, Call(self, fnref::ds_map_create));
  SetGlobalText(gslot::gj_tempuser, "");
  SetGlobalText(gslot::gj_temptoken, "");
  std::string base = argc > 2 ? ArgText(self, argc, args, 2) : std::string();
  while (!base.empty() && base.back() == '/') base.pop_back();
  ServiceState().baseUrl = !key.empty() && IsServiceAddress(base) ? base : std::string();
  return result;
}

SValue* cvl_Script_gj_result_id(CInstance* self, CInstance*, SValue* result, int32_t, SValue**) {
  FindValue(self, Get(self, varref::async_load), "id", result);
  return result;
}

SValue* cvl_Script_gj_result_status(CInstance* self, CInstance*, SValue* result, int32_t, SValue**) {
  const double async = Get(self, varref::async_load);
  const double status = FindReal(self, async, "status");
  if (Lt(status, 0)) return Return(result, status);
  const double id = FindReal(self, async, "id");
  const double typeMap = Global(gslot::gj_handletypemap), infoMap = Global(gslot::gj_infomap);
  SValue idValue = CodeValue_Undefined(), type = CodeValue_Undefined(), body = CodeValue_Undefined();
  CodeValue_SetReal(&idValue, id);
  SValue mapValue = CodeValue_Undefined();
  CodeValue_SetReal(&mapValue, typeMap);
  CallValues(self, fnref::ds_map_find_value, {&mapValue, &idValue}, &type);
  FindValue(self, async, "result", &body);
  const ReplyOutcome outcome =
      ParseReply(Real(type), CodeValue_Kind(&body) == VALUE_STRING && body.str ? body.str : "");
  Value_Free(&type);
  Value_Free(&body);
  if (outcome.clearInfo) Call(self, fnref::ds_map_clear, {infoMap});
  for (const ReplyField& f : outcome.fields) {
    if (f.isText) {
      Call(self, fnref::ds_map_add, {infoMap, f.key.c_str(), f.text.c_str()});
    } else {
      Call(self, fnref::ds_map_add, {infoMap, f.key.c_str(), f.real});
    }
  }
  if (outcome.login) {
    SetGlobalText(gslot::gj_user, GlobalText(gslot::gj_tempuser));
    SetGlobalText(gslot::gj_token, GlobalText(gslot::gj_temptoken));
    SetGlobalText(gslot::gj_tempuser, "");
    SetGlobalText(gslot::gj_temptoken, "");
  }
  if (outcome.dropId) Call(self, fnref::ds_map_delete, {typeMap, id});
  if (outcome.hasResult) CodeValue_SetReal(result, outcome.result);
  return result;
}

SValue* cvl_Script_gj_result_clear(CInstance* self, CInstance*, SValue* result, int32_t, SValue**) {
  Call(self, fnref::ds_map_clear, {Global(gslot::gj_infomap)});
  return result;
}

SValue* cvl_Script_gj_result_error(CInstance* self, CInstance*, SValue* result, int32_t, SValue**) {
  FindValue(self, Global(gslot::gj_infomap), "error", result);
  return result;
}

SValue* cvl_Script_gj_result_data_count(CInstance* self, CInstance*, SValue* result, int32_t, SValue**) {
  return Return(result, FindReal(self, Global(gslot::gj_infomap), "fieldnum") + 1);
}

SValue* cvl_Script_gj_result_data_field(CInstance* self, CInstance*, SValue* result, int32_t argc, SValue** args) {
  FindValue(self, Global(gslot::gj_infomap), "0" + ArgText(self, argc, args, 0), result);
  return result;
}

SValue* cvl_Script_gj_result_data_field_num(CInstance* self, CInstance*, SValue* result, int32_t argc, SValue** args) {
  FindValue(self, Global(gslot::gj_infomap), ArgText(self, argc, args, 1) + ArgText(self, argc, args, 0), result);
  return result;
}

SValue* cvl_Script_gj_user_isloggedin(CInstance*, CInstance*, SValue* result, int32_t, SValue**) {
  return Return(result, GlobalText(gslot::gj_user).empty() ? 0 : 1);
}

SValue* cvl_Script_gj_user_username(CInstance*, CInstance*, SValue* result, int32_t, SValue**) {
  CodeValue_SetString(result, GlobalText(gslot::gj_user).c_str());
  return result;
}

SValue* cvl_Script_gj_user_login(CInstance* self, CInstance*, SValue* result, int32_t argc, SValue** args) {
  const std::string user = ArgText(self, argc, args, 0), token = ArgText(self, argc, args, 1);
  const double id =
      Send(self, Method::Get, "users/auth/?game_id=", kLogin, {{"username", user}, {"user_token", token}});
  SetGlobalText(gslot::gj_tempuser, user);
  SetGlobalText(gslot::gj_temptoken, token);
  return Return(result, id);
}

// Launch words "gjapi_username=NAME" and "gjapi_token=TOKEN" log the player in without asking the
// service; any word after the program's own counts as a launch with parameters.
SValue* cvl_Script_gj_user_autologin(CInstance* self, CInstance*, SValue* result, int32_t, SValue**) {
  const double count = Call(self, fnref::parameter_count);
  if (Lt(count, 2)) return Return(result, 0);
  const double last = Eq(Get(self, varref::os_browser), -1) ? count - 1 : count;
  for (double i = 1; !Gt(i, last); ++i) {
    const std::string word = CallText(self, fnref::parameter_string, {i});
    const size_t equals = word.find('=');
    const std::string key = equals == std::string::npos ? std::string() : word.substr(0, equals);
    if (key == "gjapi_username") {
      SetGlobalText(gslot::gj_user, word.substr(equals + 1));
    } else if (key == "gjapi_token") {
      SetGlobalText(gslot::gj_token, word.substr(equals + 1));
    }
  }
  return Return(result, 1);
}

SValue* cvl_Script_gj_user_logout(CInstance*, CInstance*, SValue* result, int32_t, SValue**) {
  SetGlobalText(gslot::gj_user, "");
  SetGlobalText(gslot::gj_token, "");
  return result;
}

SValue* cvl_Script_gj_user_info_fromusername(CInstance* self, CInstance*, SValue* result, int32_t argc, SValue** args) {
  return Return(result,
                Send(self, Method::Get, "users/?game_id=", kRows, {{"username", ArgText(self, argc, args, 0)}}));
}

SValue* cvl_Script_gj_user_info_fromuserid(CInstance* self, CInstance*, SValue* result, int32_t argc, SValue** args) {
  return Return(result, Send(self, Method::Get, "users/?game_id=", kRows, {{"user_id", ArgText(self, argc, args, 0)}}));
}

SValue* cvl_Script_gj_session_open(CInstance* self, CInstance*, SValue* result, int32_t, SValue**) {
  return Return(result, Send(self, Method::Get, "sessions/open/?game_id=", kStatus, UserPairs()));
}

SValue* cvl_Script_gj_session_ping(CInstance* self, CInstance*, SValue* result, int32_t argc, SValue** args) {
  const char* status = Truth(ArgReal(argc, args, 0)) ? "active" : "idle";
  return Return(result,
                Send(self, Method::Get, "sessions/ping/?game_id=", kStatus, Join(UserPairs(), {{"status", status}})));
}

SValue* cvl_Script_gj_session_close(CInstance* self, CInstance*, SValue* result, int32_t, SValue**) {
  return Return(result, Send(self, Method::Get, "sessions/close/?game_id=", kStatus, UserPairs()));
}

SValue* cvl_Script_gj_trophy_add(CInstance* self, CInstance*, SValue* result, int32_t argc, SValue** args) {
  const auto pairs = Join(UserPairs(), {{"trophy_id", ArgText(self, argc, args, 0)}});
  return Return(result, Send(self, Method::Get, "trophies/add-achieved/?game_id=", kStatus, pairs));
}

// With exactly one argument, the achieved pair says which trophies to list.
SValue* cvl_Script_gj_trophy_get(CInstance* self, CInstance*, SValue* result, int32_t argc, SValue** args) {
  std::vector<Pair> pairs = UserPairs();
  if (argc == 1) pairs.push_back({"achieved", Truth(ArgReal(argc, args, 0)) ? "true" : "false"});
  return Return(result, Send(self, Method::Get, "trophies/?game_id=", kRows, pairs));
}

SValue* cvl_Script_gj_trophy_get_id(CInstance* self, CInstance*, SValue* result, int32_t argc, SValue** args) {
  const auto pairs = Join(UserPairs(), {{"trophy_id", ArgText(self, argc, args, 0)}});
  return Return(result, Send(self, Method::Get, "trophies/?game_id=", kRows, pairs));
}

// Score requests: table, score, sort and extra data (numbers written by `string`).
namespace {
std::vector<Pair> ScorePairs(CInstance* self, int32_t argc, SValue** args) {
  return {{"table_id", ArgText(self, argc, args, 0)},
          {"score", ArgText(self, argc, args, 1)},
          {"sort", ArgText(self, argc, args, 2)},
          {"extra_data", ArgText(self, argc, args, 3)}};
}
std::vector<Pair> TablePairs(CInstance* self, int32_t argc, SValue** args) {
  return {{"table_id", ArgText(self, argc, args, 0)}, {"limit", ArgText(self, argc, args, 1)}};
}
}  // namespace

SValue* cvl_Script_gj_scores_add(CInstance* self, CInstance*, SValue* result, int32_t argc, SValue** args) {
  return Return(result, Send(self, Method::Get, "scores/add/?game_id=", kStatus,
                             Join(UserPairs(), ScorePairs(self, argc, args))));
}

// The guest's name comes last among the arguments but first in the query.
SValue* cvl_Script_gj_scores_add_guest(CInstance* self, CInstance*, SValue* result, int32_t argc, SValue** args) {
  const auto pairs = Join({{"guest", ArgText(self, argc, args, 4)}}, ScorePairs(self, argc, args));
  return Return(result, Send(self, Method::Get, "scores/add/?game_id=", kStatus, pairs));
}

SValue* cvl_Script_gj_scores_get(CInstance* self, CInstance*, SValue* result, int32_t argc, SValue** args) {
  return Return(result, Send(self, Method::Get, "scores/?game_id=", kScoreRows, TablePairs(self, argc, args)));
}

// The player's own scores are read as plain rows, without the guest fields.
SValue* cvl_Script_gj_scores_get_user(CInstance* self, CInstance*, SValue* result, int32_t argc, SValue** args) {
  return Return(result,
                Send(self, Method::Get, "scores/?game_id=", kRows, Join(UserPairs(), TablePairs(self, argc, args))));
}

SValue* cvl_Script_gj_scores_tables(CInstance* self, CInstance*, SValue* result, int32_t, SValue**) {
  return Return(result, Send(self, Method::Get, "scores/tables/?game_id=", kRows, {}));
}

// The data store: global entries, and the player's own (the user pairs right after the game id).
namespace {
double DataSet(CInstance* self, bool user, int32_t argc, SValue** args) {
  const std::vector<Pair> pairs = {{"key", ArgText(self, argc, args, 0)}, {"data", ArgText(self, argc, args, 1)}};
  return Send(self, Method::Post, "data-store/set/", kStatus, user ? Join(UserPairs(), pairs) : pairs);
}
double DataUpdate(CInstance* self, bool user, int32_t argc, SValue** args) {
  const std::vector<Pair> pairs = {{"key", ArgText(self, argc, args, 0)},
                                   {"value", ArgText(self, argc, args, 1)},
                                   {"operation", ArgText(self, argc, args, 2)}};
  return Send(self, Method::Post, "data-store/update/", kRows, user ? Join(UserPairs(), pairs) : pairs);
}
double DataKeyed(CInstance* self, const char* path, int type, bool user, int32_t argc, SValue** args) {
  const std::vector<Pair> pairs = {{"key", ArgText(self, argc, args, 0)}};
  return Send(self, Method::Get, path, type, user ? Join(UserPairs(), pairs) : pairs);
}
constexpr const char* kDataGet = "data-store/?format=dump&game_id=";
constexpr const char* kDataRemove = "data-store/remove/?game_id=";
constexpr const char* kDataKeys = "data-store/get-keys/?game_id=";
}  // namespace

SValue* cvl_Script_gj_datastore_set_global(CInstance* self, CInstance*, SValue* result, int32_t argc, SValue** args) {
  return Return(result, DataSet(self, false, argc, args));
}
SValue* cvl_Script_gj_datastore_set_user(CInstance* self, CInstance*, SValue* result, int32_t argc, SValue** args) {
  return Return(result, DataSet(self, true, argc, args));
}
SValue* cvl_Script_gj_datastore_get_global(CInstance* self, CInstance*, SValue* result, int32_t argc, SValue** args) {
  return Return(result, DataKeyed(self, kDataGet, kDump, false, argc, args));
}
SValue* cvl_Script_gj_datastore_get_user(CInstance* self, CInstance*, SValue* result, int32_t argc, SValue** args) {
  return Return(result, DataKeyed(self, kDataGet, kDump, true, argc, args));
}
SValue* cvl_Script_gj_datastore_update_global(CInstance* self, CInstance*, SValue* result, int32_t argc,
                                              SValue** args) {
  return Return(result, DataUpdate(self, false, argc, args));
}
SValue* cvl_Script_gj_datastore_update_user(CInstance* self, CInstance*, SValue* result, int32_t argc, SValue** args) {
  return Return(result, DataUpdate(self, true, argc, args));
}
SValue* cvl_Script_gj_datastore_remove_global(CInstance* self, CInstance*, SValue* result, int32_t argc,
                                              SValue** args) {
  return Return(result, DataKeyed(self, kDataRemove, kStatus, false, argc, args));
}
SValue* cvl_Script_gj_datastore_remove_user(CInstance* self, CInstance*, SValue* result, int32_t argc, SValue** args) {
  return Return(result, DataKeyed(self, kDataRemove, kStatus, true, argc, args));
}
SValue* cvl_Script_gj_datastore_keys_global(CInstance* self, CInstance*, SValue* result, int32_t, SValue**) {
  return Return(result, Send(self, Method::Get, kDataKeys, kRows, {}));
}
SValue* cvl_Script_gj_datastore_keys_user(CInstance* self, CInstance*, SValue* result, int32_t, SValue**) {
  return Return(result, Send(self, Method::Get, kDataKeys, kRows, UserPairs()));
}
