#include "runner/Network/Network_Server.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "runner/Core/Core_Console.h"
#include "runner/Core/Core_State.h"
#include "runner/Core/Core_Timing.h"
#include "runner/Network/Network_State.h"

namespace {

uint32_t ServerGetU32(const uint8_t* at) {
  return uint32_t{at[0]} | uint32_t{at[1]} << 8 | uint32_t{at[2]} << 16 | uint32_t{at[3]} << 24;
}

void ServerPutU32(uint8_t* at, uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Compares in time independent of where the texts differ.
bool SameSecret(const uint8_t* given, const std::string& token) {
  uint8_t difference = 0;
  for (size_t i = 0; i < token.size(); ++i) difference |= static_cast<uint8_t>(given[i] ^ token[i]);
  return difference == 0;
}

int64_t ServerNowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

constexpr int32_t kLoginHeaderSize = 16;
constexpr int32_t kReadChunk = 65536;

}  // namespace

qvServer::qvServer(bool raw) : m_raw(raw) {}

qvServer::~qvServer() { Destroy(); }

int32_t qvServer::Start(int32_t type, int32_t port, int32_t limit, bool debugger, const char* bindAddress) {
  m_limit = limit;
  m_type = type;
  if (type != kNetTcp && type != kNetUdp) return -1;
  m_debugger = debugger;
  auto socket = std::make_unique<qvSocket>(type);
  if (!socket->Create()) {
    DebugConsole.Output("Error: Can't open main server socket\n");
    return -1;
  }
  if (socket->Bind(bindAddress, port) != 0) {
    DebugConsole.Output("cannot bind port ");
    return -1;
  }
  if (type == kNetTcp && socket->Listen(5) != 0) {
    DebugConsole.Output("cannot listen on selected port");
    return -1;
  }
  m_port = socket->LocalPort();
  m_socket = std::move(socket);
  return 0;
}

void qvServer::Destroy() {
  m_clients.clear();
  m_socket.reset();
}

int32_t qvServer::LoggedInCount() const {
  int32_t n = 0;
  for (const auto& client : m_clients) n += client->state == kSocketConnected ? 1 : 0;
  return n;
}

std::vector<std::unique_ptr<qvSocket>> qvServer::ReleaseClients() {
  std::vector<std::unique_ptr<qvSocket>> clients = std::move(m_clients);
  m_clients.clear();
  return clients;
}

bool qvServer::HasClient(const qvSocket* client) const {
  return std::any_of(m_clients.begin(), m_clients.end(), [client](const auto& c) { return c.get() == client; });
}

bool qvServer::DestroyClient(qvSocket* client) {
  if (!HasClient(client)) return false;
  m_clients.erase(std::remove_if(m_clients.begin(), m_clients.end(),
                                 [client](const std::unique_ptr<qvSocket>& c) { return c.get() == client; }),
                  m_clients.end());
  return true;
}

void qvServer::PollUdp() {
  std::vector<uint8_t> datagram;
  char peer[16] = {};
  int32_t port = 0;
  // A flood waits for later steps (or is dropped by the system's buffer, as datagrams may be).
  for (int32_t taken = 0; taken < kNetMaxDatagramsPerStep && m_socket->ReceiveDatagram(&datagram, peer, &port);
       ++taken) {
    std::memcpy(m_socket->peerAddress, peer, sizeof peer);
    m_socket->peerPort = port;
    const uint8_t* message = nullptr;
    size_t length = 0;
    Network_DatagramMessage(datagram.data(), datagram.size(), &message, &length);
    if (m_events != nullptr) m_events->Datagram(peer, port, message, length);
    datagram.clear();
  }
}

void qvServer::Poll() {
  if (m_socket == nullptr || m_polling) return;
  if (m_type == kNetUdp) {
    m_polling = true;
    PollUdp();
    m_polling = false;
    return;
  }
  m_polling = true;
  std::vector<platform::SocketWait> handles;
  handles.push_back({m_socket->Handle(), true, false});
  for (const auto& client : m_clients) handles.push_back({client->Handle(), true, client->HasQueued()});
  // The wait takes milliseconds: 0 is the nearest to a 100 microsecond wait that never blocks the frame.
  const int32_t ready = platform::Sockets().Wait(handles.data(), handles.size(), 0);
  std::vector<qvSocket*> dropping;
  const int64_t nowUs = Timing_GetTime();
  // Each pass starts at the next client: a step's message budget is not always spent by the first.
  const size_t clients = m_clients.size();
  const size_t first = clients > 0 ? m_turn++ % clients : 0;
  for (size_t k = 0; k < clients; ++k) {
    const size_t i = 1 + (first + k) % clients;
    qvSocket* client = m_clients[i - 1].get();
    bool keep = true;
    if (handles[i].writable) keep = client->FlushQueued();
    if (keep && client->assembler.Waiting()) {
      // Messages held back by an earlier step's budget go first; the system keeps the rest meanwhile.
      keep = DeliverScript(client);
    } else if (keep && (handles[i].readable || handles[i].failed)) {
      keep = ReadClient(client);
    }
    // A send that could not be queued whole (here or since the last poll) leaves the stream cut: the
    // client goes, ready or not.
    if (keep && client->Broken()) {
      DebugConsole.Output("Client(%d) does not take its replies\n", client->id);
      keep = false;
    }
    if (keep && client->assembler.Stalled(nowUs)) {
      DebugConsole.Output("Client(%d) sent part of a packet and nothing more of it for %d s, connection closed\n",
                          client->id, static_cast<int>(kNetUnfinishedPacketTimeoutUs / 1000000));
      keep = false;
    }
    if (!keep) dropping.push_back(client);
  }
  const int64_t now = ServerNowMs();
  for (const auto& client : m_clients) {
    if (client->state != kSocketGreeted || now - client->acceptedAtMs < kNetLoginTimeoutMs) continue;
    if (std::find(dropping.begin(), dropping.end(), client.get()) != dropping.end()) continue;
    DebugConsole.Output("Client(%d) did not log in in time\n", client->id);
    dropping.push_back(client.get());
  }
  for (qvSocket* client : dropping) Drop(client, true);
  if (ready > 0 && handles[0].readable) Accept();
  m_polling = false;
}

void qvServer::Accept() {
  char peer[16] = {};
  int32_t peerPort = 0;
  const platform::SocketHandle handle = m_socket->Accept(peer, &peerPort);
  if (handle < 0) return;
  auto client = std::make_unique<qvSocket>(handle, m_type);
  std::memcpy(client->peerAddress, peer, sizeof peer);
  client->peerPort = peerPort;
  // Only a logged-in client holds a slot; those still to log in are few and short-lived.
  const int32_t pending = ClientCount() - LoggedInCount();
  if (LoggedInCount() >= m_limit || (!m_raw && pending >= kNetMaxPendingLogins)) {
    DebugConsole.Output("Client Refused: %s\n", peer);
    if (client->Send("CV:BYE", 6) != 6) DebugConsole.Output("send error");
    return;
  }
  client->debuggerClient = m_debugger;
  client->id = -1;
  if (!m_debugger && m_events != nullptr) {
    client->id = m_events->Admit(client.get());
    if (client->id < 0) {
      DebugConsole.Output("Client Refused: %s (the game's socket table has no entry to spare)\n", peer);
      return;  // the connection closes
    }
    client->peerPort = m_port;
    client->assembler.SetCap(Network_State().packetCap);
    client->assembler.SetFramed(!m_raw);
  }
  client->acceptedAtMs = ServerNowMs();
  DebugConsole.Output("Client(%d) Connected: %s\n", client->id, peer);
  if (m_raw) {
    client->state = kSocketConnected;
  } else {
    client->state = kSocketGreeted;
    if (client->Send(kNetGreeting, kNetGreetingSize) != kNetGreetingSize) {
      DebugConsole.Output("send error");
      // The client is closed, never counted, and its entry freed.
      if (m_events != nullptr && client->id >= 0) m_events->Disconnected(client.get(), false);
      return;
    }
  }
  qvSocket* kept = client.get();
  m_clients.push_back(std::move(client));
  if (m_raw && m_events != nullptr && !m_debugger) m_events->Connected(kept);
}

bool qvServer::ReadClient(qvSocket* client) {
  uint8_t chunk[kReadChunk];
  bool any = false;
  for (;;) {
    const int32_t n = client->Receive(chunk, kReadChunk);
    if (n == -1) break;
    if (n <= 0) return false;  // closed by the peer, or failed
    any = true;
    if (Core_State().launch.networkDebug) {
      // Bytes before the login carry the secret token: their count only.
      if (client->state == kSocketGreeted) {
        DebugConsole.Output("RCV : %d bytes before the login, not shown\n", static_cast<int>(n));
      } else {
        DebugConsole.Output("RCV : ");
        Network_HexDump(chunk, n);
      }
    }
    client->received.insert(client->received.end(), chunk, chunk + n);
    // Assembly never holds more than one whole request and its header's worth.
    if (client->received.size() > static_cast<size_t>(kDebugMaxRequest) + 16) break;
  }
  if (!any) return true;
  if (client->state == kSocketGreeted && !HandleLogin(client)) return false;
  if (client->state == kSocketConnected) return client->debuggerClient ? HandleRequests(client) : DeliverScript(client);
  return true;
}

bool qvServer::DeliverScript(qvSocket* client) {
  std::vector<uint8_t> burst;
  burst.swap(client->received);
  if (burst.empty() && !client->assembler.Waiting()) return true;
  const bool ok = client->assembler.Feed(
      burst.data(), burst.size(),
      [&](const uint8_t* bytes, size_t length) {
        if (m_events != nullptr) m_events->Data(client, bytes, length);
      },
      &Network_State().stepMessages);
  if (!ok) DebugConsole.Output("Client(%d): %s, connection closed\n", client->id, client->assembler.Refusal().c_str());
  return ok;
}

bool qvServer::HandleLogin(qvSocket* client) {
  std::vector<uint8_t>& in = client->received;
  if (in.size() < static_cast<size_t>(kLoginHeaderSize)) return true;
  const uint32_t expected = kLoginHeaderSize + static_cast<uint32_t>(client->debuggerClient ? m_token.size() : 0);
  const bool header = ServerGetU32(in.data()) == kNetLoginWord1 && ServerGetU32(in.data() + 4) == kNetLoginWord2 &&
                      ServerGetU32(in.data() + 8) == expected && ServerGetU32(in.data() + 12) == 0;
  if (!header) {
    DebugConsole.Output("ERROR: login failed\n");
    return false;
  }
  if (in.size() < expected) return true;
  if (client->debuggerClient && !SameSecret(in.data() + kLoginHeaderSize, m_token)) {
    DebugConsole.Output("ERROR: login failed\n");
    return false;
  }
  in.erase(in.begin(), in.begin() + expected);
  if (LoggedInCount() >= m_limit) {
    DebugConsole.Output("Client Refused: %s (no free slot)\n", client->peerAddress);
    client->Send("CV:BYE", 6);
    return false;
  }
  uint8_t reply[12];
  ServerPutU32(reply, kNetReplyWord1);
  ServerPutU32(reply + 4, kNetReplyWord2);
  ServerPutU32(reply + 8, 12);
  if (client->Send(reply, sizeof reply) != static_cast<int32_t>(sizeof reply)) return false;
  client->state = kSocketConnected;
  if (client->debuggerClient && m_listener != nullptr) m_listener->OnDebuggerLogin(client);
  if (!client->debuggerClient && m_events != nullptr) m_events->Connected(client);
  return true;
}

bool qvServer::HandleRequests(qvSocket* client) {
  std::vector<uint8_t>& in = client->received;
  size_t at = 0;
  bool keep = true;
  // A client whose replies cannot be queued is going: its further requests are not worth answering.
  while (keep && !client->Broken() && in.size() - at >= kNetPacketHeaderSize) {
    const uint8_t* header = in.data() + at;
    if (!client->debuggerClient) {
      at = in.size();  // only debugger clients are served here: other data is dropped
      break;
    }
    const uint32_t total = ServerGetU32(header + 8);
    if (ServerGetU32(header) != kDebugPacketMagic || ServerGetU32(header + 4) != kDebugPacketWord || total < 16 ||
        total > static_cast<uint32_t>(kDebugMaxRequest)) {
      // The stream cannot be resynchronised after a bad header: the client goes.
      DebugConsole.Output("Debugger request refused: bad header (length %u)\n", total);
      keep = false;
      break;
    }
    if (in.size() - at < total) break;
    if (m_listener != nullptr) m_listener->OnDebuggerPacket(client, header, static_cast<int32_t>(total));
    at += total;
  }
  in.erase(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(std::min(at, in.size())));
  return keep;
}

void qvServer::Drop(qvSocket* client, bool notify) {
  DebugConsole.Output("Client(%d) Disconnected: %s\n", client->id, client->peerAddress);
  const bool wasLoggedIn = client->state == kSocketConnected;
  client->Shutdown();
  client->state = kSocketClosed;
  if (notify && client->debuggerClient && wasLoggedIn && m_listener != nullptr) {
    m_listener->OnDebuggerDisconnect(client);
  }
  if (!client->debuggerClient && m_events != nullptr) m_events->Disconnected(client, wasLoggedIn);
  m_clients.erase(std::remove_if(m_clients.begin(), m_clients.end(),
                                 [client](const std::unique_ptr<qvSocket>& c) { return c.get() == client; }),
                  m_clients.end());
}
