#include "runner/Network/Network_Http.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/http/CurlLibrary.h"

bool HttpBody::Reserve(size_t size) {
  if (size <= m_capacity && m_bytes != nullptr) return true;
  // The C allocator answers null where the program's own would end the process.
  auto* grown = static_cast<uint8_t*>(std::realloc(m_bytes, size + 1));
  if (grown == nullptr) return false;
  m_bytes = grown;
  m_capacity = size;
  m_bytes[m_size] = 0;
  return true;
}

bool HttpBody::Append(const void* bytes, size_t length, size_t limit) {
  const size_t needed = m_size + length;
  if (needed > m_capacity && !Reserve(std::max(needed, std::min(limit, std::max(m_capacity * 2, size_t{65536}))))) {
    return false;
  }
  std::memcpy(m_bytes + m_size, bytes, length);
  m_size = needed;
  m_bytes[m_size] = 0;
  return true;
}

void HttpBody::Clear() {
  std::free(m_bytes);
  m_bytes = nullptr;
  m_size = m_capacity = 0;
}

namespace {

// Why a transfer's own callbacks stopped it.
enum : int32_t { kStopNone = 0, kStopTooLarge = 1, kStopNoMemory = 2 };

bool StartsWithNoCase(const char* text, size_t length, const char* prefix) {
  const size_t n = std::strlen(prefix);
  if (length < n) return false;
  for (size_t i = 0; i < n; ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// A decimal count, or -1 when the text holds none (or one past 2^62).
int64_t ParseCount(const char* text, size_t length) {
  size_t i = 0;
  while (i < length && (text[i] == ' ' || text[i] == '\t')) ++i;
  int64_t value = 0;
  size_t digits = 0;
  for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
    if (value > (int64_t{1} << 62) / 10) return -1;
    value = value * 10 + (text[i] - '0');
  }
  return digits > 0 ? value : -1;
}

// What the worker keeps beside the transfer while it runs.
struct SRun {
  SHttpTransfer* t;
  int32_t status = 0;  // of the response whose headers are arriving
  int32_t stop = kStopNone;
};

// A response of this status to this request carries a body its Content-Length describes.
bool CarriesBody(const SHttpTransfer& t, int32_t status) {
  return t.method != "HEAD" && status >= 200 && status != 204 && status != 304;
}

size_t OnHeader(char* text, size_t size, size_t count, void* user) {
  auto* run = static_cast<SRun*>(user);
  SHttpTransfer* t = run->t;
  const size_t length = size * count;
  if (length >= 5 && std::memcmp(text, "HTTP/", 5) == 0) {
    // A new response (after a redirect or an interim reply): only the last one's headers count.
    t->rawHeaders.clear();
    t->contentLength.store(-1);
    // "HTTP/1.1 200 OK": the three digits after the first space.
    const auto* space = static_cast<const char*>(std::memchr(text, ' ', length));
    const size_t left = space != nullptr ? length - static_cast<size_t>(space + 1 - text) : 0;
    run->status = space != nullptr ? static_cast<int32_t>(ParseCount(space + 1, std::min<size_t>(left, 3))) : 0;
  } else if (length <= 2 && (length == 0 || text[0] == '\r' || text[0] == '\n')) {
    t->state.store(kHttpReceiving);
    return length;
  } else if (StartsWithNoCase(text, length, "content-length:")) {
    const int64_t declared = ParseCount(text + 15, length - 15);
    t->contentLength.store(declared);
    if (declared > 0 && CarriesBody(*t, run->status)) {
      // A body that says it is over the cap is refused before a byte of it is read.
      if (declared > t->responseCap) {
        run->stop = kStopTooLarge;
        return 0;
      }
      if (t->data.empty() && !t->data.Reserve(static_cast<size_t>(declared))) {
        run->stop = kStopNoMemory;
        return 0;
      }
    }
  }
  if (t->rawHeaders.size() + length > (1u << 20)) return 0;  // a header flood ends the transfer
  t->rawHeaders.append(text, length);
  return length;
}

size_t OnBody(char* bytes, size_t size, size_t count, void* user) {
  auto* run = static_cast<SRun*>(user);
  SHttpTransfer* t = run->t;
  const size_t length = size * count;
  if (static_cast<int64_t>(t->data.size() + length) > t->responseCap) {
    run->stop = kStopTooLarge;
    return 0;
  }
  if (!t->data.Append(bytes, length, static_cast<size_t>(t->responseCap))) {
    run->stop = kStopNoMemory;
    return 0;
  }
  t->received.store(static_cast<int64_t>(t->data.size()));
  return length;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<SHttpTransfer*>(user)->abort.load() ? 1 : 0;
}

}  // namespace

bool Http_UrlAllowed(const char* url) {
  return url != nullptr && (std::strncmp(url, "http://", 7) == 0 || std::strncmp(url, "https://", 8) == 0);
}

bool Http_GlobalInit() {
  const platform::http::CurlApi* curl = platform::http::Curl_Api();
  return curl != nullptr && curl->global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
}

void Http_Perform(SHttpTransfer* t) {
  std::string missing;
  const platform::http::CurlApi* api = platform::http::Curl_Api(&missing);
  if (api == nullptr) {
    t->error = "InternetOpen: " + missing;
    t->done.store(true);
    return;
  }
  CURL* curl = api->easy_init();
  if (curl == nullptr) {
    t->error = "InternetOpen: the transfer could not be made";
    t->done.store(true);
    return;
  }
  curl_slist* headers = nullptr;
  // curl would otherwise hold a larger body back for a "100 Continue" that old servers never send.
  headers = api->slist_append(headers, "Expect:");
  if (t->form) headers = api->slist_append(headers, "Content-Type: application/x-www-form-urlencoded");
  bool typed = false;
  for (const std::string& line : t->headers) {
    headers = api->slist_append(headers, line.c_str());
    typed = typed || StartsWithNoCase(line.c_str(), line.size(), "content-type:");
  }
  // A general request sends only the headers it was given: no form type of curl's own.
  if (!t->form && !typed) headers = api->slist_append(headers, "Content-Type:");

  api->easy_setopt(curl, CURLOPT_URL, t->url.c_str());
  api->easy_setopt(curl, CURLOPT_USERAGENT, "Corvalen HTTP");
  api->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  api->easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  api->easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  api->easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  api->easy_setopt(curl, CURLOPT_MAXREDIRS, 20L);
  api->easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
  api->easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  api->easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!t->caFile.empty()) api->easy_setopt(curl, CURLOPT_CAINFO, t->caFile.c_str());
  // A server that stops sending, or never stops, gives its worker back.
  if (t->stallSeconds > 0) {
    api->easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(t->stallSeconds));
    api->easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, static_cast<long>(std::max(t->stallBytesPerSecond, 1)));
  }
  if (t->deadlineSeconds > 0) api->easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(t->deadlineSeconds));
  SRun run{t};
  api->easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  api->easy_setopt(curl, CURLOPT_HEADERFUNCTION, &OnHeader);
  api->easy_setopt(curl, CURLOPT_HEADERDATA, &run);
  api->easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnBody);
  api->easy_setopt(curl, CURLOPT_WRITEDATA, &run);
  api->easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  api->easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &OnProgress);
  api->easy_setopt(curl, CURLOPT_XFERINFODATA, t);

  if (t->method.empty()) {
    t->state.store(kHttpSending);
    if (t->form) {
      api->easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->body.size()));
      api->easy_setopt(curl, CURLOPT_POSTFIELDS, t->body.data());
    } else {
      api->easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    }
  } else {
    if (t->method == "POST") t->state.store(kHttpSendingPost);
    if (t->method == "GET") t->state.store(kHttpSending);
    if (t->method == "HEAD") {
      api->easy_setopt(curl, CURLOPT_NOBODY, 1L);
    } else if (t->method == "GET" && !t->hasBody) {
      api->easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    } else {
      api->easy_setopt(curl, CURLOPT_CUSTOMREQUEST, t->method.c_str());
      if (t->hasBody || t->method == "POST") {
        api->easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->body.size()));
        api->easy_setopt(curl, CURLOPT_POSTFIELDS, t->body.data());
      }
    }
  }

  const CURLcode code = api->easy_perform(curl);
  long status = 0;
  api->easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  t->httpStatus = static_cast<int32_t>(status);
  if (code != CURLE_OK) {
    // The library's own text for the code: it never carries the URL.
    t->error = std::string(status == 0 ? "HttpSendRequest: " : "InternetReadFile: ") + api->easy_strerror(code);
    if (run.stop == kStopTooLarge) t->error = "InternetReadFile: the response is larger than the limit";
    if (run.stop == kStopNoMemory) t->error = "InternetReadFile: out of memory";
    // A reply cut by one of our own bounds is no reply: nothing of it reaches the scripts.
    if (run.stop != kStopNone || code == CURLE_OPERATION_TIMEDOUT) t->data.Clear();
  }
  api->slist_free_all(headers);
  api->easy_cleanup(curl);
  if (t->error.empty() && t->digest) t->digest(*t);
  t->done.store(true);
}

std::vector<std::pair<std::string, std::string>> Http_ParseResponseHeaders(const char* text, size_t length) {
  std::vector<std::pair<std::string, std::string>> pairs;
  size_t start = 0;
  while (start < length) {
    size_t end = start;
    while (end < length && text[end] != '\r' && text[end] != '\n') ++end;
    const std::string_view line(text + start, end - start);
    const size_t colon = line.find(": ");
    if (colon != std::string_view::npos) {
      std::string name(line.substr(0, colon));
      const bool seen = std::any_of(pairs.begin(), pairs.end(), [&](const auto& p) { return p.first == name; });
      if (!seen) pairs.emplace_back(std::move(name), std::string(line.substr(colon + 2)));
    }
    start = end + 1;
  }
  return pairs;
}
