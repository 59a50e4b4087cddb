// One HTTP exchange, run to its end on the calling thread. Only http and https are spoken, redirects
// included, and a redirect never leads from https to http; TLS is always verified. The caller reads the
// response as it arrives and can stop it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct HttpRequest {
  std::string url;
  // Empty: a plain GET, or a plain POST when `hasBody` is set (a redirect then follows as a GET).
  // Any other is sent as given; "HEAD" asks for no body.
  std::string method;
  std::vector<std::string> headers;  // "Name: value" lines, sent as given; no others but the agent's
  std::string body;
  bool hasBody = false;
  std::string userAgent;
  std::string caFile;  // empty: the system's certificates
  // A transfer moving fewer than `stallBytesPerSecond` for `stallSeconds`, or running longer than
  // `deadlineSeconds`, fails with `timedOut` (0: no such bound).
  int32_t stallSeconds = 0;
  int32_t stallBytesPerSecond = 0;
  int32_t deadlineSeconds = 0;
};

// What arrives, in order. Any call answering false stops the transfer, which then fails.
class IHttpReceiver {
 public:
  virtual ~IHttpReceiver() = default;
  // Each header line of each response (a redirect's and an interim reply's too), its CR LF included;
  // the blank line ending a response's headers too.
  virtual bool OnHeaderLine(const char* text, size_t length) = 0;
  virtual bool OnBody(const char* bytes, size_t length) = 0;
  // Asked now and then while the transfer runs: true stops it.
  virtual bool Aborted() = 0;
};

struct HttpResult {
  bool started = false;  // false: nothing was sent (the library is missing, or no transfer could be made)
  bool ok = false;
  int32_t status = 0;     // the last response's status, 0 when none arrived
  bool timedOut = false;  // one of the request's time bounds ended it
  std::string error;      // the transfer library's text when not ok; never the URL
};

// Sets the transfer library up once, on the main thread before the first transfer; false with `error`
// set when this machine lacks it.
bool Http_Init(std::string* error);
// Runs the exchange.
HttpResult Http_Exchange(const HttpRequest& request, IHttpReceiver& receiver);

}  // namespace platform
