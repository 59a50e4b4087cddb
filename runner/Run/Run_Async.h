// Asynchronous results: work that finishes outside the step (transfers, dialogs, buffer saves and
// loads, platform callbacks) waits in one pending list and is handed to the game once per step as an
// "other" event, with a result map whose id scripts read from `async_load`.
#pragma once

#include <cstdint>

// A pending request. New requests link themselves at the head of the pending list; the walk in
// Async_ProcessAll unlinks and deletes a request once it has been delivered in state 7.
struct HTTP_REQ_CONTEXT {
  // Fills a new result map, stores its id in *asyncLoad and returns the event subtype.
  using EventFn = int32_t (*)(HTTP_REQ_CONTEXT* request, void* userData, int32_t* asyncLoad);
  using RequestFn = void (*)(HTTP_REQ_CONTEXT* request);

  HTTP_REQ_CONTEXT();
  virtual ~HTTP_REQ_CONTEXT();
  HTTP_REQ_CONTEXT(const HTTP_REQ_CONTEXT&) = delete;
  HTTP_REQ_CONTEXT& operator=(const HTTP_REQ_CONTEXT&) = delete;

  HTTP_REQ_CONTEXT* next = nullptr;
  uint8_t ready = 0;
  int32_t state = 0;  // ASYNC_STATE_PROGRESS, ASYNC_STATE_DONE, or a state the walk leaves alone
  EventFn onEvent = nullptr;
  RequestFn onCleanup = nullptr;
  RequestFn onProcess = nullptr;
  void* userData = nullptr;
  // From the request counter, shared by every kind of request: 0 for the first, one more for each.
  int32_t id = 0;
  const char* url = nullptr;
  int64_t contentLength = 0;
  int64_t received = 0;
};

inline constexpr int32_t ASYNC_STATE_PROGRESS = 3;
inline constexpr int32_t ASYNC_STATE_DONE = 7;
inline constexpr int32_t ASYNC_SUBTYPE_HTTP = 62;

// The id the next request will take.
int32_t RunAsync_NextRequestId();
// The next id, taken: for a service that hands its id out now and posts its event later.
int32_t RunAsync_TakeRequestId();

// Ready-made events from other layers: a request holding the map (and a buffer id, -1 for none),
// finished at once, so the next pass delivers `map` as async_load with the "other" event `subtype`.
// The map and the buffer are destroyed with the request. Returns the request.
HTTP_REQ_CONTEXT* Async_PostMapEvent(int32_t map, int32_t subtype);
HTTP_REQ_CONTEXT* Async_PostMapEventExt(int32_t map, int32_t buffer, int32_t subtype);
// The posted request's event and cleanup steps.
int32_t Async_MapEventResult(HTTP_REQ_CONTEXT* request, void* userData, int32_t* asyncLoad);
void Async_MapEventCleanup(HTTP_REQ_CONTEXT* request);

// The result maps delivered to the game. The data-structure table installs its own; until then no map
// is made (ids stay -1).
class IAsyncMaps {
 public:
  virtual ~IAsyncMaps() = default;
  virtual int32_t Create() = 0;
  virtual void AddReal(int32_t map, const char* key, double value) = 0;
  virtual void AddText(int32_t map, const char* key, const char* value) = 0;
  // A 64-bit integer, kept whole (ids and handles above 2^53 lose digits as reals). Ignored by maps
  // that keep none.
  virtual void AddInt64(int32_t /*map*/, const char* /*key*/, int64_t /*value*/) {}
  // A list of maps made with Create, handed over: the map owns them (destroying it destroys them), or
  // they are destroyed at once when the map is gone or already has the key.
  virtual void AddMapList(int32_t /*map*/, const char* /*key*/, const int32_t* maps, int32_t count) {
    for (int32_t i = 0; i < count; ++i) Destroy(maps[i]);
  }
  // Destroys the map and empties its slot.
  virtual void Destroy(int32_t map) = 0;
  // Empties a map kept from an earlier delivery; false when it is gone (or the maps keep nothing).
  virtual bool Clear(int32_t /*map*/) { return false; }
};
IAsyncMaps* RunAsync_SetMaps(IAsyncMaps* maps);  // returns the previous one; null restores the default

// The head of the pending list.
HTTP_REQ_CONTEXT* RunAsync_PendingHead();
// Deletes every pending request without delivering it (shut-down).
void RunAsync_FreeAll();

// The asynchronous-results group of the step.
void Async_ProcessAll();
// The "other" event `subtype` on every eligible instance of the objects listed for it; only the
// asynchronous subtypes of the pending list (60-64, 67, 69-75) are delivered.
void Async_DeliverOther(int32_t subtype);
// The same walk for any subtype, for a service that delivers its own events (purchases 66, the network
// 68); instances
// made during the walk are left out.
void Async_PerformOther(int32_t subtype);
// Builds the progress map of a transfer (its id goes into *asyncLoad) and returns 62.
int32_t Async_HttpProgress(HTTP_REQ_CONTEXT* request, void* userData, int32_t* asyncLoad);
