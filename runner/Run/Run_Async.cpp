#include "runner/Run/Run_Async.h"

#include "runner/Buffer/Buffer.h"
#include "runner/GameData/GameData_Format.h"
#include "runner/Instance/Instance.h"
#include "runner/Instance/Instance_Event.h"
#include "runner/Instance/Instance_List.h"
#include "runner/Object/Object_Main.h"
#include "runner/Run/Run_Http.h"
#include "runner/Run/Run_State.h"
#include "runner/Shell/Shell.h"

namespace {

bool Delivered(int32_t subtype) {
  return (subtype >= 60 && subtype <= 64) || subtype == 67 || (subtype >= 69 && subtype <= 75);
}

// Hands one result to the game; the map lives only for the delivery.
void Deliver(int32_t subtype) {
  if (subtype >= 60) Async_DeliverOther(subtype);
  SRunAsyncState& s = Run_State().async;
  if (s.asyncLoad >= 0) s.maps->Destroy(s.asyncLoad);
  s.asyncLoad = -1;
}

void AsyncUnlink(HTTP_REQ_CONTEXT* request, HTTP_REQ_CONTEXT* previous) {
  if (previous != nullptr) {
    previous->next = request->next;
  } else {
    Run_State().async.head = request->next;
  }
  request->next = nullptr;
}

// What a posted event carries until it is delivered.
struct SPostedEvent {
  int32_t map;
  int32_t subtype;
  int32_t buffer;
  bool delivered = false;  // the map went to the delivery, which destroys it
};

// A posted event's request; dropping it undelivered (shut-down) still releases its map and buffer.
struct PostedEventRequest final : HTTP_REQ_CONTEXT {
  ~PostedEventRequest() override { Async_MapEventCleanup(this); }
};

}  // namespace

HTTP_REQ_CONTEXT::HTTP_REQ_CONTEXT() : next(Run_State().async.head), id(Run_State().async.nextRequestId++) {
  Run_State().async.head = this;
}

HTTP_REQ_CONTEXT::~HTTP_REQ_CONTEXT() {
  // A request destroyed while still pending must not leave a dangling link behind.
  HTTP_REQ_CONTEXT* previous = nullptr;
  for (HTTP_REQ_CONTEXT* r = Run_State().async.head; r != nullptr; previous = r, r = r->next) {
    if (r == this) {
      AsyncUnlink(this, previous);
      break;
    }
  }
}

IAsyncMaps* RunAsync_SetMaps(IAsyncMaps* maps) {
  SRunAsyncState& s = Run_State().async;
  IAsyncMaps* previous = s.maps == &s.noMaps ? nullptr : s.maps;
  s.maps = maps != nullptr ? maps : &s.noMaps;
  return previous;
}


HTTP_REQ_CONTEXT* RunAsync_PendingHead() { return Run_State().async.head; }

void RunAsync_FreeAll() {
  SRunAsyncState& s = Run_State().async;
  while (s.head != nullptr) delete s.head;
  s.asyncLoad = -1;
}

void Async_ProcessAll() {
  SRunAsyncState& s = Run_State().async;
  // Purchase events first, then the platform's script callbacks.
  if (const auto drain = Run_State().hooks.purchaseEvents) drain();
  Qovo_ProcessCallbacks();
  LoadSave_HttpPoll();
  HTTP_REQ_CONTEXT* previous = nullptr;
  HTTP_REQ_CONTEXT* request = s.head;
  while (request != nullptr) {
    if (request->ready == 0) {
      previous = request;
      request = request->next;
      continue;
    }
    if (request->onProcess != nullptr) request->onProcess(request);
    if (request->state == ASYNC_STATE_PROGRESS) {
      s.asyncLoad = -1;
      if (request->onEvent != nullptr) Deliver(Async_HttpProgress(request, request->userData, &s.asyncLoad));
      previous = request;
      request = request->next;
    } else if (request->state == ASYNC_STATE_DONE) {
      AsyncUnlink(request, previous);
      s.asyncLoad = -1;
      if (request->onEvent != nullptr) {
        Deliver(request->onEvent(request, request->userData, &s.asyncLoad));
      } else {
        Deliver(-1);
      }
      if (request->onCleanup != nullptr) request->onCleanup(request);
      delete request;
      // Events may have added or finished requests: start again from the head.
      previous = nullptr;
      request = s.head;
    } else {
      previous = request;
      request = request->next;
    }
  }
}

void Async_DeliverOther(int32_t subtype) {
  if (Delivered(subtype)) Async_PerformOther(subtype);
}

void Async_PerformOther(int32_t subtype) {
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
  IAsyncMaps* maps = Run_State().async.maps;
  const int32_t map = maps->Create();
  maps->AddReal(map, "id", request->id);
  maps->AddReal(map, "status", 1);
  maps->AddText(map, "url", request->url != nullptr ? request->url : "");
  maps->AddReal(map, "contentLength", static_cast<double>(request->contentLength));
  maps->AddReal(map, "sizeDownloaded", static_cast<double>(request->received));
  *asyncLoad = map;
  return ASYNC_SUBTYPE_HTTP;
}

int32_t RunAsync_NextRequestId() { return Run_State().async.nextRequestId; }

int32_t RunAsync_TakeRequestId() { return Run_State().async.nextRequestId++; }

HTTP_REQ_CONTEXT* Async_PostMapEvent(int32_t map, int32_t subtype) { return Async_PostMapEventExt(map, -1, subtype); }

HTTP_REQ_CONTEXT* Async_PostMapEventExt(int32_t map, int32_t buffer, int32_t subtype) {
  auto* request = new PostedEventRequest();
  request->userData = new SPostedEvent{map, subtype, buffer};
  request->onEvent = &Async_MapEventResult;
  request->onCleanup = &Async_MapEventCleanup;
  request->ready = 1;
  request->state = ASYNC_STATE_DONE;
  return request;
}

int32_t Async_MapEventResult(HTTP_REQ_CONTEXT*, void* userData, int32_t* asyncLoad) {
  auto* posted = static_cast<SPostedEvent*>(userData);
  *asyncLoad = posted->map;
  posted->delivered = true;
  return posted->subtype;
}

void Async_MapEventCleanup(HTTP_REQ_CONTEXT* request) {
  auto* posted = static_cast<SPostedEvent*>(request->userData);
  if (posted == nullptr) return;
  request->userData = nullptr;
  // A delivered map was destroyed by its delivery; destroying it twice could take a newer map's id.
  if (!posted->delivered && posted->map >= 0) Run_State().async.maps->Destroy(posted->map);
  if (posted->buffer >= 0) Buffer_Delete(posted->buffer);
  delete posted;
}
