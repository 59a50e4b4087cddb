// One HTTP transfer over libcurl, run to its end on the calling thread (a request's worker). TLS is
// always verified; only http and https are spoken, redirects included. Nothing here logs the URL, the
// headers or the body: they carry tokens.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

enum : int32_t {
  kHttpStarting = 1,
  kHttpSending = 5,
  kHttpSendingPost = 6,
  kHttpReceiving = 3,
};

// A reply body: one block from the C allocator, grown by doubling but never past the limit it is
// given, with a zero byte after the bytes so the body reads as text in place. A block the system
// cannot give is a failed transfer, never the end of the process.
class HttpBody {
 public:
  HttpBody() = default;
  ~HttpBody() { Clear(); }
  HttpBody(const HttpBody&) = delete;
  HttpBody& operator=(const HttpBody&) = delete;

  // Room for `size` bytes; false when the system has no such block.
  bool Reserve(size_t size);
  // Appends, growing the block to at most `limit` bytes; false when the block could not grow.
  bool Append(const void* bytes, size_t length, size_t limit);
  void Clear();
  const uint8_t* data() const { return m_bytes; }
  size_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }
  // The bytes up to the first zero byte ("" when there are none).
  const char* c_str() const { return m_bytes != nullptr ? reinterpret_cast<const char*>(m_bytes) : ""; }

 private:
  uint8_t* m_bytes = nullptr;
  size_t m_size = 0;
  size_t m_capacity = 0;  // bytes the block holds before its zero byte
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
  int64_t responseCap = 0;  // a longer reply fails the transfer, unread past the cap
  // A transfer moving fewer than `stallBytesPerSecond` for `stallSeconds`, or running longer than
  // `deadlineSeconds`, fails (0: no such bound).
  int32_t stallSeconds = 0;
  int32_t stallBytesPerSecond = 0;
  int32_t deadlineSeconds = 0;
  // Runs on the worker after a transfer that ended without an error, before `done`: work on the reply
  // that must not hold up a step (a picture's decoding). May be empty.
  std::function<void(SHttpTransfer& transfer)> digest;

  // Written by the worker, read by the owner every step.
  std::atomic<int32_t> state{kHttpStarting};
  std::atomic<int64_t> received{0};
  std::atomic<int64_t> contentLength{-1};
  std::atomic<bool> abort{false};  // set by the owner: the transfer stops at its next progress check
  std::atomic<bool> done{false};

  // Written by the worker, read by the owner once `done` is set.
  int32_t httpStatus = 200;  // the response's status once one arrives (0 when its status line is unreadable)
  std::string rawHeaders;    // the last response's header lines, "\r\n" after each
  HttpBody data;             // empty after a failure of the runner's own bounds (size, memory, time)
  std::string error;         // "operation: message", empty on success; never holds the URL
};

// "http://" or "https://", compared with case.
bool NetworkHttp_UrlAllowed(const char* url);
// Sets the transfer library up once; call on the main thread before the first worker starts.
bool NetworkHttp_GlobalInit();
// Runs the transfer; sets `done` last.
void NetworkHttp_Perform(SHttpTransfer* transfer);

// The response header lines as name/value pairs: lines split at CR and LF, the name before the first
// ": ", the rest the value; lines without ": " (the status line) give nothing; of two of one name
// (compared with case) the first is kept.
std::vector<std::pair<std::string, std::string>> Http_ParseResponseHeaders(const char* text, size_t length);
