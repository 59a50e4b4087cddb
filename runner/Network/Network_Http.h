// One HTTP transfer over libcurl, run to its end on the calling thread (a request's worker). TLS is
// always verified; only http and https are spoken, redirects included. Nothing here logs the URL, the
// headers or the body: they carry tokens.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

enum : int32_t {
  kHttpStarting = 1,
  kHttpSending = 5,
  kHttpSendingPost = 6,
  kHttpReceiving = 3,
};

struct SHttpTransfer {
  // Set before the worker starts, then read-only.
  std::string url;
  std::string method;                // empty: GET, or POST when `form` is set
  std::vector<std::string> headers;  // "Name: value" lines, each free of CR and LF
  std::string body;
  bool hasBody = false;
  bool form = false;  // a POST of a form body (its content type added)
  std::string caFile;
  int64_t responseCap = 0;

  // Written by the worker, read by the owner every step.
  std::atomic<int32_t> state{kHttpStarting};
  std::atomic<int64_t> received{0};
  std::atomic<int64_t> contentLength{-1};
  std::atomic<bool> abort{false};  // set by the owner: the transfer stops at its next progress check
  std::atomic<bool> done{false};

  // Written by the worker, read by the owner once `done` is set.
  int32_t httpStatus = 0;  // 0 when no status line arrived
  std::string rawHeaders;  // the last response's header lines, "\r\n" after each
  std::vector<uint8_t> data;
  std::string error;  // "operation: message", empty on success; never holds the URL
};

// "http://" or "https://", compared with case.
bool Http_UrlAllowed(const char* url);
// Sets the transfer library up once; call on the main thread before the first worker starts.
bool Http_GlobalInit();
// Runs the transfer; sets `done` last.
void Http_Perform(SHttpTransfer* transfer);

// The response header lines as name/value pairs: lines split at CR and LF, the name before the first
// ": ", the rest the value; lines without ": " (the status line) give nothing; of two of one name
// (compared with case) the first is kept.
std::vector<std::pair<std::string, std::string>> Http_ParseResponseHeaders(const char* text, size_t length);
