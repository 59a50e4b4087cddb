// The functions of Network that only tests, fuzzers and benchmarks call: state to inspect or reset,
// counters, hooks, and entry points the game has no use for. Their definitions stay in the area's
// files; real code never includes this header.
#pragma once

#include "runner/Network/Network_Packet.h"

// True when the bytes start with a packet header.
bool Network_IsPacketHeader(const uint8_t* bytes, size_t length);
