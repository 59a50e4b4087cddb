#include "runner/Run/Run_Network.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "runner/Buffer/Buffer.h"
#include "runner/Code/Code_Buffer.h"
#include "runner/Run/Run_Async.h"
#include "runner/Run/Run_State.h"

void RunAsync_NetworkEvent(const SNetworkEvent& event) {
  SRunAsyncState& s = Run_State().async;
  IAsyncMaps* maps = s.maps;
  // One map serves every event, emptied before each; a script that destroyed it gets a new one.
  if (s.networkMap < 0 || !maps->Clear(s.networkMap)) s.networkMap = maps->Create();
  const int32_t map = s.networkMap;
  int32_t buffer = -1;
  maps->AddReal(map, "type", event.type);
  switch (event.type) {
    case kNetEventConnect:
    case kNetEventDisconnect:
      maps->AddReal(map, "id", event.id);
      maps->AddReal(map, "socket", event.socket);
      maps->AddReal(map, "port", event.port);
      maps->AddText(map, "ip", event.ip);
      break;
    case kNetEventData: {
      // An empty message still gets a buffer (of one byte) so that scripts never see an invalid id.
      const auto size = static_cast<int32_t>(std::min<size_t>(event.size, INT32_MAX));
      buffer = Buffer_Create(std::max(size, 1), eBuffer_Fixed, 1);
      if (IBuffer* b = Buffer_GetByIndex(buffer); b != nullptr && size > 0) {
        std::memcpy(b->GetDataPtr(), event.data, static_cast<size_t>(size));
      }
      maps->AddReal(map, "id", event.id);
      maps->AddReal(map, "buffer", buffer);
      maps->AddReal(map, "size", size);
      maps->AddText(map, "ip", event.ip);
      maps->AddReal(map, "port", event.port);
      break;
    }
    case kNetEventConnectResult:
      maps->AddReal(map, "socket", event.socket);
      maps->AddReal(map, "succeeded", event.succeeded);
      break;
    default: break;
  }
  const int32_t previous = s.asyncLoad;
  s.asyncLoad = map;
  Async_PerformOther(ASYNC_SUBTYPE_NETWORK);
  s.asyncLoad = previous;
  if (buffer >= 0) Buffer_Delete(buffer);
}
