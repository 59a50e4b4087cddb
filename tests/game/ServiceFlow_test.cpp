// The game-service client in the running game against a stand-in service on the loopback address
// (HTTPS with a certificate made for the run, trusted through the transfers' CA-file setting, and a
// per-run key): every request script's pairs, encoding and signature as the service reads them, the
// controller's logins, session and ping, the offline modes, and that no secret reaches the output.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/GameCode.h"
#include "game/Service/Client.h"
#include "game/Service/Reply.h"
#include "runner/Code/Code_Function.h"
#include "runner/Network/Network_State.h"
#include "runner/Run/Run_Interaction.h"
#include "tests/game/GameHarness.h"
#include "tests/game/ReplayChecks.h"
#include "tests/support/PeerProcess.h"
#include "tests/support/WaitSupport.h"

namespace {

using namespace gametest;
namespace obj = game::obj;
namespace islot = game::islot;
namespace gslot = game::gslot;
namespace fnref = game::fnref;

constexpr int32_t kL = 76, kShift = 16, kEnter = 13;
const std::string kKey = "0123456789abcdef0123456789abcdef";

// One request as the stand-in saw it.
struct Seen {
  std::string method, signature, path, pairs;
  bool signatureOk = false, rawOk = false;
};
Seen ParseSeen(const std::string& line) {
  std::vector<std::string> f;
  std::stringstream in(line);
  for (std::string part; std::getline(in, part, '\t');) f.push_back(part);
  Seen s;
  if (f.size() != 6) return s;
  s.method = f[0];
  s.signatureOk = f[1] == "1";
  s.rawOk = f[2] == "1";
  s.signature = f[3];
  s.path = f[4];
  s.pairs = f[5];
  return s;
}

// Answers each input dialog from a list in order (an empty optional: Cancel) and records every
// dialog that opened.
class ScriptedDialogs final : public IDialogProvider {
 public:
  struct Answer {
    bool ok;
    std::string text;
  };
  void Open(const SDialogView& view) override {
    opened.push_back(std::string(view.kind == DIALOG_MESSAGE ? "message:" : "input:") + view.prompt);
    if (hold) {
      held.push_back(view.id);
      return;
    }
    Reply(view.id, view.kind);
  }
  void Reply(int32_t id, DialogKind kind) {
    if (kind == DIALOG_MESSAGE || answers.empty()) {
      Run_DialogAnswer(id, true, "");
      return;
    }
    const Answer a = answers.front();
    answers.erase(answers.begin());
    Run_DialogAnswer(id, a.ok, a.text);
  }
  void Message(const char*, const char*) override {}
  bool Question(const char*, const char*) override { return false; }
  bool Input(const char*, const char*, const char*, std::string*) override { return false; }
  std::vector<Answer> answers;
  std::vector<std::string> opened;
  bool hold = false;
  std::vector<int32_t> held;
};

class Service : public GameRun {
 protected:
  void SetUp() override {
    GameRun::SetUp();
    setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
    setenv("CORVALEN_SERVICE_KEY", kKey.c_str(), 1);
  }
  void TearDown() override {
    GameRun::TearDown();
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("CORVALEN_SERVICE_KEY");
    setenv("CORVALEN_SERVICE_URL", "", 1);
    Network_ResetState();
  }
  // The stand-in, its certificate trusted; the game is pointed at it unless told otherwise.
  void StartService(bool pointAt = true) {
    const std::string cert = dir.File("cert.pem"), key = dir.File("key.pem");
    ASSERT_TRUE(test::MakeLoopbackCertificate(cert, key));
    service = std::make_unique<test::PeerProcess>(
        std::vector<std::string>{test::kPeerDir + "game_service.py", cert, key, kKey});
    ASSERT_GT(service->Port(), 0);
    address = "https://127.0.0.1:" + service->First();
    Network_State().httpCaFile = cert;
    if (pointAt) setenv("CORVALEN_SERVICE_URL", address.c_str(), 1);
  }
  // Makes `text` the reply to requests for `name` once the stand-in says it holds it: a request sent
  // before would get the ordinary reply. Requests seen meanwhile are kept.
  void ScriptReply(const std::string& name, const std::string& text) {
    service->WriteLine("body " + name + " " + text);
    for (std::string line; !(line = service->ReadLine(20000)).empty();) {
      if (line == "scripted " + name) return;
      seen.push_back(ParseSeen(line));
    }
    ADD_FAILURE() << "the stand-in never took the reply for " << name;
  }
  // Requests the stand-in has seen so far (waiting up to `ms` for each further one).
  void Collect(int ms) {
    for (std::string line; !(line = service->ReadLine(ms)).empty();) seen.push_back(ParseSeen(line));
  }
  int32_t Count(const std::string& pathEnd) const {
    int32_t n = 0;
    for (const Seen& s : seen) n += s.path.size() >= pathEnd.size() && s.path.ends_with(pathEnd);
    return n;
  }
  // Runs with the scripted dialogs, each frame ending once its transfers have.
  int RunOnline(std::vector<Step> input, std::function<void(const Frame&)> probe, int32_t steps,
                std::vector<std::string> words = {}) {
    return Run(
        std::move(input),
        [&, probe](const Frame& f) {
          Run_DialogSetProvider(&scripted);
          if (probe) probe(f);
          WaitForTransfers();
        },
        steps, std::move(words));
  }
  static CInstance* Controller() { return First(obj::gj_Object); }

  std::unique_ptr<test::PeerProcess> service;
  std::string address;
  std::vector<Seen> seen;
  ScriptedDialogs scripted;
};

// Calls script `fn` on the controller with the given arguments; answers its result as a number.
double Script(SValue* (*fn)(CInstance*, CInstance*, SValue*, int32_t, SValue**), std::vector<game::Arg> args) {
  std::vector<SValue> values(args.size());
  std::vector<SValue*> argv;
  for (size_t i = 0; i < args.size(); ++i) {
    values[i] = CodeValue_Undefined();
    if (args[i].text != nullptr) {
      CodeValue_SetString(&values[i], args[i].text);
    } else {
      CodeValue_SetReal(&values[i], args[i].real);
    }
  }
  for (SValue& v : values) argv.push_back(&v);
  SValue result = CodeValue_Undefined();
  CInstance* self = First(obj::gj_Object);
  fn(self, self, &result, static_cast<int32_t>(argv.size()), argv.data());
  const double d = game::Real(result);
  Value_Free(&result);
  for (SValue& v : values) Value_Free(&v);
  return d;
}

using S = SValue* (*)(CInstance*, CInstance*, SValue*, int32_t, SValue**);

double RegisteredType(double id) {
  return game::Call(First(obj::gj_Object), fnref::ds_map_find_value, {game::Global(gslot::gj_handletypemap), id});
}

// Every request script once (a few more than once), as the service reads them.
TEST_F(Service, EveryRequestArrivesWithItsPairsEncodedAndSigned) {
  StartService();
  if (HasFatalFailure()) return;
  struct Row {
    S script;
    std::vector<game::Arg> args;
    const char* method;
    const char* path;
    const char* pairs;  // after game_id (format=dump comes before it in the store's reads)
    int type;
  };
  const char* odd = "b&trophy_id=1 +%\xc3\xa9";
  const std::vector<Row> rows = {
      {cvl_Script_gj_user_login,
       {odd, "t0k"},
       "GET",
       "users/auth/",
       R"(["username", "b&trophy_id=1 +%é"], ["user_token", "t0k"])",
       0},
      {cvl_Script_gj_user_info_fromusername, {"ann"}, "GET", "users/", R"(["username", "ann"])", 1},
      {cvl_Script_gj_user_info_fromuserid, {"12"}, "GET", "users/", R"(["user_id", "12"])", 1},
      {cvl_Script_gj_session_open, {}, "GET", "sessions/open/", R"(["username", "ann"], ["user_token", "Tk-9f8e"])", 2},
      {cvl_Script_gj_session_ping,
       {1},
       "GET",
       "sessions/ping/",
       R"(["username", "ann"], ["user_token", "Tk-9f8e"], ["status", "active"])",
       2},
      {cvl_Script_gj_session_ping,
       {0},
       "GET",
       "sessions/ping/",
       R"(["username", "ann"], ["user_token", "Tk-9f8e"], ["status", "idle"])",
       2},
      {cvl_Script_gj_session_close,
       {},
       "GET",
       "sessions/close/",
       R"(["username", "ann"], ["user_token", "Tk-9f8e"])",
       2},
      {cvl_Script_gj_trophy_add,
       {"92851"},
       "GET",
       "trophies/add-achieved/",
       R"(["username", "ann"], ["user_token", "Tk-9f8e"], ["trophy_id", "92851"])",
       2},
      {cvl_Script_gj_trophy_get, {}, "GET", "trophies/", R"(["username", "ann"], ["user_token", "Tk-9f8e"])", 1},
      {cvl_Script_gj_trophy_get,
       {1},
       "GET",
       "trophies/",
       R"(["username", "ann"], ["user_token", "Tk-9f8e"], ["achieved", "true"])",
       1},
      {cvl_Script_gj_trophy_get,
       {0},
       "GET",
       "trophies/",
       R"(["username", "ann"], ["user_token", "Tk-9f8e"], ["achieved", "false"])",
       1},
      {cvl_Script_gj_trophy_get,
       {0.5},
       "GET",
       "trophies/",
       R"(["username", "ann"], ["user_token", "Tk-9f8e"], ["achieved", "false"])",
       1},
      {cvl_Script_gj_trophy_get, {1, 1}, "GET", "trophies/", R"(["username", "ann"], ["user_token", "Tk-9f8e"])", 1},
      {cvl_Script_gj_trophy_get_id,
       {"5"},
       "GET",
       "trophies/",
       R"(["username", "ann"], ["user_token", "Tk-9f8e"], ["trophy_id", "5"])",
       1},
      {cvl_Script_gj_scores_add,
       {"t1", 12, 2.5, ""},
       "GET",
       "scores/add/",
       R"(["username", "ann"], ["user_token", "Tk-9f8e"], ["table_id", "t1"], ["score", "12"], ["sort", "2.50"], ["extra_data", ""])",
       2},
      {cvl_Script_gj_scores_add_guest,
       {"t1", 3, 4, "x y", "gus"},
       "GET",
       "scores/add/",
       R"(["guest", "gus"], ["table_id", "t1"], ["score", "3"], ["sort", "4"], ["extra_data", "x y"])",
       2},
      {cvl_Script_gj_scores_get, {"t1", 10}, "GET", "scores/", R"(["table_id", "t1"], ["limit", "10"])", 3},
      {cvl_Script_gj_scores_get_user,
       {"t1", 10},
       "GET",
       "scores/",
       R"(["username", "ann"], ["user_token", "Tk-9f8e"], ["table_id", "t1"], ["limit", "10"])",
       1},
      {cvl_Script_gj_scores_tables, {}, "GET", "scores/tables/", "", 1},
      {cvl_Script_gj_datastore_set_global,
       {"k", "1+1=2&100%"},
       "POST",
       "data-store/set/",
       R"(["key", "k"], ["data", "1+1=2&100%"])",
       2},
      {cvl_Script_gj_datastore_set_user,
       {"k", "d"},
       "POST",
       "data-store/set/",
       R"(["username", "ann"], ["user_token", "Tk-9f8e"], ["key", "k"], ["data", "d"])",
       2},
      {cvl_Script_gj_datastore_get_global, {"k"}, "GET", "data-store/", R"(["key", "k"])", 4},
      {cvl_Script_gj_datastore_get_user,
       {"k"},
       "GET",
       "data-store/",
       R"(["username", "ann"], ["user_token", "Tk-9f8e"], ["key", "k"])",
       4},
      {cvl_Script_gj_datastore_update_global,
       {"k", "5", "add"},
       "POST",
       "data-store/update/",
       R"(["key", "k"], ["value", "5"], ["operation", "add"])",
       1},
      {cvl_Script_gj_datastore_update_user,
       {"k", "5", ""},
       "POST",
       "data-store/update/",
       R"(["username", "ann"], ["user_token", "Tk-9f8e"], ["key", "k"], ["value", "5"], ["operation", ""])",
       1},
      {cvl_Script_gj_datastore_remove_global, {"k"}, "GET", "data-store/remove/", R"(["key", "k"])", 2},
      {cvl_Script_gj_datastore_remove_user,
       {"k"},
       "GET",
       "data-store/remove/",
       R"(["username", "ann"], ["user_token", "Tk-9f8e"], ["key", "k"])",
       2},
      {cvl_Script_gj_datastore_keys_global, {}, "GET", "data-store/get-keys/", "", 1},
      {cvl_Script_gj_datastore_keys_user,
       {},
       "GET",
       "data-store/get-keys/",
       R"(["username", "ann"], ["user_token", "Tk-9f8e"])",
       1},
  };
  std::vector<double> ids, types;
  double before = -1, dialog = -1, after = -1;
  RunOnline(
      Idle(5),
      [&](const Frame& f) {
        if (f.step == 2) {
          service::SetGlobalText(gslot::gj_user, "ann");
          service::SetGlobalText(gslot::gj_token, "Tk-9f8e");
          for (const Row& r : rows) {
            ids.push_back(Script(r.script, r.args));
            types.push_back(RegisteredType(ids.back()));
          }
          before = Script(cvl_Script_gj_scores_tables, {});
          dialog = game::Call(Controller(), fnref::get_string_async, {"Anything:", "x"});
          after = Script(cvl_Script_gj_scores_tables, {});
        }
        if (f.step > 2 && seen.size() < rows.size() + 3) Collect(20);
        if (f.step > 2 && seen.size() >= rows.size() + 3) Game_RequestEnd();
      },
      3000);
  ExpectNoErrors();
  ASSERT_EQ(ids.size(), rows.size());
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(types[i], rows[i].type) << i;
  for (size_t i = 1; i < ids.size(); ++i) EXPECT_EQ(ids[i], ids[i - 1] + 1);
  // A dialog takes its number from the same sequence.
  EXPECT_EQ(dialog, before + 1);
  EXPECT_EQ(after, before + 2);

  // Transfers run side by side, so requests are matched by content, not by order. The two table lists
  // are there too; a start without a user opens no session.
  ASSERT_EQ(seen.size(), rows.size() + 2);
  std::vector<Seen> left = seen;
  auto take = [&](const std::string& method, const std::string& path, const std::string& pairs) {
    for (size_t i = 0; i < left.size(); ++i) {
      if (left[i].method == method && left[i].path == "/api/game/v1/" + path && left[i].pairs == pairs) {
        const Seen s = left[i];
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
        return s;
      }
    }
    ADD_FAILURE() << "not sent: " << method << " " << path << " " << pairs;
    return Seen{};
  };
  std::vector<std::string> postSignatures;
  for (const Row& r : rows) {
    const bool dump = std::string(r.path) == "data-store/";
    std::string pairs = std::string(dump ? R"([["format", "dump"], )" : "[") + R"(["game_id", "47302"])";
    if (*r.pairs != '\0') pairs += std::string(", ") + r.pairs;
    pairs += "]";
    const Seen s = take(r.method, r.path, pairs);
    EXPECT_TRUE(s.signatureOk) << r.path << " " << pairs;
    EXPECT_TRUE(s.rawOk) << r.path << " " << pairs;
    if (std::string(r.path) == "data-store/set/") postSignatures.push_back(s.signature);
  }
  take("GET", "scores/tables/", R"([["game_id", "47302"]])");
  take("GET", "scores/tables/", R"([["game_id", "47302"]])");
  EXPECT_TRUE(left.empty());
  // Two posts to one address carry one signature: it covers the address, not the body.
  ASSERT_EQ(postSignatures.size(), 2u);
  EXPECT_EQ(postSignatures[0], postSignatures[1]);
  EXPECT_EQ(postSignatures[0].size(), 32u);
}

// Launch words log the player in at game start and open the session; the ping follows every 1,800
// steps, and the key and token never reach the console or the log.
TEST_F(Service, LaunchWordsOpenTheSessionAndThePingKeepsItAlive) {
  StartService();
  if (HasFatalFailure()) return;
  const std::string log = dir.File("debug.log");
  std::string user;
  std::map<int32_t, double> alarm;  // the controller's alarm 0 after each step
  RunOnline(Idle(10),
            [&](const Frame& f) {
              Collect(0);
              if (f.step == 1) user = service::GlobalText(gslot::gj_user);
              alarm[f.step] = GameLink_GetTargetReal(obj::gj_Object, game::VarId(game::varref::alarm), 0);
              if (f.step > 1810 && Count("/sessions/ping/") > 0) Game_RequestEnd();
            },
            2400, {"gjapi_username=alice", "gjapi_token=Tk-9f8e", "-debugoutput", log});
  Collect(500);
  ExpectNoErrors();
  EXPECT_EQ(user, "alice");
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].path, "/api/game/v1/sessions/open/");
  EXPECT_EQ(seen[0].pairs, R"([["game_id", "47302"], ["username", "alice"], ["user_token", "Tk-9f8e"]])");
  EXPECT_TRUE(seen[0].signatureOk);
  EXPECT_EQ(seen[1].path, "/api/game/v1/sessions/ping/");
  EXPECT_EQ(seen[1].pairs,
            R"([["game_id", "47302"], ["username", "alice"], ["user_token", "Tk-9f8e"], ["status", "active"]])");
  // Armed at game start for 1,800 steps, it counts down one a step; when it fires, the ping goes
  // out and it is armed again for as long.
  int32_t rearmed = -1;
  for (const auto& [step, value] : alarm) {
    if (step > 0 && value > alarm[step - 1]) {
      rearmed = step;
      break;
    }
  }
  EXPECT_EQ(alarm[0], 1800 - 1);
  EXPECT_EQ(rearmed, 1799);  // the 1,800th step
  EXPECT_EQ(alarm[rearmed], 1800);
  std::ifstream in(log);
  const std::string logged((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const std::string& secret : {kKey, std::string("Tk-9f8e")}) {
    EXPECT_EQ(console.text.find(secret), std::string::npos) << secret;
    EXPECT_EQ(logged.find(secret), std::string::npos) << secret;
  }
}

// What the controller's HTTP event sees after reading a reply with the client's scripts.
struct ReplyRead {
  double id = -1, result = -2;
  bool hasResult = false;
  double infoSize = -1, count = -1, stillRegistered = -1;
  std::string firstName, error, data;
};
std::vector<ReplyRead>& Reads() {
  static std::vector<ReplyRead> reads;
  return reads;
}
double BuiltinByName(CInstance* self, const char* name, std::initializer_list<game::Arg> args) {
  int32_t id = -1;
  if (!Function_Find(name, &id)) return -1;
  std::vector<SValue> argv;
  for (const game::Arg& a : args) {
    argv.push_back(CodeValue_Undefined());
    if (a.text != nullptr) {
      CodeValue_SetString(&argv.back(), a.text);
    } else {
      CodeValue_SetReal(&argv.back(), a.real);
    }
  }
  SValue result = CodeValue_Undefined();
  GameLink_Call(id, &result, self, self, static_cast<int32_t>(argv.size()), argv.data());
  for (SValue& v : argv) Value_Free(&v);
  const double d = game::Real(result);
  Value_Free(&result);
  return d;
}
// In place of the controller's HTTP event: reads every finished reply (a large one also raises
// events while it arrives) and keeps what the maps then hold.
void ReadEveryReply(CInstance* self, CInstance*) {
  if (game::Call(self, fnref::ds_map_find_value, {game::Get(self, game::varref::async_load), "status"}) > 0) return;
  ReplyRead r;
  SValue v = CodeValue_Undefined();
  r.id = game::Real(*cvl_Script_gj_result_id(self, self, &v, 0, nullptr));
  Value_Free(&v);
  cvl_Script_gj_result_status(self, self, &v, 0, nullptr);
  r.hasResult = CodeValue_Kind(&v) != VALUE_UNDEFINED;
  r.result = game::Real(v);
  Value_Free(&v);
  const double info = game::Global(gslot::gj_infomap);
  r.infoSize = BuiltinByName(self, "ds_map_size", {info});
  r.count = game::Real(*cvl_Script_gj_result_data_count(self, self, &v, 0, nullptr));
  Value_Free(&v);
  r.firstName = service::CallText(self, fnref::ds_map_find_value, {info, "0name"});
  r.error = service::CallText(self, fnref::ds_map_find_value, {info, "error"});
  r.data = service::CallText(self, fnref::ds_map_find_value, {info, "0data"});
  r.stillRegistered = game::Call(self, fnref::ds_map_exists, {game::Global(gslot::gj_handletypemap), r.id});
  Reads().push_back(r);
}

// Replies read into the info map one after another (the map is not cleared in between here): rows,
// a dump, a failure, a body one byte over 64 KiB and a transfer that fails leave what they should.
TEST_F(Service, RepliesFillTheMapsAsTheScriptsRead) {
  StartService();
  if (HasFatalFailure()) return;
  Reads().clear();
  Overrides()[game::code::cvl_Object_gj_Object_Other_62] = ReadEveryReply;
  std::string big = "success:\"true\"\\r\\n";
  big += std::string(service::kReplyLimit + 1 - (big.size() - 2), 'x');
  // Each request names its scripted reply by its trophy id or key.
  const std::vector<std::pair<std::string, S>> steps = {
      {R"(success:"true"\r\nid:"1"\r\nname:"ann"\r\nid:"2"\r\nname:"bo"\r\n)", cvl_Script_gj_trophy_get_id},
      {"SUCCESS\\r\\nabc", cvl_Script_gj_datastore_get_global},
      {big, cvl_Script_gj_trophy_get_id},
      {"!close", cvl_Script_gj_trophy_get_id},
      {R"(success:"false"\r\nmessage:"Nope."\r\n)", cvl_Script_gj_trophy_get_id},
  };
  size_t next = 0;
  RunOnline(
      Idle(5),
      [&](const Frame& f) {
        if (f.step == 0) {
          for (size_t i = 0; i < steps.size(); ++i) ScriptReply("s" + std::to_string(i), steps[i].first);
        }
        // One request at a time, each with its reply (a start without a user opens no session).
        if (f.step < 5 || Reads().size() != next) return;
        if (next == steps.size()) return Game_RequestEnd();
        Script(steps[next].second, {("s" + std::to_string(next)).c_str()});
        ++next;
      },
      3000);
  ExpectNoErrors();
  ASSERT_EQ(Reads().size(), steps.size());
  const ReplyRead& rows = Reads()[0];
  EXPECT_EQ(rows.result, 1);
  EXPECT_EQ(rows.infoSize, 5);  // 0id 0name 1id 1name fieldnum
  EXPECT_EQ(rows.count, 2);
  EXPECT_EQ(rows.firstName, "ann");
  EXPECT_EQ(rows.stillRegistered, 0);
  const ReplyRead& dump = Reads()[1];
  EXPECT_EQ(dump.result, 1);
  EXPECT_EQ(dump.infoSize, 1);
  EXPECT_EQ(dump.data, "abc");
  EXPECT_EQ(dump.stillRegistered, 0);
  // Over the bound, and a failed transfer: -1 and the maps as they were.
  for (const ReplyRead* r : {&Reads()[2], &Reads()[3]}) {
    EXPECT_EQ(r->result, -1);
    EXPECT_EQ(r->infoSize, 1);
    EXPECT_EQ(r->data, "abc");
    EXPECT_EQ(r->stillRegistered, 1);
  }
  const ReplyRead& refused = Reads()[4];
  EXPECT_EQ(refused.result, 0);
  EXPECT_EQ(refused.infoSize, 1);
  EXPECT_EQ(refused.error, "Nope.");
  EXPECT_EQ(refused.stillRegistered, 1);
}

// A hostile service's endless reply: the client's transfer stops at its 64 KiB limit, so the service
// hands over little more than what the system's buffers hold, and the reply reads as failed.
TEST_F(Service, AnEndlessReplyIsDroppedAtTheLimit) {
  StartService();
  if (HasFatalFailure()) return;
  Reads().clear();
  Overrides()[game::code::cvl_Object_gj_Object_Other_62] = ReadEveryReply;
  bool sent = false;
  RunOnline(
      Idle(5),
      [&](const Frame& f) {
        if (f.step == 0) ScriptReply("e0", "!endless");
        if (f.step < 5) return;
        if (!sent) {
          Script(cvl_Script_gj_trophy_get_id, {"e0"});
          sent = true;
        } else if (Reads().size() == 1) {
          Game_RequestEnd();
        }
      },
      3000);
  ExpectNoErrors();
  ASSERT_EQ(Reads().size(), 1u);
  EXPECT_EQ(Reads()[0].result, -1);
  std::string line;
  while (!(line = service->ReadLine(20000)).empty() && line.rfind("endless ", 0) != 0) {
  }
  ASSERT_EQ(line.rfind("endless ", 0), 0u);
  EXPECT_LT(std::stoll(line.substr(8)), int64_t{32} << 20);
}

struct LoginCase {
  const char* what;
  std::vector<ScriptedDialogs::Answer> answers;
  int presses;
  const char* loginPairs;  // "" when no login is sent
  const char* user;        // gj_user at the end
  int sessions;            // sessions opened after the login
};
const LoginCase kLoginCases[] = {
    {"accepted", {{true, "alice"}, {true, "t0k"}}, 1, R"(["username", "alice"], ["user_token", "t0k"])", "alice", 1},
    {"refused", {{true, "alice"}, {true, "nope"}}, 1, R"(["username", "alice"], ["user_token", "nope"])", "", 0},
    {"name cancelled", {{false, "alice"}}, 1, "", "", 0},
    {"empty name", {{true, ""}}, 1, "", "", 0},
    {"token cancelled", {{true, "alice"}, {false, "t0k"}}, 1, "", "", 0},
    {"empty token", {{true, "alice"}, {true, ""}}, 1, "", "", 0},
    // Two presses: the first dialog's answer is orphaned, the second one's counts.
    {"L twice",
     {{true, "first"}, {true, "second"}, {true, "t0k"}},
     2,
     R"(["username", "second"], ["user_token", "t0k"])",
     "second",
     1},
};

class Login : public Service, public ::testing::WithParamInterface<int> {};

// L in the first room asks for the name and then the token; the service's answer decides.
TEST_P(Login, ByDialogs) {
  const LoginCase& c = kLoginCases[GetParam()];
  SCOPED_TRACE(c.what);
  StartService();
  if (HasFatalFailure()) return;
  scripted.answers = c.answers;
  scripted.hold = c.presses > 1;
  std::vector<Step> input = Idle(5);
  for (int i = 0; i < c.presses; ++i) {
    Press(&input, kL);
    input.push_back(Step{});
  }
  const bool sent = *c.loginPairs != '\0';
  std::string user = "?";
  int32_t authSeen = -1;
  RunOnline(
      input,
      [&](const Frame& f) {
        Collect(0);
        user = service::GlobalText(gslot::gj_user);
        // Both presses are in before the held dialogs are answered.
        if (f.step == 12 && scripted.hold) {
          scripted.hold = false;
          for (int32_t id : scripted.held) scripted.Reply(id, DIALOG_INPUT);
        }
        // Ends once the answer had time to arrive: the session it opens, or 100 steps after the request.
        if (authSeen < 0 && Count("/users/auth/") > 0) authSeen = f.step;
        const bool done = !sent ? f.step >= 150
                                : authSeen >= 0 && (c.sessions > 0 ? Count("/sessions/open/") == c.sessions
                                                                   : f.step >= authSeen + 100);
        if (done) Game_RequestEnd();
      },
      3000);
  Collect(300);
  ExpectNoErrors();
  const std::string expected = sent ? std::string(R"([["game_id", "47302"], )") + c.loginPairs + "]" : "";
  std::string login;
  for (const Seen& s : seen) {
    if (s.path.ends_with("/users/auth/")) login = s.pairs;
  }
  EXPECT_EQ(login, expected);
  EXPECT_EQ(Count("/users/auth/"), sent ? 1 : 0);
  // A start without a user opens no session of its own.
  EXPECT_EQ(Count("/sessions/open/"), c.sessions);
  EXPECT_EQ(user, c.user);
  for (const Seen& s : seen) EXPECT_TRUE(s.signatureOk) << s.path;
}
INSTANTIATE_TEST_SUITE_P(Service, Login, ::testing::Range(0, static_cast<int>(std::size(kLoginCases))));

// L does nothing outside the first room.
TEST_F(Service, LOpensNothingOutsideTheFirstRoom) {
  StartService();
  if (HasFatalFailure()) return;
  std::vector<Step> input = Idle(5);
  Press(&input, kEnter);
  for (int i = 0; i < 5; ++i) input.push_back(Step{});
  Press(&input, kL);
  input.push_back(Step{});
  int32_t lastRoom = -1;
  RunOnline(
      input, [&](const Frame& f) { lastRoom = f.room; }, 30);
  ExpectNoErrors();
  EXPECT_EQ(lastRoom, 1);
  EXPECT_TRUE(scripted.opened.empty());
}

class ShiftMessage : public Service, public ::testing::WithParamInterface<bool> {};

// Shift shows the logged-in name; before a login the message has no text, and a message without
// text is not shown at all.
TEST_P(ShiftMessage, ShowsTheName) {
  StartService();
  if (HasFatalFailure()) return;
  std::vector<Step> input = Idle(5);
  Press(&input, kShift);
  const bool named = GetParam();
  RunOnline(input, nullptr, 20, named ? std::vector<std::string>{"gjapi_username=alice"} : std::vector<std::string>{});
  ExpectNoErrors();
  EXPECT_EQ(scripted.opened, named ? std::vector<std::string>{"message:alice"} : std::vector<std::string>{});
}
INSTANTIATE_TEST_SUITE_P(Service, ShiftMessage, ::testing::Bool());

class Offline : public Service, public ::testing::WithParamInterface<int> {};

// Without a key, without an address, or with an address that is not https, nothing is sent (the
// launch words' session included), one line names the setting, and the game plays on.
TEST_P(Offline, SendsNothing) {
  StartService(false);
  if (HasFatalFailure()) return;
  const std::string key[] = {"", kKey, kKey};
  const std::string url[] = {address, "", "http://127.0.0.1:" + service->First()};
  const char* line[] = {"PrivateKey (CORVALEN_SERVICE_KEY) is not set", "BaseUrl (CORVALEN_SERVICE_URL) is not set",
                        "BaseUrl (CORVALEN_SERVICE_URL) is not an https:// address"};
  const int i = GetParam();
  setenv("CORVALEN_SERVICE_KEY", key[i].c_str(), 1);
  setenv("CORVALEN_SERVICE_URL", url[i].c_str(), 1);
  scripted.answers = {{true, "alice"}, {true, "t0k"}};
  std::vector<Step> input = Idle(5);
  Press(&input, kL);
  double trophy = 0;
  int32_t last = 0;
  RunOnline(input,
            [&](const Frame& f) {
              last = f.step;
              if (f.step == 20) trophy = Script(cvl_Script_gj_trophy_add, {"92851"});
            },
            600, {"gjapi_username=alice", "gjapi_token=Tk-9f8e"});
  ExpectNoErrors();
  EXPECT_EQ(last, 600);
  EXPECT_EQ(trophy, -1);
  // The dialogs and the play go on.
  EXPECT_EQ(scripted.opened, (std::vector<std::string>{"input:Username:", "input:Token:"}));
  EXPECT_NE(console.text.find("Game service offline: " + std::string(line[i])), std::string::npos) << console.text;
  EXPECT_EQ(console.text.find(kKey), std::string::npos);
  Collect(300);
  EXPECT_TRUE(seen.empty());
}
INSTANTIATE_TEST_SUITE_P(Service, Offline, ::testing::Range(0, 3));

// A new game with the service switched on: launch words open a session only when they name a user.
// With other words nothing is sent (the client registers no request, and every transfer would reach
// a watch on loopback); with a user the session opens, and the watch sees it.
class LaunchWords : public GameRun, public ::testing::WithParamInterface<int> {};

TEST_P(LaunchWords, OpenASessionOnlyForAUser) {
  struct Case {
    std::vector<std::string> words;
    bool sends;
  };
  const Case cases[] = {
      {{"-noaudio"}, false},
      {{"-output", dir.File("out.log")}, false},
      {{"gjapi_username=", "gjapi_token=t0k"}, false},
      {{"gjapi_token=t0k"}, false},
      {{"gjapi_username=alice", "gjapi_token=t0k"}, true},
  };
  const Case& c = cases[GetParam()];
  setenv("CORVALEN_SERVICE_KEY", kKey.c_str(), 1);
  setenv("CORVALEN_SERVICE_URL", "https://service.invalid", 1);
  replay::RequestWatch watch;
  ASSERT_TRUE(watch.Listening());
  double registered = -1;
  Run(
      Idle(5),
      [&](const Frame& f) {
        if (f.step == 2) {
          registered = BuiltinByName(First(obj::gj_Object), "ds_map_size", {game::Global(gslot::gj_handletypemap)});
          // The session's transfer runs on a worker: the game ends only once the watch has its request, as the
          // end would otherwise cancel a transfer a loaded machine had not yet started.
          if (registered > 0) test::WaitFor([&] { return watch.Count() > 0; });
        }
      },
      3, c.words);
  unsetenv("CORVALEN_SERVICE_KEY");
  setenv("CORVALEN_SERVICE_URL", "", 1);
  ExpectNoErrors();
  EXPECT_EQ(registered, c.sends ? 1 : 0);
  if (c.sends) {
    EXPECT_NE(watch.First().find("service.invalid"), std::string::npos) << watch.First();
  } else {
    EXPECT_EQ(watch.Count(), 0) << watch.First();
  }
}
INSTANTIATE_TEST_SUITE_P(Service, LaunchWords, ::testing::Range(0, 5));

}  // namespace
