// The network events of the scripts: the "other" event 68 performed at once, with async_load set to
// the one network map, emptied and given the event's keys; a data event's message is a buffer that
// lives only for the event.
#pragma once

#include "runner/Network/Network_Manager.h"

inline constexpr int32_t ASYNC_SUBTYPE_NETWORK = 68;

void RunAsync_NetworkEvent(const SNetworkEvent& event);
