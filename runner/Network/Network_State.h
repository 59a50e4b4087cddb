// The network area's mutable state: settings shared by the transfers and the sockets.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "runner/Network/Network_Hooks.h"
#include "runner/Network/Network_Manager.h"

struct SNetworkState {
  // Certificate authorities HTTPS transfers trust, set by a program embedding the runner; empty: the
  // "-cafile" option's, else the system's. Read by worker threads only while no transfer can start.
  std::string httpCaFile;
  // The largest reply a transfer takes (a caller may set a smaller one for its requests), and the
  // largest packet a socket assembles; a peer that sends or claims more is cut off.
  int64_t httpResponseCap = int64_t{64} << 20;
  int64_t packetCap = int64_t{16} << 20;
  // Bytes a socket may leave queued for a peer that does not take them; past it the peer is dropped.
  size_t sendQueueCap = size_t{16} << 20;
  // A transfer that moves fewer than `httpStallBytesPerSecond` for `httpStallSeconds`, or runs longer
  // than `httpDeadlineSeconds` in all, fails.
  int32_t httpStallSeconds = 30;
  int32_t httpStallBytesPerSecond = 1024;
  int32_t httpDeadlineSeconds = 300;
  // Where broadcasts go; tests point it at the loopback address.
  std::string broadcastAddress = "255.255.255.255";
  bool curlReady = false;

  // What every packet assembler holds together, against kNetMaxHeldBytes.
  size_t heldBytes = 0;
  // The scripts' socket table and its settings.
  SNetSlot slots[kNetSlots];
  int32_t connectTimeoutMs = 5000;
  bool nonBlockingConnect = false;
  Network_Hooks hooks;  // kept across resets: installed once at start-up
  // What is left of this step's kNetMaxMessagesPerStep (a step's pass starts it again).
  int32_t stepMessages = kNetMaxMessagesPerStep;
  int32_t stepFirstSlot = 0;  // the table entry the next step's pass starts with
  // Inside a pass, destroyed entries wait here until its end: an event may destroy what raised it.
  int32_t processing = 0;
  std::vector<std::unique_ptr<qvSocket>> doomedSockets;
  std::vector<std::unique_ptr<qvServer>> doomedServers;
  std::vector<std::pair<qvServer*, qvSocket*>> doomedClients;  // the transfer library's global set-up ran (main thread)
};

namespace detail {
extern SNetworkState networkState;
}  // namespace detail
inline SNetworkState& Network_State() { return detail::networkState; }
// Restores the start-up settings.
void Network_ResetState();
