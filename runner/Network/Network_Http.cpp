#include "runner/Network/Network_Http.h"

#include <strings.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/Http.h"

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

// A response of this status to this request carries a body its Content-Length describes.
bool CarriesBody(const SHttpTransfer& t, int32_t status) {
  return t.method != "HEAD" && status >= 200 && status != 204 && status != 304;
}

// Reads the response into the transfer as it arrives, within the transfer's bounds.
class TransferReceiver final : public platform::IHttpReceiver {
 public:
  explicit TransferReceiver(SHttpTransfer* t) : m_t(t) {}
  int32_t stop = kStopNone;
  bool responded = false;  // a status line arrived

  bool OnHeaderLine(const char* text, size_t length) override {
    SHttpTransfer* t = m_t;
    if (length >= 5 && std::memcmp(text, "HTTP/", 5) == 0) {
      // A new response (after a redirect or an interim reply): only the last one's headers count.
      responded = true;
      t->rawHeaders.clear();
      t->contentLength.store(-1);
      // "HTTP/1.1 200 OK": the three digits after the first space.
      const auto* space = static_cast<const char*>(std::memchr(text, ' ', length));
      const size_t left = space != nullptr ? length - static_cast<size_t>(space + 1 - text) : 0;
      m_status = space != nullptr ? static_cast<int32_t>(ParseCount(space + 1, std::min<size_t>(left, 3))) : 0;
    } else if (length <= 2 && (length == 0 || text[0] == '\r' || text[0] == '\n')) {
      t->state.store(kHttpReceiving);
      return true;
    } else if (length >= 15 && strncasecmp(text, "content-length:", 15) == 0) {
      const int64_t declared = ParseCount(text + 15, length - 15);
      t->contentLength.store(declared);
      if (declared > 0 && CarriesBody(*t, m_status)) {
        // A body that says it is over the cap is refused before a byte of it is read.
        if (declared > t->responseCap) {
          stop = kStopTooLarge;
          return false;
        }
        if (t->data.empty() && !t->data.Reserve(static_cast<size_t>(declared))) {
          stop = kStopNoMemory;
          return false;
        }
      }
    }
    if (t->rawHeaders.size() + length > (1u << 20)) return false;  // a header flood ends the transfer
    t->rawHeaders.append(text, length);
    return true;
  }

  bool OnBody(const char* bytes, size_t length) override {
    SHttpTransfer* t = m_t;
    if (static_cast<int64_t>(t->data.size() + length) > t->responseCap) {
      stop = kStopTooLarge;
      return false;
    }
    if (!t->data.Append(bytes, length, static_cast<size_t>(t->responseCap))) {
      stop = kStopNoMemory;
      return false;
    }
    t->received.store(static_cast<int64_t>(t->data.size()));
    return true;
  }

  bool Aborted() override { return m_t->abort.load(); }

 private:
  SHttpTransfer* m_t;
  int32_t m_status = 0;  // of the response whose headers are arriving
};

}  // namespace

bool NetworkHttp_UrlAllowed(const char* url) {
  return url != nullptr && (std::strncmp(url, "http://", 7) == 0 || std::strncmp(url, "https://", 8) == 0);
}

bool NetworkHttp_GlobalInit() { return platform::Http_Init(nullptr); }

void NetworkHttp_Perform(SHttpTransfer* t) {
  platform::HttpRequest request;
  request.url = t->url;
  request.method = t->method;
  if (t->form) request.headers.emplace_back("Content-Type: application/x-www-form-urlencoded");
  request.headers.insert(request.headers.end(), t->headers.begin(), t->headers.end());
  request.body = t->body;
  // With no method given, a form is sent as a plain POST and anything else as a plain GET.
  request.hasBody = t->method.empty() ? t->form : t->hasBody;
  request.userAgent = "Corvalen HTTP";
  request.caFile = t->caFile;
  // A server that stops sending, or never stops, gives its worker back.
  request.stallSeconds = t->stallSeconds;
  request.stallBytesPerSecond = t->stallBytesPerSecond;
  request.deadlineSeconds = t->deadlineSeconds;
  if (t->method.empty() || t->method == "GET") t->state.store(kHttpSending);
  if (t->method == "POST") t->state.store(kHttpSendingPost);

  TransferReceiver receiver(t);
  const platform::HttpResult result = platform::Http_Exchange(request, receiver);
  // A request that never got a response keeps the status it was made with.
  if (receiver.responded) t->httpStatus = result.status;
  if (!result.started) {
    t->state.store(kHttpStarting);
    t->error = "InternetOpen: " + result.error;
  } else if (!result.ok) {
    t->error = std::string(result.status == 0 ? "HttpSendRequest: " : "InternetReadFile: ") + result.error;
    if (receiver.stop == kStopTooLarge) t->error = "InternetReadFile: the response is larger than the limit";
    if (receiver.stop == kStopNoMemory) t->error = "InternetReadFile: out of memory";
    // A reply cut by one of our own bounds is no reply: nothing of it reaches the scripts.
    if (receiver.stop != kStopNone || result.timedOut) t->data.Clear();
  }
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
