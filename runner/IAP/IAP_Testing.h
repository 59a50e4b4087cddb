// The functions of IAP that only tests, fuzzers and benchmarks call: state to inspect or reset,
// counters, hooks, and entry points the game has no use for. Their definitions stay in the area's
// files; real code never includes this header.
#pragma once

#include "runner/IAP/IAP_Store.h"

// The platform's backend: activation answers status -1, nothing else happens. Null restores it.
void IAP_SetBackend(IIapBackend* backend);
// Queues an event for the next delivery (thread-safe: a backend may post from its own thread).
void IAP_PostEvent(SIapEvent event);
// The map of the event being delivered; -1 outside a delivery.
int32_t IAP_Data();
