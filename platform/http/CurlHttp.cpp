// HTTP exchanges over libcurl.
#include <strings.h>
#include <algorithm>
#include <cstring>

#include "platform/Http.h"
#include "platform/http/CurlLibrary.h"

namespace platform {
namespace {

size_t OnHeader(char* text, size_t size, size_t count, void* user) {
  const size_t length = size * count;
  return static_cast<IHttpReceiver*>(user)->OnHeaderLine(text, length) ? length : 0;
}

size_t OnBody(char* bytes, size_t size, size_t count, void* user) {
  const size_t length = size * count;
  return static_cast<IHttpReceiver*>(user)->OnBody(bytes, length) ? length : 0;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<IHttpReceiver*>(user)->Aborted() ? 1 : 0;
}

}  // namespace

bool Http_Init(std::string* error) {
  const http::CurlApi* curl = http::Curl_Api(error);
  if (curl == nullptr) return false;
  if (curl->global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK) return true;
  if (error != nullptr) *error = "libcurl could not be set up";
  return false;
}

HttpResult Http_Exchange(const HttpRequest& request, IHttpReceiver& receiver) {
  HttpResult result;
  const http::CurlApi* api = http::Curl_Api(&result.error);
  if (api == nullptr) return result;
  CURL* curl = api->easy_init();
  if (curl == nullptr) {
    result.error = "the transfer could not be made";
    return result;
  }
  result.started = true;
  curl_slist* headers = nullptr;
  // curl would otherwise hold a larger body back for a "100 Continue" that old servers never send.
  headers = api->slist_append(headers, "Expect:");
  bool typed = false;
  for (const std::string& line : request.headers) {
    headers = api->slist_append(headers, line.c_str());
    typed = typed || strncasecmp(line.c_str(), "content-type:", 13) == 0;
  }
  // Only the headers given are sent: no form type of curl's own.
  if (!typed) headers = api->slist_append(headers, "Content-Type:");

  api->easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  api->easy_setopt(curl, CURLOPT_USERAGENT, request.userAgent.c_str());
  api->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  api->easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // A redirect never leaves https where the request began with it: what TLS was asked to guard would
  // go on in the clear.
  const bool secure = strncasecmp(request.url.c_str(), "https://", 8) == 0;
  api->easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
  api->easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  api->easy_setopt(curl, CURLOPT_MAXREDIRS, 20L);
  api->easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
  api->easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  api->easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!request.caFile.empty()) api->easy_setopt(curl, CURLOPT_CAINFO, request.caFile.c_str());
  if (request.stallSeconds > 0) {
    api->easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(request.stallSeconds));
    api->easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, static_cast<long>(std::max(request.stallBytesPerSecond, 1)));
  }
  if (request.deadlineSeconds > 0) {
    api->easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(request.deadlineSeconds));
  }
  api->easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  api->easy_setopt(curl, CURLOPT_HEADERFUNCTION, &OnHeader);
  api->easy_setopt(curl, CURLOPT_HEADERDATA, &receiver);
  api->easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnBody);
  api->easy_setopt(curl, CURLOPT_WRITEDATA, &receiver);
  api->easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  api->easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &OnProgress);
  api->easy_setopt(curl, CURLOPT_XFERINFODATA, &receiver);

  const auto sendBody = [&] {
    api->easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    api->easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
  };
  if (request.method.empty()) {
    if (request.hasBody) {
      sendBody();
    } else {
      api->easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    }
  } else if (request.method == "HEAD") {
    api->easy_setopt(curl, CURLOPT_NOBODY, 1L);
  } else if (request.method == "GET" && !request.hasBody) {
    api->easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  } else {
    api->easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    if (request.hasBody || request.method == "POST") sendBody();
  }

  const CURLcode code = api->easy_perform(curl);
  long status = 0;
  api->easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  result.status = static_cast<int32_t>(status);
  result.ok = code == CURLE_OK;
  result.timedOut = code == CURLE_OPERATION_TIMEDOUT;
  // The library's own text for the code: it never carries the URL.
  if (!result.ok) result.error = api->easy_strerror(code);
  api->slist_free_all(headers);
  api->easy_cleanup(curl);
  return result;
}

}  // namespace platform
