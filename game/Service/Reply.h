// The game service's replies read into fields: the keypair form (lines of key:"value" and a two-
// character line end) and the dump form ("SUCCESS" or "FAILURE", a line end, then the payload).
// Lengths and positions count characters as the runner's string built-ins do, so what this reads
// is what the same steps written with those built-ins would read, bytes that are not UTF-8 included.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace service {

// Replies longer than this (in bytes) are not read at all: they count as failed requests. The client
// sets it as its requests' reply limit, so the transfer stops taking a longer reply there.
inline constexpr size_t kReplyLimit = 64 * 1024;

// The request types the scripts register, which say how their reply is read.
enum RequestType : int { kLogin = 0, kRows = 1, kStatus = 2, kScoreRows = 3, kDump = 4 };

struct ReplyField {
  std::string key;
  std::string text;
  bool isText = true;
  double real = 0;
};

struct ReplyOutcome {
  bool hasResult = true;           // false: an unrecognised dump reply, which gives no result
  double result = 0;               // 1 success, 0 failure, -1 too long
  bool clearInfo = false;          // the info map is emptied before the fields go in
  std::vector<ReplyField> fields;  // in the order they are added; each key once (the first wins)
  bool dropId = false;             // the reply's id leaves the type map
  bool login = false;              // the pending login completes
};

// The reply `body` (read up to its first NUL, as a text value holds it) to a request of `type`.
ReplyOutcome ParseReply(double type, std::string_view body);

}  // namespace service
