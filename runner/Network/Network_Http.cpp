#include "runner/Network/Network_Http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr int64_t kReserveHint = int64_t{64} << 20;  // a Content-Length is a hint, never a promise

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

size_t OnHeader(char* text, size_t size, size_t count, void* user) {
  auto* t = static_cast<SHttpTransfer*>(user);
  const size_t length = size * count;
  if (length >= 5 && std::memcmp(text, "HTTP/", 5) == 0) {
    // A new response (after a redirect or an interim reply): only the last one's headers count.
    t->rawHeaders.clear();
    t->contentLength.store(-1);
  } else if (length <= 2 && (length == 0 || text[0] == '\r' || text[0] == '\n')) {
    t->state.store(kHttpReceiving);
    return length;
  } else if (StartsWithNoCase(text, length, "content-length:")) {
    const int64_t declared = ParseCount(text + 15, length - 15);
    t->contentLength.store(declared);
    if (declared > 0 && t->data.empty()) {
      t->data.reserve(static_cast<size_t>(std::min({declared, kReserveHint, t->responseCap})) + 1);
    }
  }
  if (t->rawHeaders.size() + length > (1u << 20)) return 0;  // a header flood ends the transfer
  t->rawHeaders.append(text, length);
  return length;
}

size_t OnBody(char* bytes, size_t size, size_t count, void* user) {
  auto* t = static_cast<SHttpTransfer*>(user);
  const size_t length = size * count;
  if (static_cast<int64_t>(t->data.size() + length) > t->responseCap) return 0;
  t->data.insert(t->data.end(), bytes, bytes + length);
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

bool Http_GlobalInit() { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }

void Http_Perform(SHttpTransfer* t) {
  CURL* curl = curl_easy_init();
  if (curl == nullptr) {
    t->error = "InternetOpen: the transfer could not be made";
    t->done.store(true);
    return;
  }
  curl_slist* headers = nullptr;
  // curl would otherwise hold a larger body back for a "100 Continue" that old servers never send.
  headers = curl_slist_append(headers, "Expect:");
  if (t->form) headers = curl_slist_append(headers, "Content-Type: application/x-www-form-urlencoded");
  bool typed = false;
  for (const std::string& line : t->headers) {
    headers = curl_slist_append(headers, line.c_str());
    typed = typed || StartsWithNoCase(line.c_str(), line.size(), "content-type:");
  }
  // A general request sends only the headers it was given: no form type of curl's own.
  if (!t->form && !typed) headers = curl_slist_append(headers, "Content-Type:");

  curl_easy_setopt(curl, CURLOPT_URL, t->url.c_str());
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "Corvalen HTTP");
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 20L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!t->caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, t->caFile.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &OnHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, t);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, t);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &OnProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, t);

  if (t->method.empty()) {
    t->state.store(kHttpSending);
    if (t->form) {
      curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->body.size()));
      curl_easy_setopt(curl, CURLOPT_POSTFIELDS, t->body.data());
    } else {
      curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    }
  } else {
    if (t->method == "POST") t->state.store(kHttpSendingPost);
    if (t->method == "GET") t->state.store(kHttpSending);
    if (t->method == "HEAD") {
      curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    } else if (t->method == "GET" && !t->hasBody) {
      curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    } else {
      curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, t->method.c_str());
      if (t->hasBody || t->method == "POST") {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->body.size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, t->body.data());
      }
    }
  }

  const CURLcode code = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  t->httpStatus = static_cast<int32_t>(status);
  if (code != CURLE_OK) {
    // The library's own text for the code: it never carries the URL.
    t->error = std::string(status == 0 ? "HttpSendRequest: " : "InternetReadFile: ") + curl_easy_strerror(code);
    if (code == CURLE_WRITE_ERROR) t->error = "InternetReadFile: the response is larger than the limit";
  }
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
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
