#include "runner/Run/Run_Async.h"

#include "runner/Instance/Instance.h"
#include "runner/Instance/Instance_List.h"
#include "runner/GameData/GameData_Format.h"
#include "runner/Instance/Instance_Event.h"
#include "runner/Object/Object_Main.h"

int32_t g_AsyncLoad = -1;
int32_t g_IapData = -1;

namespace {

class NoMaps final : public IAsyncMaps {
 public:
  int32_t Create() override { return -1; }
  void AddReal(int32_t, const char*, double) override {}
  void AddText(int32_t, const char*, const char*) override {}
  void Destroy(int32_t) override {}
};

NoMaps g_noMaps;
IAsyncMaps* g_maps = &g_noMaps;
AsyncQueueFn g_platformQueues = nullptr;
HTTP_REQ_CONTEXT* g_head = nullptr;

bool Delivered(int32_t subtype) {
  return (subtype >= 60 && subtype <= 64) || subtype == 67 || (subtype >= 69 && subtype <= 75);
}

// Hands one result to the game; the map lives only for the delivery.
void Deliver(int32_t subtype) {
  if (subtype >= 60) Async_DeliverOther(subtype);
  if (g_AsyncLoad >= 0) g_maps->Destroy(g_AsyncLoad);
  g_AsyncLoad = -1;
}

void Unlink(HTTP_REQ_CONTEXT* request, HTTP_REQ_CONTEXT* previous) {
  if (previous != nullptr) {
    previous->next = request->next;
  } else {
    g_head = request->next;
  }
  request->next = nullptr;
}

}  // namespace

HTTP_REQ_CONTEXT::HTTP_REQ_CONTEXT() : next(g_head) { g_head = this; }

HTTP_REQ_CONTEXT::~HTTP_REQ_CONTEXT() {
  // A request destroyed while still pending must not leave a dangling link behind.
  HTTP_REQ_CONTEXT* previous = nullptr;
  for (HTTP_REQ_CONTEXT* r = g_head; r != nullptr; previous = r, r = r->next) {
    if (r == this) {
      Unlink(this, previous);
      break;
    }
  }
}

IAsyncMaps* Async_SetMaps(IAsyncMaps* maps) {
  IAsyncMaps* previous = g_maps == &g_noMaps ? nullptr : g_maps;
  g_maps = maps != nullptr ? maps : &g_noMaps;
  return previous;
}

void Async_SetPlatformQueues(AsyncQueueFn drain) { g_platformQueues = drain; }

HTTP_REQ_CONTEXT* Async_PendingHead() { return g_head; }

void Async_FreeAll() {
  while (g_head != nullptr) delete g_head;
  g_AsyncLoad = -1;
}

void Async_ProcessAll() {
  if (g_platformQueues != nullptr) g_platformQueues();
  HTTP_REQ_CONTEXT* previous = nullptr;
  HTTP_REQ_CONTEXT* request = g_head;
  while (request != nullptr) {
    if (request->ready == 0) {
      previous = request;
      request = request->next;
      continue;
    }
    if (request->onProcess != nullptr) request->onProcess(request);
    if (request->state == ASYNC_STATE_PROGRESS) {
      g_AsyncLoad = -1;
      if (request->onEvent != nullptr) Deliver(Async_HttpProgress(request, request->userData, &g_AsyncLoad));
      previous = request;
      request = request->next;
    } else if (request->state == ASYNC_STATE_DONE) {
      Unlink(request, previous);
      g_AsyncLoad = -1;
      if (request->onEvent != nullptr) {
        Deliver(request->onEvent(request, request->userData, &g_AsyncLoad));
      } else {
        Deliver(-1);
      }
      if (request->onCleanup != nullptr) request->onCleanup(request);
      delete request;
      // Events may have added or finished requests: start again from the head.
      previous = nullptr;
      request = g_head;
    } else {
      previous = request;
      request = request->next;
    }
  }
}

void Async_DeliverOther(int32_t subtype) {
  if (!Delivered(subtype)) return;
  const int64_t stamp = Instance_NewPassStamp();
  int32_t count = 0;
  const int32_t* objects = ObjectLists_Get(gamedata::EV_OTHER, subtype, &count);
  for (int32_t i = 0; i < count; ++i) {
    CObject* object = Object_Get(objects[i]);
    if (object == nullptr) continue;
    for (auto* node = object->instances.first; node != nullptr;) {
      auto* next = node->next;
      CInstance* q = node->item;
      if (Instance_EligibleForPass(q, stamp)) PerformEvent(q, q, q->object_index, gamedata::EV_OTHER, subtype);
      node = next;
    }
  }
}

int32_t Async_HttpProgress(HTTP_REQ_CONTEXT* request, void*, int32_t* asyncLoad) {
  const int32_t map = g_maps->Create();
  g_maps->AddReal(map, "id", request->id);
  g_maps->AddReal(map, "status", 1);
  g_maps->AddText(map, "url", request->url != nullptr ? request->url : "");
  g_maps->AddReal(map, "contentLength", static_cast<double>(request->contentLength));
  g_maps->AddReal(map, "sizeDownloaded", static_cast<double>(request->received));
  *asyncLoad = map;
  return ASYNC_SUBTYPE_HTTP;
}
