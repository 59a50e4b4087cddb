// The game-service client shared by the request scripts: text values in and out of the runner, the
// request built from its path and pairs (every value percent-encoded), signed and sent, and the one
// piece of client state that is not a script global, the service's address.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "game/Runtime.h"

namespace service {

// The game's id on the service (not a secret).
inline constexpr const char* kGameId = "47302";

// A value's text: a string's own text, "" for anything else.
std::string TextOf(const SValue& v);
std::string GlobalText(int32_t slot);
void SetGlobalText(int32_t slot, std::string_view text);
// An instance slot holding a text.
std::string SlotText(CInstance* self, int32_t slot);
void SetSlotText(CInstance* self, int32_t slot, std::string_view text);
// Element `index` of the array in an instance slot, read and written as a number.
double SlotElement(CInstance* self, int32_t slot, int32_t index);
void SetSlotElement(CInstance* self, int32_t slot, int32_t index, double value);

// Built-in reference `ref` called with values; the result goes to `result` (freed first).
void CallValues(CInstance* self, int32_t ref, std::initializer_list<const SValue*> args, SValue* result);
// The same with numbers and texts, the result read as a text.
std::string CallText(CInstance* self, int32_t ref, std::initializer_list<game::Arg> args);
// A script argument as the built-in `string` writes it (a text stays as it is; a missing one is
// undefined).
std::string ArgText(CInstance* self, int32_t argc, SValue** args, int32_t index);
// A script argument as a number (a missing one or a text: 0).
double ArgReal(int32_t argc, SValue** args, int32_t index);

// UTF-8 bytes with RFC 3986's unreserved characters kept and every other byte as %XX, upper case.
std::string PercentEncode(std::string_view text);

struct Pair {
  const char* name;
  std::string value;
};
enum class Method { Get, Post };
struct BuiltRequest {
  std::string url;
  std::string body;        // POST only
  std::string signedText;  // what the signature covers, before the key
};
// The request's URL and body before the signature: GET carries "path" (ending in "game_id="), the
// game id and the pairs in its query, and signs all of it; POST sends the pairs after "game_id=" in
// its body and signs the bare URL. Values are percent-encoded; names are the scripts' literals.
BuiltRequest BuildRequest(std::string_view base, Method method, std::string_view path, std::string_view gameId,
                          const std::vector<Pair>& pairs);

// What the client keeps besides its globals: the service's address, empty while offline.
struct SServiceState {
  std::string baseUrl;
};
SServiceState& ServiceState();
// An address the client sends to: it must use https.
bool IsServiceAddress(std::string_view url);

// Builds, signs and sends a request and registers its id with its type in the type map; answers the
// id. Offline nothing is sent and the id is -1, registered like a refused one.
double SendRequest(CInstance* self, Method method, const char* path, int type, const std::vector<Pair>& pairs);

}  // namespace service
