// The socket table of the scripts (64 entries: sockets, servers and the clients servers accept), the
// work of the network built-ins, and the per-step processing that drives them. Received data,
// connections, disconnections and the end of a non-blocking connect are raised at once, inside the
// processing, through the event hook. Script servers listen on every IPv4 address and their handshake
// words are protocol markers, not a login: whatever arrives is untrusted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runner/Network/Network_Server.h"
#include "runner/Network/Network_Socket.h"

inline constexpr int32_t kNetSlots = 64;
inline constexpr int32_t kNetMaxClients = 118;
// Entries a server's clients leave free: peers that connect must not take the ones the game's own
// network_create_socket and network_create_server need.
inline constexpr int32_t kNetSlotsKeptForGame = 8;

enum : int32_t { kNetEventConnect = 1, kNetEventDisconnect = 2, kNetEventData = 3, kNetEventConnectResult = 4 };

struct SNetworkEvent {
  int32_t type = 0;
  int32_t id = -1;      // the server (connect, disconnect); the receiving socket or UDP server (data)
  int32_t socket = -1;  // the client (connect, disconnect); the socket (connect result)
  int32_t port = 0;
  const char* ip = "";
  int32_t succeeded = 0;
  const uint8_t* data = nullptr;  // a data event's message, valid during the event only
  size_t size = 0;
};

struct SNetSlot {
  bool inUse = false;
  bool serverClient = false;         // `client` belongs to a server of the table
  std::unique_ptr<qvSocket> socket;  // a socket of the entry's own
  qvSocket* client = nullptr;        // a server's client (owned by that server)
  std::unique_ptr<qvServer> server;
};

// The built-ins' work. Ids are table indices; an id outside 0..63 or not in use is refused.
int32_t Network_CreateSocket(int32_t type);
int32_t Network_CreateServer(int32_t type, int32_t port, int32_t maxClients, bool raw);
// With the handshake unless `raw`: 0 connected, -1 refused, or the connect's failure.
int32_t Network_Connect(int32_t id, const char* host, int32_t port, bool raw);
int32_t Network_SendPacket(int32_t id, const uint8_t* bytes, int32_t length);
int32_t Network_SendRaw(int32_t id, const uint8_t* bytes, int32_t length);
int32_t Network_SendUdp(int32_t id, const char* host, int32_t port, const uint8_t* bytes, int32_t length, bool framed);
// 0 for an id that names no socket.
int32_t Network_SendBroadcast(int32_t id, int32_t port, const uint8_t* bytes, int32_t length);
int32_t Network_SetTimeout(int32_t id, int32_t receiveMs, int32_t sendMs);
// Setting 0: the connect time-out (ms); 1: non-blocking connects. -1 (reported) for another.
int32_t Network_SetConfig(int32_t setting, double value);
// Dotted decimal, or "" when the name does not resolve.
std::string Network_Resolve(const char* host);
// Destroys the entry (after the pass when called from inside one); -1.
int32_t Network_Destroy(int32_t id);
// True when the id names an entry in use (for the sends: a socket or a server).
bool Network_Usable(int32_t id);

// Once per step: every entry in index order.
void Network_Process();
// Polls every server of the table (a client of this process waiting for its handshake).
void Network_PollServers();
// Every entry destroyed (shut-down).
void Network_ShutdownAll();
