#include "runner/Network/Network_Manager.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "runner/Base/Base_Hook.h"
#include "runner/Base/Base_Numeric.h"
#include "runner/Code/Code_RuntimeError.h"
#include "runner/Core/Core_Console.h"
#include "runner/Core/Core_State.h"
#include "runner/Core/Core_Timing.h"
#include "runner/Network/Network_State.h"

namespace {

SNetworkState& NetState() { return Network_State(); }

void Raise(const SNetworkEvent& event) {
  const Network_Hooks& hooks = NetState().hooks;
  if (CORVALEN_HOOK(Network, hooks, event)) hooks.event(event);
}

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

SNetSlot* Slot(int32_t id) {
  if (id < 0 || id >= kNetSlots || !NetState().slots[id].inUse) return nullptr;
  return &NetState().slots[id];
}

// The socket an entry sends with: its own, its server's, or the server client it holds.
qvSocket* SocketOf(int32_t id) {
  SNetSlot* slot = Slot(id);
  if (slot == nullptr) return nullptr;
  if (slot->server != nullptr) return slot->server->Socket();
  if (slot->socket != nullptr) return slot->socket.get();
  return slot->client;
}

int32_t AllocSlot() {
  for (int32_t i = 0; i < kNetSlots; ++i) {
    SNetSlot& slot = NetState().slots[i];
    if (!slot.inUse) {
      slot = SNetSlot{};
      slot.inUse = true;
      return i;
    }
  }
  return -1;
}

// The server in the table that holds this client, or null.
qvServer* OwnerOf(const qvSocket* client) {
  for (SNetSlot& slot : NetState().slots) {
    if (slot.inUse && slot.server != nullptr && slot.server->HasClient(client)) return slot.server.get();
  }
  for (auto& server : NetState().doomedServers) {
    if (server->HasClient(client)) return server.get();
  }
  return nullptr;
}

// The entry of a server's client, when it still holds that client.
SNetSlot* ClientSlot(const qvSocket* client) {
  SNetSlot* slot = Slot(client->id);
  return slot != nullptr && slot->client == client ? slot : nullptr;
}

class ScriptServerEvents final : public IScriptServerEvents {
 public:
  explicit ScriptServerEvents(int32_t serverId) : m_server(serverId) {}
  int32_t Admit(qvSocket* client) override {
    int32_t free = 0;
    for (const SNetSlot& slot : NetState().slots) free += slot.inUse ? 0 : 1;
    if (free <= kNetSlotsKeptForGame) return -1;
    const int32_t id = AllocSlot();
    if (id < 0) return -1;
    NetState().slots[id].serverClient = true;
    NetState().slots[id].client = client;
    return id;
  }
  void Connected(qvSocket* client) override {
    if (ClientSlot(client) == nullptr) return;
    SNetworkEvent e;
    e.type = kNetEventConnect;
    e.id = m_server;
    e.socket = client->id;
    e.port = client->peerPort;
    e.ip = client->peerAddress;
    Raise(e);
  }
  void Data(qvSocket* client, const uint8_t* bytes, size_t length) override {
    if (ClientSlot(client) == nullptr) return;  // destroyed by an earlier event of this pass
    SNetworkEvent e;
    e.type = kNetEventData;
    e.id = client->id;
    e.port = client->peerPort;
    e.ip = client->peerAddress;
    e.data = bytes;
    e.size = length;
    Raise(e);
  }
  void Disconnected(qvSocket* client, bool wasConnected) override {
    auto& doomed = NetState().doomedClients;
    doomed.erase(std::remove_if(doomed.begin(), doomed.end(), [client](const auto& d) { return d.second == client; }),
                 doomed.end());
    SNetSlot* slot = ClientSlot(client);
    if (slot == nullptr) return;
    *slot = SNetSlot{};
    if (!wasConnected) return;
    SNetworkEvent e;
    e.type = kNetEventDisconnect;
    e.id = m_server;
    e.socket = client->id;
    e.port = client->peerPort;
    e.ip = client->peerAddress;
    Raise(e);
  }
  void Datagram(const char* peer, int32_t port, const uint8_t* bytes, size_t length) override {
    if (Slot(m_server) == nullptr) return;
    SNetworkEvent e;
    e.type = kNetEventData;
    e.id = m_server;
    e.port = port;
    e.ip = peer;
    e.data = bytes;
    e.size = length;
    Raise(e);
  }

 private:
  int32_t m_server;
};

// The listeners of the 64 possible servers: one per entry, holding only its index.
ScriptServerEvents* EventsFor(int32_t id) {
  static ScriptServerEvents* const listeners = [] {
    auto* all = static_cast<ScriptServerEvents*>(::operator new(sizeof(ScriptServerEvents) * kNetSlots));
    for (int32_t i = 0; i < kNetSlots; ++i) new (&all[i]) ScriptServerEvents(i);
    return all;
  }();
  return &listeners[id];
}

// With -networkdebug, what a socket of the entry's own received, as it came off the wire.
void DumpReceived(const std::vector<uint8_t>& bytes) {
  if (!Core_State().launch.networkDebug || bytes.empty()) return;
  DebugConsole.Output("RCV : ");
  Network_HexDump(bytes.data(), static_cast<int32_t>(std::min<size_t>(bytes.size(), INT32_MAX)));
}

void DeliverFrom(int32_t id, qvSocket* socket, const uint8_t* bytes, size_t length) {
  SNetworkEvent e;
  e.type = kNetEventData;
  e.id = id;
  e.port = socket->peerPort;
  e.ip = socket->peerAddress;
  e.data = bytes;
  e.size = length;
  Raise(e);
}

// An entry's own socket whose peer let too much wait, or whose connection failed under a send, is
// closed at once. (A server drops its clients itself at its next poll, with their disconnect event.)
void CloseIfBroken(int32_t id) {
  SNetSlot* slot = Slot(id);
  qvSocket* socket = slot != nullptr ? slot->socket.get() : nullptr;
  if (socket == nullptr || !socket->Broken() || socket->Handle() < 0) return;
  DebugConsole.Output("Socket(%d): the peer does not take what is sent, connection closed\n", id);
  socket->Shutdown();
}

// A socket of the entry's own: its connect, then what it received.
void ProcessSocket(int32_t id, qvSocket* socket) {
  const int32_t outcome = socket->CheckConnect(NetState().connectTimeoutMs);
  if (outcome != 0) {
    SNetworkEvent e;
    e.type = kNetEventConnectResult;
    e.socket = id;
    e.succeeded = outcome > 0 ? 1 : 0;
    Raise(e);
    if (Slot(id) == nullptr || SocketOf(id) != socket) return;
  }
  if (socket->Connecting() || socket->Handle() < 0) return;
  if (socket->type == kNetUdp) {
    std::vector<uint8_t> datagram;
    char peer[16] = {};
    int32_t port = 0;
    // A flood waits for later steps (or is dropped by the system's buffer, as datagrams may be).
    for (int32_t taken = 0;
         taken < kNetMaxDatagramsPerStep && SocketOf(id) == socket && socket->ReceiveDatagram(&datagram, peer, &port);
         ++taken) {
      std::memcpy(socket->peerAddress, peer, sizeof peer);
      socket->peerPort = port;
      DumpReceived(datagram);
      const uint8_t* message = nullptr;
      size_t length = 0;
      Network_DatagramMessage(datagram.data(), datagram.size(), &message, &length);
      DeliverFrom(id, socket, message, length);
    }
    return;
  }
  // What the peer did not take of earlier sends.
  if (socket->HasQueued() && !socket->FlushQueued()) return CloseIfBroken(id);
  std::vector<uint8_t> burst;
  // Messages held back by an earlier step's budget go first; the system keeps the rest meanwhile.
  if (!socket->assembler.Waiting() && socket->ReadBurst(&burst) <= 0) {
    // A closed peer shows as no data.
    if (socket->assembler.Stalled(Timing_GetTime())) {
      DebugConsole.Output(
          "Socket(%d): the peer sent part of a packet and nothing more of it for %d s, connection "
          "closed\n",
          id, static_cast<int>(kNetUnfinishedPacketTimeoutUs / 1000000));
      socket->Shutdown();
      socket->assembler.Clear();
    }
    return;
  }
  DumpReceived(burst);
  if (!socket->assembler.Feed(
          burst.data(), burst.size(),
          [&](const uint8_t* bytes, size_t length) { DeliverFrom(id, socket, bytes, length); },
          &NetState().stepMessages)) {
    DebugConsole.Output("Socket(%d): %s, connection closed\n", id, socket->assembler.Refusal().c_str());
    if (SocketOf(id) == socket) socket->Shutdown();
  }
}

// The server's clients with entries live on as sockets of their own; the others close.
void ReleaseServer(qvServer* server) {
  for (std::unique_ptr<qvSocket>& client : server->ReleaseClients()) {
    SNetSlot* slot = ClientSlot(client.get());
    if (slot == nullptr) continue;
    slot->serverClient = false;
    slot->client = nullptr;
    slot->socket = std::move(client);
  }
}

void FlushDoomed() {
  SNetworkState& s = NetState();
  for (auto& [server, client] : s.doomedClients) server->DestroyClient(client);
  s.doomedClients.clear();
  for (auto& server : s.doomedServers) ReleaseServer(server.get());
  s.doomedServers.clear();
  s.doomedSockets.clear();
}

// Waits up to `ms` for bytes on a connecting client, polling this process's servers meanwhile.
bool WaitForData(qvSocket* socket, std::vector<uint8_t>* into, size_t want, int32_t ms) {
  const int64_t end = NowMs() + ms;
  while (true) {
    if (socket->HasQueued() && !socket->FlushQueued()) return false;
    const int32_t n = socket->ReadBurst(into);
    if (n == 0) return into->size() >= want;  // the peer closed
    if (into->size() >= want) return true;
    if (NowMs() >= end) return false;
    Network_PollServers();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

uint32_t GetU32(const uint8_t* at) {
  return uint32_t{at[0]} | uint32_t{at[1]} << 8 | uint32_t{at[2]} << 16 | uint32_t{at[3]} << 24;
}

void PutU32(uint8_t* at, uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}

int32_t Handshake(qvSocket* socket, const char* host, int32_t port) {
  // Under the non-blocking setting the connect still ends with its own event at a later step.
  const int32_t connected = socket->Connect(host, port, NetState().connectTimeoutMs, NetState().nonBlockingConnect);
  if (connected != 0) return connected;
  std::vector<uint8_t> in;
  const bool greeted = WaitForData(socket, &in, kNetGreetingSize, 5000) && in.size() == kNetGreetingSize &&
                       std::memcmp(in.data(), kNetGreeting, kNetGreetingSize) == 0;
  if (greeted) {
    uint8_t answer[16];
    PutU32(answer, kNetLoginWord1);
    PutU32(answer + 4, kNetLoginWord2);
    PutU32(answer + 8, 16);
    PutU32(answer + 12, 0);
    in.clear();
    if (socket->Send(answer, sizeof answer) == sizeof answer && WaitForData(socket, &in, 12, 5000) &&
        GetU32(in.data()) == kNetReplyWord1 && GetU32(in.data() + 4) == kNetReplyWord2 && GetU32(in.data() + 8) == 12) {
      DebugConsole.Output("Socket Connected.\n");
      socket->assembler.Clear();
      socket->assembler.SetFramed(true);
      socket->assembler.SetCap(NetState().packetCap);
      // Bytes the server sent right behind its reply start the packet stream.
      if (in.size() > 12) {
        std::vector<uint8_t> rest(in.begin() + 12, in.end());
        const int32_t id = socket->id;
        socket->assembler.Feed(rest.data(), rest.size(),
                               [&](const uint8_t* bytes, size_t length) { DeliverFrom(id, socket, bytes, length); });
      }
      return 0;
    }
  }
  socket->Shutdown();
  return -1;
}

}  // namespace

void Network_SetHooks(const Network_Hooks& hooks) { NetState().hooks = hooks; }

bool Network_Usable(int32_t id) { return SocketOf(id) != nullptr; }

int32_t Network_CreateSocket(int32_t type) {
  if (type == 2) Code_ReportError("Error: Bluetooth not yet implemented");
  const int32_t id = AllocSlot();
  if (id < 0) return -1;
  SNetSlot& slot = NetState().slots[id];
  slot.socket = std::make_unique<qvSocket>(type == kNetUdp ? kNetUdp : kNetTcp);
  slot.socket->id = id;
  slot.socket->assembler.SetCap(NetState().packetCap);
  if (type == kNetUdp) slot.socket->CreateRaw();
  return id;
}

int32_t Network_CreateServer(int32_t type, int32_t port, int32_t maxClients, bool raw) {
  if (maxClients < 1 || maxClients > kNetMaxClients) Code_ReportError("Illegal number of clients for server");
  if (type == 2) Code_ReportError("Error: Bluetooth not yet implemented");
  const int32_t id = AllocSlot();
  if (id < 0) return -1;
  auto server = std::make_unique<qvServer>(raw);
  if (server->Start(type, port, maxClients, false, nullptr) != 0) {
    NetState().slots[id] = SNetSlot{};
    return -1;
  }
  server->SetScriptEvents(EventsFor(id));
  server->Socket()->id = id;
  NetState().slots[id].server = std::move(server);
  return id;
}

int32_t Network_Connect(int32_t id, const char* host, int32_t port, bool raw) {
  SNetSlot* slot = Slot(id);
  if (slot == nullptr || slot->socket == nullptr || host == nullptr) return -1;
  qvSocket* socket = slot->socket.get();
  socket->assembler.Clear();
  socket->assembler.SetFramed(false);
  if (raw) return socket->Connect(host, port, NetState().connectTimeoutMs, NetState().nonBlockingConnect);
  ++NetState().processing;  // servers polled while waiting may raise events that destroy entries
  const int32_t result = Handshake(socket, host, port);
  if (--NetState().processing == 0) FlushDoomed();
  return result;
}

int32_t Network_SendPacket(int32_t id, const uint8_t* bytes, int32_t length) {
  qvSocket* socket = SocketOf(id);
  const int32_t sent = socket != nullptr ? socket->SendPacket(bytes, length) : -1;
  CloseIfBroken(id);
  return sent;
}

int32_t Network_SendRaw(int32_t id, const uint8_t* bytes, int32_t length) {
  qvSocket* socket = SocketOf(id);
  const int32_t sent = socket != nullptr ? socket->Send(bytes, length) : -1;
  CloseIfBroken(id);
  return sent;
}

int32_t Network_SendUdp(int32_t id, const char* host, int32_t port, const uint8_t* bytes, int32_t length, bool framed) {
  qvSocket* socket = SocketOf(id);
  return socket != nullptr && host != nullptr ? socket->SendUdp(host, port, bytes, length, framed) : -1;
}

int32_t Network_SendBroadcast(int32_t id, int32_t port, const uint8_t* bytes, int32_t length) {
  qvSocket* socket = SocketOf(id);
  if (socket == nullptr) return 0;
  const int32_t sent = socket->SendBroadcast(port, bytes, length);
  return sent == 0 ? length : sent;
}

int32_t Network_SetTimeout(int32_t id, int32_t receiveMs, int32_t sendMs) {
  qvSocket* socket = SocketOf(id);
  return socket != nullptr ? socket->SetTimeouts(receiveMs, sendMs) : 0;
}

int32_t Network_SetConfig(int32_t setting, double value) {
  if (setting == 0) {
    NetState().connectTimeoutMs = Base_TruncToInt32(value);
  } else if (setting == 1) {
    NetState().nonBlockingConnect = value > 0.5;
  } else {
    Code_ReportError("network_set_config : unknown parameter");
    return -1;
  }
  return 0;
}

std::string Network_Resolve(const char* host) {
  platform::SocketAddress address;
  if (!Network_ResolveAddress(host, 0, &address)) return std::string();
  char text[16] = {};
  Network_FormatAddress(address.ip, text);
  return text;
}

int32_t Network_Destroy(int32_t id) {
  SNetSlot* slot = Slot(id);
  if (slot == nullptr) return -1;
  SNetworkState& s = NetState();
  SNetSlot taken = std::move(*slot);
  *slot = SNetSlot{};
  if (taken.server != nullptr) {
    if (s.processing > 0) {
      // Its clients keep their entries until the server goes at the end of the pass.
      s.doomedServers.push_back(std::move(taken.server));
    } else {
      ReleaseServer(taken.server.get());
      taken.server.reset();
    }
  }
  if (taken.client != nullptr) {
    if (qvServer* owner = OwnerOf(taken.client)) {
      if (s.processing > 0) {
        s.doomedClients.emplace_back(owner, taken.client);
      } else {
        owner->DestroyClient(taken.client);
      }
    }
  }
  if (taken.socket != nullptr) {
    taken.socket->Shutdown();
    taken.socket->state = kSocketClosed;
    if (s.processing > 0) s.doomedSockets.push_back(std::move(taken.socket));
  }
  return -1;
}

void Network_PollServers() {
  for (int32_t i = 0; i < kNetSlots; ++i) {
    SNetSlot& slot = NetState().slots[i];
    if (slot.inUse && slot.server != nullptr) slot.server->Poll();
  }
}

void Network_Process() {
  SNetworkState& s = NetState();
  s.stepMessages = kNetMaxMessagesPerStep;
  ++s.processing;
  // A step whose budget ran out starts the next one past the entry that spent it, so no entry waits
  // for ever behind a flood; otherwise the table goes in order.
  const int32_t first = s.stepFirstSlot;
  s.stepFirstSlot = 0;
  for (int32_t k = 0; k < kNetSlots; ++k) {
    const int32_t i = (first + k) % kNetSlots;
    SNetSlot& slot = s.slots[i];
    if (!slot.inUse) continue;
    const bool hadBudget = s.stepMessages > 0;
    if (slot.server != nullptr) {
      slot.server->Poll();
    } else if (slot.socket != nullptr) {
      ProcessSocket(i, slot.socket.get());
    }
    if (hadBudget && s.stepMessages <= 0) s.stepFirstSlot = (i + 1) % kNetSlots;
  }
  if (--s.processing == 0) FlushDoomed();
}

void Network_ShutdownAll() {
  SNetworkState& s = NetState();
  // Servers first, so no client is left to a server that has gone.
  for (SNetSlot& slot : s.slots) {
    if (slot.server != nullptr) slot.server->ReleaseClients();
  }
  for (SNetSlot& slot : s.slots) slot = SNetSlot{};
  s.doomedClients.clear();
  s.doomedServers.clear();
  s.doomedSockets.clear();
}
