// HTTP requests: each runs its transfer on a worker thread of its own (8 at a time; later ones wait,
// oldest first) and is delivered through the pending list as the "other" event 62, with progress
// events every step while the body arrives. The response header map is built on the main thread when
// the request completes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "runner/Network/Network_Http.h"
#include "runner/Run/Run_Async.h"

struct SValue;

inline constexpr int32_t kHttpWorkers = 8;
inline constexpr int32_t kHttpWaitingPost = 8;
inline constexpr int32_t kHttpWaiting = 9;

struct HTTP_REQ_CONTEXT_FULL final : HTTP_REQ_CONTEXT {
  HTTP_REQ_CONTEXT_FULL();
  // Stops a transfer still running and waits for its worker; frees the header map.
  ~HTTP_REQ_CONTEXT_FULL() override;

  std::unique_ptr<SHttpTransfer> transfer;
  std::string urlText;
  std::thread worker;
  bool running = false;
  int32_t httpStatus = 200;  // the server's status code once a response arrives
  int32_t headerMap = -1;    // built at completion; lives as long as the request
};

// The worker table, owned by the main thread.
struct SRunHttpState {
  std::vector<HTTP_REQ_CONTEXT_FULL*> workers;
};

// Start routines: false when nothing was started (a refused URL, a header holding CR or LF, or a
// method that is no token). A request that finds every worker busy waits. `onComplete` builds the
// result map on the main thread; the request's `transfer` holds the response until the request is
// destroyed after its cleanup.
// `digest` (may be empty) runs on the worker once the transfer ended well (see SHttpTransfer).
bool LoadSave_HttpGet(const char* url, HTTP_REQ_CONTEXT::EventFn onComplete, HTTP_REQ_CONTEXT::RequestFn onCleanup,
                      void* userData, std::function<void(SHttpTransfer& transfer)> digest = {});
bool LoadSave_HttpPost(const char* url, std::string body, HTTP_REQ_CONTEXT::EventFn onComplete,
                       HTTP_REQ_CONTEXT::RequestFn onCleanup, void* userData);
bool LoadSave_HttpRequest(const char* url, const char* method, std::vector<std::string> headers, std::string body,
                          bool hasBody, HTTP_REQ_CONTEXT::EventFn onComplete, HTTP_REQ_CONTEXT::RequestFn onCleanup,
                          void* userData);
// Once per step before the pending list is walked: finished workers complete their requests (state
// 7), then waiting requests start, oldest first, while a worker is free.
void LoadSave_HttpPoll();
// Stops and waits for every worker (shut-down); the requests stay pending.
void RunLoadSave_HttpStopAll();

// The result maps of the built-ins.
int32_t Http_OnStringResult(HTTP_REQ_CONTEXT* request, void* userData, int32_t* asyncLoad);
int32_t Http_OnBufferResult(HTTP_REQ_CONTEXT* request, void* userData, int32_t* asyncLoad);
int32_t Http_OnFileResult(HTTP_REQ_CONTEXT* request, void* userData, int32_t* asyncLoad);

// "Name: value" lines from a map's entries in its order (texts as they are, numbers in their text
// form); false when a name or value holds CR or LF, or a name is empty. No map: no lines.
bool RunHttp_BuildHeaderLines(int32_t map, std::vector<std::string>* lines);

// The four built-ins' work: the request id, or -1 when nothing starts.
int32_t RunHttp_Get(const char* url);
int32_t RunHttp_PostString(const char* url, const char* body);
int32_t RunHttp_GetFile(const char* url, const char* file);
int32_t RunHttp_Request(const char* url, const char* method, int32_t headerMap, const SValue& body);
