#include "runner/Run/Run_Http.h"

#include <algorithm>
#include <cstring>
#include <system_error>
#include <utility>

#include "runner/Base/Base_Numeric.h"
#include "runner/Buffer/Buffer.h"
#include "runner/Code/Code_Buffer.h"
#include "runner/Code/Code_CompiledGameLink.h"
#include "runner/Code/Code_Value.h"
#include "runner/Core/Core_Console.h"
#include "runner/Core/Core_State.h"
#include "runner/DS/DS_Map.h"
#include "runner/DS/DS_Native.h"
#include "runner/File/File_IO.h"
#include "runner/File/File_Resolve.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/Network/Network_State.h"
#include "runner/Run/Run_State.h"

namespace {

SRunHttpState& HttpState() { return Run_State().http; }

bool HasLineBreak(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

// A method is one HTTP token: anything else would rewrite the request line.
bool IsToken(const char* text) {
  if (text == nullptr || *text == '\0') return false;
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c <= ' ' || *c >= 127 || std::strchr("()<>@,;:\\\"/[]?={}", *c) != nullptr) return false;
  }
  return true;
}

void CopyProgress(HTTP_REQ_CONTEXT* base) {
  auto* r = static_cast<HTTP_REQ_CONTEXT_FULL*>(base);
  if (!r->running || r->state == ASYNC_STATE_DONE) return;
  r->state = r->transfer->state.load();
  r->received = r->transfer->received.load();
  r->contentLength = r->transfer->contentLength.load();
}

// False only when the table is full; a thread that cannot be made destroys the request, unreported.
bool StartWorker(HTTP_REQ_CONTEXT_FULL* r) {
  if (static_cast<int32_t>(HttpState().workers.size()) >= kHttpWorkers) return false;
  SNetworkState& net = Network_State();
  if (!net.curlReady) net.curlReady = NetworkHttp_GlobalInit();
  const char* option = Core_State().launch.httpCaFile;
  r->transfer->caFile = !net.httpCaFile.empty() ? net.httpCaFile : (option != nullptr ? option : "");
  r->state = kHttpStarting;
  try {
    r->worker = std::thread(NetworkHttp_Perform, r->transfer.get());
  } catch (const std::system_error& e) {
    DebugConsole.Output("Create Http Thread: %s\n", e.what());
    delete r;
    return true;
  }
  r->running = true;
  HttpState().workers.push_back(r);
  return true;
}

bool HttpStart(const char* url, std::unique_ptr<SHttpTransfer> transfer, int32_t waitingState,
               HTTP_REQ_CONTEXT::EventFn onComplete, HTTP_REQ_CONTEXT::RequestFn onCleanup, void* userData) {
  auto* r = new HTTP_REQ_CONTEXT_FULL();
  r->urlText = url;
  r->url = r->urlText.c_str();
  r->transfer = std::move(transfer);
  r->transfer->url = r->urlText;
  // The bounds in force when the request is made, a waiting one included.
  const SNetworkState& net = Network_State();
  const int64_t callerLimit = Code_GameHttpReplyLimit();
  r->transfer->responseCap = callerLimit > 0 ? std::min(callerLimit, net.httpResponseCap) : net.httpResponseCap;
  r->transfer->stallSeconds = net.httpStallSeconds;
  r->transfer->stallBytesPerSecond = net.httpStallBytesPerSecond;
  r->transfer->deadlineSeconds = net.httpDeadlineSeconds;
  r->onEvent = onComplete;
  r->onCleanup = onCleanup;
  r->onProcess = &CopyProgress;
  r->userData = userData;
  r->ready = 1;
  r->state = kHttpStarting;
  if (!StartWorker(r)) r->state = waitingState;
  return true;
}

void StartWaiting() {
  while (static_cast<int32_t>(HttpState().workers.size()) < kHttpWorkers) {
    HTTP_REQ_CONTEXT_FULL* oldest = nullptr;
    for (HTTP_REQ_CONTEXT* r = RunAsync_PendingHead(); r != nullptr; r = r->next) {
      if (r->ready != 0 && (r->state == kHttpWaiting || r->state == kHttpWaitingPost)) {
        oldest = static_cast<HTTP_REQ_CONTEXT_FULL*>(r);
      }
    }
    if (oldest == nullptr) return;
    StartWorker(oldest);
  }
}

void HttpFinish(HTTP_REQ_CONTEXT_FULL* r) {
  r->worker.join();
  r->running = false;
  SHttpTransfer& t = *r->transfer;
  if (!t.error.empty()) DebugConsole.Output("HttpError:%s\n", t.error.c_str());
  r->httpStatus = t.httpStatus;
  r->received = static_cast<int64_t>(t.data.size());
  r->contentLength = t.contentLength.load();
  if (!t.rawHeaders.empty()) {
    IAsyncMaps* maps = Run_State().async.maps;
    r->headerMap = maps->Create();
    for (const auto& [name, value] : Http_ParseResponseHeaders(t.rawHeaders.data(), t.rawHeaders.size())) {
      maps->AddText(r->headerMap, name.c_str(), value.c_str());
    }
  }
  r->state = ASYNC_STATE_DONE;
}

HTTP_REQ_CONTEXT_FULL* Full(HTTP_REQ_CONTEXT* request) { return static_cast<HTTP_REQ_CONTEXT_FULL*>(request); }

// The pairs every final result begins with.
int32_t BeginResult(HTTP_REQ_CONTEXT_FULL* r) {
  IAsyncMaps* maps = Run_State().async.maps;
  const int32_t map = maps->Create();
  maps->AddReal(map, "id", r->id);
  maps->AddText(map, "url", r->urlText.c_str());
  return map;
}

void AddStatusPairs(int32_t map, HTTP_REQ_CONTEXT_FULL* r) {
  IAsyncMaps* maps = Run_State().async.maps;
  maps->AddReal(map, "http_status", r->httpStatus);
  maps->AddReal(map, "response_headers", r->headerMap);
}

// A buffer's text up to its first zero byte, never past its end.
std::string BufferText(IBuffer* buffer) {
  const auto* data = reinterpret_cast<const char*>(buffer->GetDataPtr());
  const size_t size = data != nullptr ? static_cast<size_t>(std::max(buffer->Size(), 0)) : 0;
  return std::string(data, strnlen(data != nullptr ? data : "", size));
}

void FreeFileName(HTTP_REQ_CONTEXT* request) {
  delete static_cast<std::string*>(request->userData);
  request->userData = nullptr;
}

void FreeBufferId(HTTP_REQ_CONTEXT* request) {
  delete static_cast<int32_t*>(request->userData);
  request->userData = nullptr;
}

}  // namespace

HTTP_REQ_CONTEXT_FULL::HTTP_REQ_CONTEXT_FULL() : transfer(std::make_unique<SHttpTransfer>()) {}

HTTP_REQ_CONTEXT_FULL::~HTTP_REQ_CONTEXT_FULL() {
  if (running) {
    transfer->abort.store(true);
    worker.join();
    auto& workers = Run_State().http.workers;
    workers.erase(std::remove(workers.begin(), workers.end(), this), workers.end());
  }
  if (headerMap >= 0) Run_State().async.maps->Destroy(headerMap);
}

bool LoadSave_HttpGet(const char* url, HTTP_REQ_CONTEXT::EventFn onComplete, HTTP_REQ_CONTEXT::RequestFn onCleanup,
                      void* userData, std::function<void(SHttpTransfer& transfer)> digest) {
  if (!NetworkHttp_UrlAllowed(url)) return false;
  auto t = std::make_unique<SHttpTransfer>();
  t->digest = std::move(digest);
  return HttpStart(url, std::move(t), kHttpWaiting, onComplete, onCleanup, userData);
}

bool LoadSave_HttpPost(const char* url, std::string body, HTTP_REQ_CONTEXT::EventFn onComplete,
                       HTTP_REQ_CONTEXT::RequestFn onCleanup, void* userData) {
  if (!NetworkHttp_UrlAllowed(url)) return false;
  auto t = std::make_unique<SHttpTransfer>();
  t->form = true;
  t->hasBody = true;
  t->body = std::move(body);  // the whole body, whatever its length
  return HttpStart(url, std::move(t), kHttpWaitingPost, onComplete, onCleanup, userData);
}

bool LoadSave_HttpRequest(const char* url, const char* method, std::vector<std::string> headers, std::string body,
                          bool hasBody, HTTP_REQ_CONTEXT::EventFn onComplete, HTTP_REQ_CONTEXT::RequestFn onCleanup,
                          void* userData) {
  if (!NetworkHttp_UrlAllowed(url) || !IsToken(method)) return false;
  if (std::any_of(headers.begin(), headers.end(), HasLineBreak)) return false;
  auto t = std::make_unique<SHttpTransfer>();
  t->method = method;
  t->headers = std::move(headers);
  t->body = std::move(body);
  t->hasBody = hasBody;
  return HttpStart(url, std::move(t), kHttpWaiting, onComplete, onCleanup, userData);
}

void LoadSave_HttpPoll() {
  auto& workers = HttpState().workers;
  for (size_t i = 0; i < workers.size();) {
    HTTP_REQ_CONTEXT_FULL* r = workers[i];
    if (!r->transfer->done.load()) {
      ++i;
      continue;
    }
    workers.erase(workers.begin() + static_cast<std::ptrdiff_t>(i));
    HttpFinish(r);
  }
  StartWaiting();
}

void RunLoadSave_HttpStopAll() {
  auto& workers = HttpState().workers;
  for (HTTP_REQ_CONTEXT_FULL* r : workers) r->transfer->abort.store(true);
  for (HTTP_REQ_CONTEXT_FULL* r : workers) {
    r->worker.join();
    r->running = false;
  }
  workers.clear();
}

int32_t Http_OnStringResult(HTTP_REQ_CONTEXT* request, void*, int32_t* asyncLoad) {
  HTTP_REQ_CONTEXT_FULL* r = Full(request);
  const HttpBody& data = r->transfer->data;
  const int32_t map = BeginResult(r);
  IAsyncMaps* maps = Run_State().async.maps;
  maps->AddText(map, "result", data.c_str());
  AddStatusPairs(map, r);
  maps->AddReal(map, "status", data.empty() ? -1 : 0);
  *asyncLoad = map;
  return ASYNC_SUBTYPE_HTTP;
}

int32_t Http_OnBufferResult(HTTP_REQ_CONTEXT* request, void* userData, int32_t* asyncLoad) {
  HTTP_REQ_CONTEXT_FULL* r = Full(request);
  const HttpBody& data = r->transfer->data;
  const int32_t size = static_cast<int32_t>(std::min<size_t>(data.size(), INT32_MAX));
  int32_t position = 0;
  // Looked up again by id: the buffer may have been deleted while the request ran.
  IBuffer* buffer = userData != nullptr ? Buffer_GetByIndex(*static_cast<int32_t*>(userData)) : nullptr;
  if (buffer != nullptr && size > 0) {
    const int32_t end = Buffer_CopyMemory(buffer, data.data(), size, 0, size, buffer->Position(), true, false, false);
    if (end >= 0) position = buffer->Seek(0, end);
  }
  const int32_t map = BeginResult(r);
  IAsyncMaps* maps = Run_State().async.maps;
  maps->AddReal(map, "result", position);
  AddStatusPairs(map, r);
  maps->AddReal(map, "contentLength", static_cast<double>(data.size()));
  maps->AddReal(map, "sizeDownloaded", static_cast<double>(data.size()));
  maps->AddReal(map, "status", data.empty() ? -1 : 0);
  *asyncLoad = map;
  return ASYNC_SUBTYPE_HTTP;
}

int32_t Http_OnFileResult(HTTP_REQ_CONTEXT* request, void* userData, int32_t* asyncLoad) {
  HTTP_REQ_CONTEXT_FULL* r = Full(request);
  const HttpBody& data = r->transfer->data;
  const std::string& path = *static_cast<std::string*>(userData);
  const bool written = !path.empty() && File_WriteWholeAt(path.c_str(), data.data(), data.size());
  const int32_t map = BeginResult(r);
  IAsyncMaps* maps = Run_State().async.maps;
  maps->AddText(map, "result", path.c_str());
  AddStatusPairs(map, r);
  maps->AddReal(map, "status", written ? 0 : -1);
  *asyncLoad = map;
  return ASYNC_SUBTYPE_HTTP;
}

bool RunHttp_BuildHeaderLines(int32_t map, std::vector<std::string>* lines) {
  CDS_Map* m = DsMap_Get(map);
  if (m == nullptr) return true;
  for (SDsMapEntry* e = m->FindFirst(); e != nullptr; e = m->FindNext(&e->key)) {
    char* name = Value_ToNewText(&e->key);
    char* value = Value_ToNewText(&e->value);
    std::string line = std::string(name != nullptr ? name : "") + ": " + (value != nullptr ? value : "");
    const bool emptyName = name == nullptr || *name == '\0';
    MEM_FREE(name);
    MEM_FREE(value);
    if (emptyName || HasLineBreak(line)) return false;
    lines->push_back(std::move(line));
  }
  return true;
}

int32_t RunHttp_Get(const char* url) {
  const int32_t id = RunAsync_NextRequestId();
  return LoadSave_HttpGet(url, &Http_OnStringResult, nullptr, nullptr) ? id : -1;
}

int32_t RunHttp_PostString(const char* url, const char* body) {
  const int32_t id = RunAsync_NextRequestId();
  return LoadSave_HttpPost(url, body != nullptr ? body : "", &Http_OnStringResult, nullptr, nullptr) ? id : -1;
}

int32_t RunHttp_GetFile(const char* url, const char* file) {
  if (!NetworkHttp_UrlAllowed(url)) return -1;
  // A name the save area refuses (the resolver says so on the console) still makes the request: its
  // result names no file and the write fails.
  auto path = std::make_unique<std::string>();
  if (file != nullptr && File_ResolveSave(file, path.get())) {
    File_EnsureFolders(*path);  // the folders stand from the call on; the file comes with the reply
  }
  const int32_t id = RunAsync_NextRequestId();
  if (!LoadSave_HttpGet(url, &Http_OnFileResult, &FreeFileName, path.get())) return -1;
  path.release();
  return id;
}

int32_t RunHttp_Request(const char* url, const char* method, int32_t headerMap, const SValue& body) {
  std::vector<std::string> headers;
  if (!RunHttp_BuildHeaderLines(headerMap, &headers) || !NetworkHttp_UrlAllowed(url)) return -1;
  const int32_t id = RunAsync_NextRequestId();
  bool started = true;
  if (CodeValue_Kind(&body) == VALUE_STRING) {
    started = LoadSave_HttpRequest(url, method, std::move(headers), body.str != nullptr ? body.str : "", true,
                                   &Http_OnStringResult, nullptr, nullptr);
  } else if (CodeValue_Kind(&body) == VALUE_REAL) {
    const int32_t bufferId = Base_RoundToInt32(body.val);
    IBuffer* buffer = Buffer_GetByIndex(bufferId);
    if (buffer != nullptr && buffer->Position() != 0) {
      started = LoadSave_HttpRequest(url, method, std::move(headers), BufferText(buffer), true, &Http_OnStringResult,
                                     nullptr, nullptr);
    } else {
      auto* held = new int32_t(bufferId);
      started = LoadSave_HttpRequest(url, method, std::move(headers), std::string(), false, &Http_OnBufferResult,
                                     &FreeBufferId, held);
      if (!started) delete held;
    }
  }
  return started ? id : -1;
}
