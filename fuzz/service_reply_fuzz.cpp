// The game service's reply reader over any bytes: the first byte picks the request type (0-5,
// 5 standing for a type the client never registers), the rest is the body.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unordered_set>

#include "game/Service/Reply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const double type = data[0] % 6;
  const std::string_view body(reinterpret_cast<const char*>(data + 1), size - 1);
  const service::ReplyOutcome o = service::ParseReply(type, body);
  if (o.hasResult && o.result != 0 && o.result != 1 && o.result != -1) std::abort();
  // Each field's key is unique and no field outgrows the body.
  std::unordered_set<std::string> keys;
  for (const service::ReplyField& f : o.fields) {
    if (f.text.size() > body.size() || !keys.insert(f.key).second) std::abort();
  }
  return 0;
}
