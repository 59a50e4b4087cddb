// gj_Object, the one instance that drives the client: set-up with the settings at game start, the
// launch-word login (when the words name a user) and its session, the keep-alive ping, the login by two dialogs (L in the first
// room) and the message with the player's name (Shift).
#include <string>

#include "game/GameCode.h"
#include "game/Service/Client.h"
#include "game/Start.h"
#include "runner/Code/Code_Function.h"
#include "runner/GameLink/GameLink_Calls.h"

using namespace game;
using namespace service;

namespace {

constexpr int32_t kUsernameDialog = 0, kTokenDialog = 1;
constexpr const char* kSettingsFile = "service.ini";

double Script(CInstance* self, SValue* (*script)(CInstance*, CInstance*, SValue*, int32_t, SValue**),
              std::initializer_list<Arg> args = {}) {
  SValue values[4];
  SValue* argv[4];
  int32_t n = 0;
  for (const Arg& a : args) {
    values[n] = CodeValue_Undefined();
    if (a.text != nullptr) {
      CodeValue_SetString(&values[n], a.text);
    } else {
      CodeValue_SetReal(&values[n], a.real);
    }
    argv[n] = &values[n];
    ++n;
  }
  SValue result = CodeValue_Undefined();
  script(self, self, &result, n, argv);
  const double d = Real(result);
  Value_Free(&result);
  for (int32_t i = 0; i < n; ++i) Value_Free(&values[i]);
  return d;
}

// One line on the debug console; the line names the setting, never its value.
void ConsoleLine(CInstance* self, const std::string& text) {
  int32_t id = -1;
  if (!Function_Find("show_debug_message", &id)) return;
  SValue arg = CodeValue_Undefined(), result = CodeValue_Undefined();
  CodeValue_SetString(&arg, text.c_str());
  GameLink_Call(id, &result, self, self, 1, &arg);
  Value_Free(&arg);
  Value_Free(&result);
}

// The key and the address from the settings; a missing or unusable one is reported and left empty,
// which keeps the client offline.
void ReadSettings(CInstance* self, std::string* key, std::string* address) {
  if (!GameLink_Setting("CORVALEN_SERVICE_KEY", kSettingsFile, "PrivateKey", key) || key->empty()) {
    key->clear();
    ConsoleLine(self, "Game service offline: PrivateKey (CORVALEN_SERVICE_KEY) is not set");
  }
  if (!GameLink_Setting("CORVALEN_SERVICE_URL", kSettingsFile, "BaseUrl", address) || address->empty()) {
    address->clear();
    ConsoleLine(self, "Game service offline: BaseUrl (CORVALEN_SERVICE_URL) is not set");
  } else if (!IsServiceAddress(*address)) {
    address->clear();
    ConsoleLine(self, "Game service offline: BaseUrl (CORVALEN_SERVICE_URL) is not an https:// address");
  }
}

void ArmPing(CInstance* self) {
  GameLink_SetTargetReal(static_cast<int32_t>(Get(self, varref::id)), VarId(varref::alarm), 0,
                         Get(self, varref::room_speed) * 30);
}

double AsyncReal(CInstance* self, const char* key) {
  return Call(self, fnref::ds_map_find_value, {Get(self, varref::async_load), key});
}
std::string AsyncText(CInstance* self, const char* key) {
  return CallText(self, fnref::ds_map_find_value, {Get(self, varref::async_load), key});
}

}  // namespace

void cvl_Object_gj_Object_Create_0(CInstance* self, CInstance*) {
  SetSlotElement(self, islot::userDialog, kUsernameDialog, -1);
  SetSlotElement(self, islot::userDialog, kTokenDialog, -1);
  SetSlotElement(self, islot::request, 0, -1);
  SetSlot(self, islot::token, -1);
}

void cvl_Object_gj_Object_Other_2(CInstance* self, CInstance*) {
  std::string key, address;
  ReadSettings(self, &key, &address);
  Script(self, cvl_Script_gj_init, {kGameId, key.c_str(), address.c_str()});
  // Launch words log the player in only when they name a user: other words (an option, a log file)
  // open no session for nobody.
  if (Truth(Script(self, cvl_Script_gj_user_autologin)) && Truth(Script(self, cvl_Script_gj_user_isloggedin))) {
    Script(self, cvl_Script_gj_session_open);
    ArmPing(self);
  }
  PlacePlayersAtStart(self);
}

void cvl_Object_gj_Object_Alarm_0(CInstance* self, CInstance*) {
  Script(self, cvl_Script_gj_session_ping, {1});
  ArmPing(self);
}

void cvl_Object_gj_Object_KeyPress_76(CInstance* self, CInstance*) {
  if (!Eq(Get(self, varref::room), rm::Test_Level)) return;
  SetSlotElement(self, islot::userDialog, kUsernameDialog, GameLink_AskText("Username:", ""));
}

void cvl_Object_gj_Object_Other_63(CInstance* self, CInstance*) {
  const double id = AsyncReal(self, "id");
  const bool confirmed = Truth(AsyncReal(self, "status"));
  const std::string answer = AsyncText(self, "result");
  if (Eq(id, SlotElement(self, islot::userDialog, kUsernameDialog)) && confirmed && !answer.empty()) {
    SetSlotText(self, islot::user, answer);
    SetSlotElement(self, islot::userDialog, kTokenDialog, GameLink_AskText("Token:", ""));
    SetSlotElement(self, islot::userDialog, kUsernameDialog, -1);
  }
  if (Eq(id, SlotElement(self, islot::userDialog, kTokenDialog)) && confirmed && !answer.empty()) {
    SetSlotText(self, islot::token, answer);
    const std::string user = SlotText(self, islot::user);
    SetSlotElement(self, islot::request, 0, Script(self, cvl_Script_gj_user_login, {user.c_str(), answer.c_str()}));
    SetSlotElement(self, islot::userDialog, kTokenDialog, -1);
  }
}

void cvl_Object_gj_Object_Other_62(CInstance* self, CInstance*) {
  if (Eq(Script(self, cvl_Script_gj_result_id), SlotElement(self, islot::request, 0)) &&
      Truth(Script(self, cvl_Script_gj_result_status))) {
    Script(self, cvl_Script_gj_session_open);
    ArmPing(self);
  }
  Script(self, cvl_Script_gj_result_clear);
}

void cvl_Object_gj_Object_KeyPress_16(CInstance* self, CInstance*) {
  Call(self, fnref::show_message_async, {GlobalText(gslot::gj_user).c_str()});
}
