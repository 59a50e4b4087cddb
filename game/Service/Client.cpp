#include "game/Service/Client.h"

#include "game/Service/Reply.h"
#include "runner/Code/Code_CompiledGameCalls.h"

namespace service {

using namespace game;

std::string TextOf(const SValue& v) {
  return CodeValue_Kind(&v) == VALUE_STRING && v.str != nullptr ? std::string(v.str) : std::string();
}

std::string GlobalText(int32_t slot) {
  SValue* globals = Code_GameGlobals();
  return globals != nullptr && slot < Code_GameGlobalCount() ? TextOf(globals[slot]) : std::string();
}

void SetGlobalText(int32_t slot, std::string_view text) {
  SValue* globals = Code_GameGlobals();
  if (globals != nullptr && slot < Code_GameGlobalCount())
    CodeValue_SetString(&globals[slot], std::string(text).c_str());
}

std::string SlotText(CInstance* self, int32_t slot) {
  SValue* slots = GameLink_Slots(self);
  return slots != nullptr ? TextOf(slots[slot]) : std::string();
}

void SetSlotText(CInstance* self, int32_t slot, std::string_view text) {
  if (SValue* slots = GameLink_Slots(self)) CodeValue_SetString(&slots[slot], std::string(text).c_str());
}

double SlotElement(CInstance* self, int32_t slot, int32_t index) {
  SValue* slots = GameLink_Slots(self);
  if (slots == nullptr) return 0.0;
  SValue element = CodeValue_Undefined();
  Value_ReadElement(&element, &slots[slot], index);
  const double d = Real(element);
  Value_Free(&element);
  return d;
}

void SetSlotElement(CInstance* self, int32_t slot, int32_t index, double value) {
  SValue* slots = GameLink_Slots(self);
  if (slots == nullptr) return;
  if (SValue* element = Value_ElementForWrite(&slots[slot], index)) CodeValue_SetReal(element, value);
}

void CallValues(CInstance* self, int32_t ref, std::initializer_list<const SValue*> args, SValue* result) {
  SValue argv[16];
  int32_t n = 0;
  for (const SValue* a : args) {
    if (n == 16) break;
    argv[n] = CodeValue_Undefined();
    Value_Copy(&argv[n++], a);
  }
  GameLink_Call(FnId(ref), result, self, self, n, argv);
  for (int32_t i = 0; i < n; ++i) Value_Free(&argv[i]);
}

std::string CallText(CInstance* self, int32_t ref, std::initializer_list<Arg> args) {
  SValue argv[16];
  int32_t n = 0;
  for (const Arg& a : args) {
    if (n == 16) break;
    argv[n] = CodeValue_Undefined();
    if (a.text != nullptr) {
      CodeValue_SetString(&argv[n++], a.text);
    } else {
      CodeValue_SetReal(&argv[n++], a.real);
    }
  }
  SValue result = CodeValue_Undefined();
  GameLink_Call(FnId(ref), &result, self, self, n, argv);
  for (int32_t i = 0; i < n; ++i) Value_Free(&argv[i]);
  std::string text = TextOf(result);
  Value_Free(&result);
  return text;
}

std::string ArgText(CInstance* self, int32_t argc, SValue** args, int32_t index) {
  const SValue missing = CodeValue_Undefined();
  const SValue* value = index < argc && args[index] != nullptr ? args[index] : &missing;
  if (CodeValue_Kind(value) == VALUE_STRING) return TextOf(*value);
  SValue result = CodeValue_Undefined();
  CallValues(self, fnref::string, {value}, &result);
  std::string text = TextOf(result);
  Value_Free(&result);
  return text;
}

double ArgReal(int32_t argc, SValue** args, int32_t index) {
  return index < argc && args[index] != nullptr ? Real(*args[index]) : 0.0;
}

std::string PercentEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' || b == '.' ||
        b == '_' || b == '~') {
      out.push_back(c);
    } else {
      out.push_back('%');
      out.push_back(kHex[b >> 4]);
      out.push_back(kHex[b & 15]);
    }
  }
  return out;
}

BuiltRequest BuildRequest(std::string_view base, Method method, std::string_view path, std::string_view gameId,
                          const std::vector<Pair>& pairs) {
  BuiltRequest r;
  r.url.append(base).append(path);
  std::string& query = method == Method::Get ? r.url : r.body;
  if (method == Method::Post) query = "game_id=";
  query += PercentEncode(gameId);
  for (const Pair& p : pairs) query.append("&").append(p.name).append("=").append(PercentEncode(p.value));
  r.signedText = r.url;
  return r;
}

SServiceState& ServiceState() {
  static SServiceState state;
  return state;
}

bool IsServiceAddress(std::string_view url) { return url.size() > 8 && url.substr(0, 8) == "https://"; }

double SendRequest(CInstance* self, Method method, const char* path, int type, const std::vector<Pair>& pairs) {
  double id = -1;
  const std::string& base = ServiceState().baseUrl;
  if (!base.empty()) {
    BuiltRequest r = BuildRequest(base, method, path, GlobalText(gslot::gj_gameid), pairs);
    const std::string signature =
        CallText(self, fnref::md5_string_utf8, {(r.signedText + GlobalText(gslot::gj_privatekey)).c_str()});
    // A reply over the limit is dropped unread: the transfer stops taking it there.
    const int64_t before = Code_GameSetHttpReplyLimit(static_cast<int64_t>(kReplyLimit));
    if (method == Method::Get) {
      r.url += "&signature=" + signature;
      id = Call(self, fnref::http_get, {r.url.c_str()});
    } else {
      r.body += "&signature=" + signature;
      id = Call(self, fnref::http_post_string, {r.url.c_str(), r.body.c_str()});
    }
    Code_GameSetHttpReplyLimit(before);
  }
  Call(self, fnref::ds_map_add, {Global(gslot::gj_handletypemap), id, type});
  return id;
}

}  // namespace service
