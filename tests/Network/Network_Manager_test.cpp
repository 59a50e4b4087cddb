#include "runner/Network/Network_Manager.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/null/RecordingSockets.h"
#include "platform/null/TestClock.h"
#include "runner/Code/Code_State.h"
#include "runner/Core/Core_State.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/Network/Network_State.h"
#include "tests/support/PeerProcess.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WaitSupport.h"

namespace {

struct Seen {
  int32_t type, id, socket, port, succeeded;
  std::string ip, data;
};

std::vector<Seen> seen;
std::function<void(const SNetworkEvent&)> during;  // runs inside each event

void Record(const SNetworkEvent& e) {
  seen.push_back({e.type, e.id, e.socket, e.port, e.succeeded, e.ip,
                  std::string(reinterpret_cast<const char*>(e.data), e.data != nullptr ? e.size : 0)});
  if (during) during(e);
}

// A peer in a thread of this process, on POSIX sockets: it connects to a port of 127.0.0.1 and, for a
// framed server, answers the greeting with the login. Its calls block; the test's steps run meanwhile.
class LoopbackPeer {
 public:
  // False when the connection or the login failed (nothing is asserted off the main thread).
  bool Connect(int32_t port, bool login) {
    m_fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    if (m_fd < 0 || connect(m_fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) return false;
    // Reads bound only a hang: a connection the game never takes must not hold the peer for ever.
    const timeval hang{test::kHangMillis / 1000, 0};
    setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &hang, sizeof hang);
    if (!login) return true;
    std::string greeting(kNetGreetingSize, '\0');
    if (!Receive(greeting.data(), greeting.size()) || greeting != std::string(kNetGreeting, kNetGreetingSize))
      return false;
    const uint32_t answer[4] = {kNetLoginWord1, kNetLoginWord2, 16, 0};
    uint32_t reply[3] = {};
    return Send(answer, sizeof answer) && Receive(reply, sizeof reply) && reply[0] == kNetReplyWord1 && reply[2] == 12;
  }
  bool Send(const void* bytes, size_t n) {
    const char* at = static_cast<const char*>(bytes);
    while (n > 0) {
      const ssize_t k = send(m_fd, at, n, MSG_NOSIGNAL);
      if (k <= 0) return false;
      at += k;
      n -= static_cast<size_t>(k);
    }
    return true;
  }
  bool Receive(void* bytes, size_t n) {
    char* at = static_cast<char*>(bytes);
    while (n > 0) {
      const ssize_t k = recv(m_fd, at, n, 0);
      if (k <= 0) return false;
      at += k;
      n -= static_cast<size_t>(k);
    }
    return true;
  }
  // Packets {magic, 12, 4} carrying the numbers from..to-1.
  bool SendNumbered(uint32_t from, uint32_t to) {
    std::vector<uint32_t> words;
    for (uint32_t n = from; n < to; ++n) words.insert(words.end(), {kNetPacketMagic, kNetPacketHeaderSize, 4, n});
    return Send(words.data(), words.size() * 4);
  }
  // Whether the game closed the connection (the wait bounds only a hang).
  bool ClosedByGame() {
    pollfd wait{m_fd, POLLIN, 0};
    char byte;
    return poll(&wait, 1, test::kHangMillis) == 1 && recv(m_fd, &byte, 1, 0) <= 0;
  }
  ~LoopbackPeer() {
    if (m_fd >= 0) close(m_fd);
  }

 private:
  int m_fd = -1;
};

// The number a numbered packet carried.
uint32_t Number(const std::string& data) {
  uint32_t n = UINT32_MAX;
  if (data.size() == 4) std::memcpy(&n, data.data(), 4);
  return n;
}

class NetworkTest : public testing::Test {
 protected:
  NetworkTest() {
    seen.clear();
    during = nullptr;
    Network_ResetState();
    Network_SetHooks({Record});
  }
  ~NetworkTest() override {
    during = nullptr;
    Network_ResetState();
    Network_SetHooks({});
    MEM_FREE(Code_State().errorLast);
    Code_State().errorLast = nullptr;
    Code_State().errorOccurred = Code_State().errorAborting = Code_State().codeErrorFlag = false;
  }

  // Steps until the condition holds (true), or false once the wait can only be a hang.
  static bool Pump(const std::function<bool()>& done) {
    return test::WaitFor([&] {
      Network_Process();
      return done();
    });
  }
  static int32_t ServerPort(int32_t id) { return Network_State().slots[id].server->Port(); }
  static std::vector<Seen> OfType(int32_t type) {
    std::vector<Seen> found;
    for (const Seen& s : seen) {
      if (s.type == type) found.push_back(s);
    }
    return found;
  }
  // Steps while the peer runs, until it prints its next line.
  static std::string PumpLine(test::PeerProcess& peer) {
    std::string line;
    Pump([&] { return !(line = peer.ReadLine(1)).empty(); });
    return line;
  }

  test::ScopedConsoleCapture console;
};

TEST_F(NetworkTest, HandshakeThenPacketsSplitAtEveryOffsetArriveOnce) {
  const int32_t server = Network_CreateServer(0, 0, 1, false);
  ASSERT_GE(server, 0);
  test::PeerProcess peer({test::kPeerDir + "net_peer.py", "split", std::to_string(ServerPort(server))});
  EXPECT_EQ(PumpLine(peer), "reply ok");
  // The server reads each first part before the rest is sent.
  for (int k = 1; k <= 22; ++k) {
    ASSERT_EQ(PumpLine(peer), "part " + std::to_string(k));
    Network_Process();
    peer.WriteLine("go");
  }
  EXPECT_EQ(PumpLine(peer), "sent 22");
  ASSERT_TRUE(Pump([] { return OfType(kNetEventData).size() >= 22; }));
  const auto connects = OfType(kNetEventConnect);
  ASSERT_EQ(connects.size(), 1u);
  EXPECT_EQ(connects[0].id, server);
  EXPECT_EQ(connects[0].ip, "127.0.0.1");
  EXPECT_EQ(connects[0].port, ServerPort(server));  // a server's client reports the server's port
  for (const Seen& d : OfType(kNetEventData)) {
    EXPECT_EQ(d.data, "hello-world");
    EXPECT_EQ(d.id, connects[0].socket);
  }
  EXPECT_EQ(OfType(kNetEventData).size(), 22u);

  // The limit is 1: a second client is turned away.
  test::PeerProcess second({test::kPeerDir + "net_peer.py", "greeting", std::to_string(ServerPort(server))});
  EXPECT_EQ(PumpLine(second), "got CV:BYE");
}

TEST_F(NetworkTest, WrongAnswerToTheGreetingDropsTheClientWithoutEvents) {
  const int32_t server = Network_CreateServer(0, 0, 4, false);
  test::PeerProcess peer({test::kPeerDir + "net_peer.py", "wrong", std::to_string(ServerPort(server))});
  EXPECT_EQ(PumpLine(peer), "closed") << console.text;
  EXPECT_TRUE(seen.empty());
  EXPECT_NE(console.text.find("ERROR: login failed"), std::string::npos);
  for (int32_t i = 0; i < kNetSlots; ++i) EXPECT_EQ(Network_State().slots[i].inUse, i == server) << i;
}

TEST_F(NetworkTest, OversizedPacketHeaderClosesTheConnection) {
  const int32_t server = Network_CreateServer(0, 0, 4, false);
  test::PeerProcess peer({test::kPeerDir + "net_peer.py", "oversize", std::to_string(ServerPort(server))});
  EXPECT_EQ(PumpLine(peer), "reply ok");
  EXPECT_EQ(PumpLine(peer), "closed");
  EXPECT_TRUE(OfType(kNetEventData).empty());
  EXPECT_EQ(OfType(kNetEventDisconnect).size(), 1u);
}

TEST_F(NetworkTest, RawServerConnectsAtOnceAndPassesBytesAsTheyCame) {
  const int32_t server = Network_CreateServer(0, 0, 4, true);
  const int32_t client = Network_CreateSocket(0);
  ASSERT_EQ(Network_Connect(client, "localhost", ServerPort(server), true), 0);
  ASSERT_TRUE(Pump([] { return !OfType(kNetEventConnect).empty(); }));
  const uint8_t bytes[] = {'r', 'a', 'w'};
  EXPECT_EQ(Network_SendRaw(client, bytes, 3), 3);
  ASSERT_TRUE(Pump([] { return !OfType(kNetEventData).empty(); }));
  EXPECT_EQ(OfType(kNetEventData)[0].data, "raw");
  // And back: a framed packet from the server's side reaches the client without its header.
  const int32_t accepted = OfType(kNetEventConnect)[0].socket;
  EXPECT_EQ(Network_SendPacket(accepted, bytes, 2), 14);
  ASSERT_TRUE(Pump([] { return OfType(kNetEventData).size() == 2; }));
  EXPECT_EQ(OfType(kNetEventData)[1].data, "ra");
  EXPECT_EQ(OfType(kNetEventData)[1].id, client);

  // Destroying the server leaves its client in the table as a socket that still sends.
  Network_Destroy(server);
  EXPECT_TRUE(Network_Usable(accepted));
  EXPECT_EQ(Network_SendPacket(accepted, bytes, 1), 13);
  ASSERT_TRUE(Pump([] { return OfType(kNetEventData).size() == 3; }));
  EXPECT_EQ(Network_Destroy(accepted), -1);
  EXPECT_FALSE(Network_Usable(accepted));
}

// With -networkdebug a packet's payload is dumped as it is sent, and the bytes a socket receives as
// they came, header and all.
TEST_F(NetworkTest, NetworkDebugDumpsPacketsSentAndBytesReceived) {
  Core_State().launch.networkDebug = true;
  const int32_t server = Network_CreateServer(0, 0, 4, true);
  const int32_t client = Network_CreateSocket(0);
  ASSERT_EQ(Network_Connect(client, "localhost", ServerPort(server), true), 0);
  ASSERT_TRUE(Pump([] { return !OfType(kNetEventConnect).empty(); }));
  const int32_t accepted = OfType(kNetEventConnect)[0].socket;
  console.text.clear();
  const uint8_t bytes[] = {'o', 'k'};
  EXPECT_EQ(Network_SendPacket(accepted, bytes, 2), 14);
  ASSERT_TRUE(Pump([] { return !OfType(kNetEventData).empty(); }));
  Core_State().launch.networkDebug = false;
  EXPECT_EQ(console.text,
            "WRI : 00000000 ::  6f 6b\t o k\n"
            "RCV : 00000000 ::  de c0 ad de 0c 00 00 00 02 00 00 00 6f 6b\t . . . . . . . . . . . . o k\n");
}

TEST_F(NetworkTest, ClientHandshakeKeepsBytesThatCameWithTheReply) {
  test::PeerProcess peer({test::kPeerDir + "net_peer.py", "server"});
  const int32_t client = Network_CreateSocket(0);
  ASSERT_EQ(Network_Connect(client, "127.0.0.1", peer.Port(), false), 0);
  ASSERT_TRUE(Pump([] { return !OfType(kNetEventData).empty(); }));
  EXPECT_EQ(OfType(kNetEventData)[0].data, "welcome");
  EXPECT_EQ(OfType(kNetEventData)[0].id, client);
}

// The non-blocking setting reaches the greeted connect too: it succeeds, and its own result event
// follows at the next step, as for a raw connect.
TEST_F(NetworkTest, GreetedConnectUnderTheNonBlockingSettingStillReportsItsResult) {
  const int32_t server = Network_CreateServer(0, 0, 4, false);
  const int32_t client = Network_CreateSocket(0);
  ASSERT_EQ(Network_SetConfig(1, 1), 0);
  ASSERT_EQ(Network_Connect(client, "127.0.0.1", ServerPort(server), false), 0);
  ASSERT_TRUE(Pump([] { return !OfType(kNetEventConnectResult).empty(); }));
  EXPECT_EQ(OfType(kNetEventConnectResult)[0].socket, client);
  EXPECT_EQ(OfType(kNetEventConnectResult)[0].succeeded, 1);
  const uint8_t bytes[] = {'h', 'i'};
  EXPECT_EQ(Network_SendPacket(client, bytes, 2), 14);
  ASSERT_TRUE(Pump([] { return !OfType(kNetEventData).empty(); }));
  EXPECT_EQ(OfType(kNetEventData)[0].data, "hi");
}

TEST_F(NetworkTest, UdpServerDeliversEachDatagramNeverPastItsEnd) {
  const int32_t server = Network_CreateServer(1, 0, 4, false);
  ASSERT_GE(server, 0);
  test::PeerProcess peer({test::kPeerDir + "net_peer.py", "udp", std::to_string(ServerPort(server))});
  ASSERT_TRUE(Pump([] { return OfType(kNetEventData).size() == 3; }));
  EXPECT_EQ(OfType(kNetEventData)[0].data, "abcde");  // the header claimed 100
  EXPECT_EQ(OfType(kNetEventData)[1].data, "plain");
  EXPECT_EQ(OfType(kNetEventData)[2].data, std::string(60000, 'z'));  // a large datagram arrives whole
  EXPECT_EQ(OfType(kNetEventData)[0].id, server);
  EXPECT_EQ(OfType(kNetEventData)[0].ip, "127.0.0.1");
}

TEST_F(NetworkTest, BroadcastGoesToTheConfiguredAddress) {
  Network_State().broadcastAddress = "127.0.0.1";  // never the real broadcast address in a test
  test::PeerProcess peer({test::kPeerDir + "net_peer.py", "udp-listen"});
  const int32_t socket = Network_CreateSocket(1);
  const uint8_t bytes[] = {0xAB, 0xCD};
  EXPECT_EQ(Network_SendBroadcast(socket, peer.Port(), bytes, 2), 2);
  EXPECT_EQ(peer.ReadLine(test::kHangMillis), "datagram abcd");
  EXPECT_EQ(Network_SendBroadcast(63, peer.Port(), bytes, 2), 0);  // no such socket
}

TEST_F(NetworkTest, UdpSendsCarryThePacketHeaderOnlyWhenFramed) {
  const struct {
    bool framed;
    const char* wire;
  } cases[] = {
      {true, "dec0adde0c0000000200000061ff"},  // {0xDEADC0DE, 12, 2} little-endian, then the payload
      {false, "61ff"},
  };
  for (const auto& c : cases) {
    test::PeerProcess peer({test::kPeerDir + "net_peer.py", "udp-listen"});
    const int32_t socket = Network_CreateSocket(1);
    const uint8_t bytes[] = {0x61, 0xFF};
    EXPECT_EQ(Network_SendUdp(socket, "127.0.0.1", peer.Port(), bytes, 2, c.framed), c.framed ? 14 : 2);
    EXPECT_EQ(peer.ReadLine(test::kHangMillis), std::string("datagram ") + c.wire);
    Network_Destroy(socket);
  }
}

TEST_F(NetworkTest, TableHoldsSixtyFourAndRefusesIdsOutsideIt) {
  for (int32_t i = 0; i < kNetSlots; ++i) ASSERT_EQ(Network_CreateSocket(0), i);
  EXPECT_EQ(Network_CreateSocket(0), -1);
  EXPECT_EQ(Network_CreateServer(0, 0, 4, false), -1);
  for (int32_t id : {-1, 64, 1000}) {
    EXPECT_EQ(Network_Connect(id, "127.0.0.1", 1, true), -1);
    EXPECT_EQ(Network_Destroy(id), -1);
    EXPECT_FALSE(Network_Usable(id));
  }
  Network_Destroy(5);
  EXPECT_EQ(Network_Destroy(5), -1);  // not in use: nothing happens
  EXPECT_EQ(Network_CreateSocket(0), 5);
}

TEST_F(NetworkTest, DestroyInsideItsOwnDataEventIsSafe) {
  const int32_t server = Network_CreateServer(0, 0, 4, true);
  const int32_t client = Network_CreateSocket(0);
  ASSERT_EQ(Network_Connect(client, "127.0.0.1", ServerPort(server), true), 0);
  ASSERT_TRUE(Pump([] { return !OfType(kNetEventConnect).empty(); }));
  const int32_t accepted = OfType(kNetEventConnect)[0].socket;
  // A socket of the built-ins keeps state 0 once connected: only a server's clients pass the greeting states.
  EXPECT_EQ(Network_State().slots[client].socket->state, kSocketNew);
  during = [&](const SNetworkEvent& e) {
    if (e.type == kNetEventData) {
      Network_Destroy(e.id);  // the client that raised it
      Network_Destroy(server);
    }
  };
  const uint8_t bytes[] = {1, 2, 3};
  Network_SendRaw(client, bytes, 3);
  ASSERT_TRUE(Pump([] { return !OfType(kNetEventData).empty(); }));
  EXPECT_FALSE(Network_Usable(accepted));
  EXPECT_FALSE(Network_Usable(server));
  Network_Process();  // nothing left to touch what was freed
}

TEST_F(NetworkTest, NonBlockingConnectToAClosedPortReportsFailureLater) {
  test::PeerProcess closed({"-c",
                            "import socket; s=socket.socket(); s.bind(('127.0.0.1',0)); "
                            "print(s.getsockname()[1], flush=True)"});
  EXPECT_EQ(Network_SetConfig(1, 1), 0);
  EXPECT_EQ(Network_SetConfig(0, 600000), 0);
  const int32_t socket = Network_CreateSocket(0);
  EXPECT_EQ(Network_Connect(socket, "127.0.0.1", closed.Port(), true), 0);
  // The refusal is there at once, yet the outcome waits for the time-out.
  const platform::SocketHandle handle = Network_State().slots[socket].socket->Handle();
  ASSERT_TRUE(test::WaitFor([&] {
    platform::SocketWait wait{handle, false, true};
    return platform::Sockets().Wait(&wait, 1, 0) > 0 && (wait.writable || wait.failed);
  }));
  for (int i = 0; i < 3; ++i) Network_Process();
  EXPECT_TRUE(OfType(kNetEventConnectResult).empty());
  EXPECT_EQ(Network_SetConfig(0, 0), 0);
  ASSERT_TRUE(Pump([] { return !OfType(kNetEventConnectResult).empty(); }));
  EXPECT_EQ(OfType(kNetEventConnectResult)[0].socket, socket);
  EXPECT_EQ(OfType(kNetEventConnectResult)[0].succeeded, 0);
  EXPECT_EQ(Network_SetConfig(7, 1), -1);
}

// A peer that sends faster than the scripts take it fills one step with at most 4 MiB: the rest waits
// for the next steps, and the stream arrives whole.
TEST_F(NetworkTest, AClientSocketTakesAtMostFourMiBAStep) {
  test::PeerProcess peer({test::kPeerDir + "net_peer.py", "flood-tcp", "64"});
  const int32_t socket = Network_CreateSocket(0);
  ASSERT_EQ(Network_Connect(socket, "127.0.0.1", peer.Port(), true), 0);
  size_t counted = 0, total = 0, largest = 0;
  bool whole = true;
  ASSERT_TRUE(Pump([&] {
    size_t step = 0;
    for (; counted < seen.size(); ++counted) {
      const std::string& data = seen[counted].data;
      for (size_t i = 0; i < data.size() && whole; i += 4093)
        whole = static_cast<uint8_t>(data[i]) == (total + i) % 256;
      step += data.size();
      total += data.size();
    }
    largest = std::max(largest, step);
    return total >= size_t{64} << 20;
  }));
  EXPECT_EQ(total, size_t{64} << 20);
  EXPECT_TRUE(whole);
  EXPECT_GT(largest, 0u);
  EXPECT_LE(largest, static_cast<size_t>(kNetMaxReadPerStep));
}

// A flood of datagrams gives each socket at most its share a step; the rest wait (or the system's
// buffer drops them, as it may any datagram).
TEST_F(NetworkTest, AUdpFloodGivesEachStepABoundedShare) {
  for (const bool server : {true, false}) {
    SCOPED_TRACE(server ? "a UDP server" : "a UDP socket");
    seen.clear();
    std::unique_ptr<test::PeerProcess> peer;
    const int32_t id = server ? Network_CreateServer(1, 0, 4, false) : Network_CreateSocket(1);
    ASSERT_GE(id, 0);
    if (server) {
      peer = std::make_unique<test::PeerProcess>(std::vector<std::string>{test::kPeerDir + "net_peer.py", "flood-udp",
                                                                          std::to_string(ServerPort(id)), "3000"});
    } else {
      peer = std::make_unique<test::PeerProcess>(
          std::vector<std::string>{test::kPeerDir + "net_peer.py", "flood-udp", "0", "3000"});
      const uint8_t hello = 'h';
      ASSERT_EQ(Network_SendUdp(id, "127.0.0.1", peer->Port(), &hello, 1, false), 1);
    }
    ASSERT_EQ(peer->ReadLine(20000), "sent");
    Network_Process();
    const size_t first = OfType(kNetEventData).size();
    EXPECT_GT(first, 0u);
    EXPECT_LE(first, static_cast<size_t>(kNetMaxDatagramsPerStep));
    Network_Process();
    const size_t second = OfType(kNetEventData).size() - first;
    EXPECT_LE(second, static_cast<size_t>(kNetMaxDatagramsPerStep));
    if (first == static_cast<size_t>(kNetMaxDatagramsPerStep)) {
      EXPECT_GT(second, 0u);  // what waited came next
    }
    Network_Destroy(id);
  }
}

// A peer that stops reading never holds a send up: what the system does not take waits in a queue
// the steps empty, and a peer that lets the queue pass its bound is dropped. What it got up to
// there is whole packets in order, then the end of the stream.
TEST_F(NetworkTest, APeerThatStopsReadingIsDroppedPastTheSendBound) {
  for (const bool serverClient : {false, true}) {
    SCOPED_TRACE(serverClient ? "a server's client" : "a client socket");
    seen.clear();
    Network_State().sendQueueCap = 1 << 20;
    std::unique_ptr<test::PeerProcess> peer;
    int32_t server = -1, sender = -1;
    if (serverClient) {
      server = Network_CreateServer(0, 0, 4, true);
      peer = std::make_unique<test::PeerProcess>(
          std::vector<std::string>{test::kPeerDir + "net_peer.py", "stall", std::to_string(ServerPort(server))});
      ASSERT_TRUE(Pump([] { return !OfType(kNetEventConnect).empty(); }));
      sender = OfType(kNetEventConnect)[0].socket;
    } else {
      peer = std::make_unique<test::PeerProcess>(std::vector<std::string>{test::kPeerDir + "net_peer.py", "stall"});
      sender = Network_CreateSocket(0);
      ASSERT_EQ(Network_Connect(sender, "127.0.0.1", peer->Port(), true), 0);
    }
    std::vector<uint8_t> payload(65536, 0x5A);
    int32_t accepted = 0;
    for (; accepted < 2048; ++accepted) {
      for (int b = 0; b < 4; ++b) payload[b] = static_cast<uint8_t>(accepted >> (8 * b));
      const int32_t sent = Network_SendPacket(sender, payload.data(), static_cast<int32_t>(payload.size()));
      if (sent < 0) break;
      EXPECT_EQ(sent, 65536 + 12);
      Network_Process();
    }
    EXPECT_LT(accepted, 2048);  // 128 MiB never fit in the system's buffers and the queue
    EXPECT_EQ(Network_SendPacket(sender, payload.data(), 16), -1);  // gone for good
    if (serverClient) {
      ASSERT_TRUE(Pump([] { return !OfType(kNetEventDisconnect).empty(); }));
      EXPECT_EQ(OfType(kNetEventDisconnect)[0].socket, sender);
      EXPECT_FALSE(Network_Usable(sender));
    }
    peer->WriteLine("read");
    std::istringstream got(peer->ReadLine(30000));
    std::string word, order, end;
    int32_t packets = -1;
    got >> word >> packets >> order >> end;
    EXPECT_EQ(word, "packets");
    EXPECT_GT(packets, 0);
    EXPECT_LE(packets, accepted);
    EXPECT_EQ(order, "in-order");
    EXPECT_EQ(end, "closed");
    Network_Destroy(server >= 0 ? server : sender);
  }
}

// Through a backend that records: endless sources get the same bounded share every step, sends a peer
// does not take yet wait in order for the steps to pass them on, and past the queue's bound the
// connection is closed.
TEST_F(NetworkTest, EndlessSourcesAndSlowPeersNeverHoldAStep) {
  platform::RecordingSockets sockets;
  const int32_t udp = Network_CreateSocket(1);
  const int32_t stream = Network_CreateSocket(0);
  ASSERT_EQ(Network_Connect(stream, "127.0.0.1", 9, true), 0);
  ASSERT_EQ(sockets.handles.size(), 2u);
  platform::RecordingSockets::Handle& peer = sockets.handles[1];
  for (auto& handle : sockets.handles) handle.endless = true;
  for (int step = 0; step < 3; ++step) {
    seen.clear();
    Network_Process();
    size_t streamBytes = 0, datagrams = 0;
    for (const Seen& s : seen) {
      if (s.id == stream) streamBytes += s.data.size();
      if (s.id == udp) ++datagrams;
    }
    EXPECT_EQ(streamBytes, static_cast<size_t>(kNetMaxReadPerStep)) << step;
    EXPECT_EQ(datagrams, static_cast<size_t>(kNetMaxDatagramsPerStep)) << step;
  }

  sockets.handles[0].endless = peer.endless = false;
  Network_State().sendQueueCap = 1 << 20;
  const std::vector<uint8_t> block(256 << 10, 'q');
  const auto size = static_cast<int32_t>(block.size());
  peer.room = 1000;  // part of the first send goes out at once, the rest waits
  EXPECT_EQ(Network_SendRaw(stream, block.data(), size), size);
  peer.room = 0;
  const uint8_t tail[] = {'t', 'a', 'i', 'l'};
  EXPECT_EQ(Network_SendRaw(stream, tail, 4), 4);
  EXPECT_EQ(peer.sent.size(), 1000u);
  peer.room = SIZE_MAX;
  Network_Process();
  EXPECT_EQ(peer.sent, std::string(block.size(), 'q') + "tail");

  peer.sent.clear();
  peer.room = 0;
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Network_SendRaw(stream, block.data(), size), size) << i;  // the bound
  EXPECT_TRUE(peer.open);
  EXPECT_EQ(Network_SendRaw(stream, tail, 1), -1);
  EXPECT_FALSE(peer.open);
  EXPECT_TRUE(peer.sent.empty());
}

// Framed peers flooding a server with small packets: every step delivers at most its budget across
// all of them, and what waits comes in the next steps, whole and in order for each peer.
TEST_F(NetworkTest, APacketFloodFromManyPeersGivesEachStepABoundedShare) {
  constexpr uint32_t kEach = 20000;
  constexpr int kPeers = 3;
  const int32_t server = Network_CreateServer(0, 0, 8, false);
  ASSERT_GE(server, 0);
  const int32_t port = ServerPort(server);
  // A quiet peer of another server, later in the table: its one message must not wait for the flood.
  const int32_t quietServer = Network_CreateServer(0, 0, 1, true);
  ASSERT_GT(quietServer, server);
  LoopbackPeer quiet;
  ASSERT_TRUE(quiet.Connect(ServerPort(quietServer), false));
  ASSERT_TRUE(Pump([] { return !OfType(kNetEventConnect).empty(); }));
  std::atomic<int> sent{0};
  std::vector<std::thread> peers;
  for (int p = 0; p < kPeers; ++p) {
    peers.emplace_back([&] {
      LoopbackPeer peer;
      if (peer.Connect(port, true) && peer.SendNumbered(0, kEach)) ++sent;
      peer.ClosedByGame();  // stays until the game lets it go, so no disconnect event comes first
    });
  }
  std::map<int32_t, uint32_t> next;  // per client entry, the number it should send next
  size_t counted = 0, delivered = 0, largest = 0, floodBeforeQuiet = 0;
  bool inOrder = true, quietSent = false, quietCame = false;
  ASSERT_TRUE(Pump([&] {
    size_t step = 0;
    for (; counted < seen.size(); ++counted) {
      if (seen[counted].type != kNetEventData) continue;
      ++step;
      if (seen[counted].data == "q") {
        quietCame = true;
        floodBeforeQuiet = delivered + step - 1;
        continue;
      }
      inOrder = inOrder && Number(seen[counted].data) == next[seen[counted].id]++;
    }
    delivered += step;
    largest = std::max(largest, step);
    // Once a step has spent its budget on the flood, the quiet peer speaks.
    if (!quietSent && step == static_cast<size_t>(kNetMaxMessagesPerStep)) quietSent = quiet.Send("q", 1);
    return quietCame && delivered == kEach * kPeers + 1;
  }));
  Network_Destroy(server);
  Network_ResetState();
  for (std::thread& t : peers) t.join();
  EXPECT_EQ(sent.load(), kPeers);
  EXPECT_TRUE(inOrder);
  EXPECT_EQ(next.size(), static_cast<size_t>(kPeers));
  EXPECT_EQ(largest, static_cast<size_t>(kNetMaxMessagesPerStep));
  EXPECT_LT(floodBeforeQuiet, kEach * kPeers / 2) << "the quiet peer waited behind the flood";
}

// Peers that each send all but the last byte of a packet of the largest size: the game holds at most
// its bound of their bytes (the peers that would pass it are cut off, in words the log shows), and an
// unfinished packet that gets nothing more for the time-out ends its connection.
TEST_F(NetworkTest, HalfSentPacketsAreBoundedAndTimedOut) {
  platform::TestClock clock(1000000);
  constexpr int kPeers = 6;
  constexpr size_t kPacket = size_t{16} << 20;
  ASSERT_EQ(Network_State().packetCap, static_cast<int64_t>(kPacket));
  ASSERT_GT(kPeers * kPacket, kNetMaxHeldBytes);
  const int32_t server = Network_CreateServer(0, 0, 8, false);
  ASSERT_GE(server, 0);
  const int32_t port = ServerPort(server);
  std::atomic<int> done{0};
  std::vector<std::thread> peers;
  for (int p = 0; p < kPeers; ++p) {
    peers.emplace_back([&] {
      LoopbackPeer peer;
      if (peer.Connect(port, true)) {
        std::vector<uint8_t> packet(kPacket - 1, 0x33);
        const uint32_t header[3] = {kNetPacketMagic, kNetPacketHeaderSize,
                                    static_cast<uint32_t>(kPacket - kNetPacketHeaderSize)};
        std::memcpy(packet.data(), header, sizeof header);
        peer.Send(packet.data(), packet.size());  // fails once the game cut the connection
      }
      ++done;
      peer.ClosedByGame();
    });
  }
  size_t largest = 0;
  auto kept = [] { return kPeers - static_cast<int>(OfType(kNetEventDisconnect).size()); };
  ASSERT_TRUE(Pump([&] {
    largest = std::max(largest, Network_State().heldBytes);
    return done == kPeers && OfType(kNetEventConnect).size() == kPeers &&
           Network_State().heldBytes == static_cast<size_t>(kept()) * (kPacket - 1);
  }));
  EXPECT_LE(largest, kNetMaxHeldBytes);
  EXPECT_GE(kPeers - kept(), 2);
  EXPECT_GE(kept(), 1);
  EXPECT_NE(console.text.find("received bytes the game holds would pass 64 MiB, connection closed"), std::string::npos);
  EXPECT_TRUE(OfType(kNetEventData).empty());

  clock.Advance(kNetUnfinishedPacketTimeoutUs - 1);
  Network_Process();
  EXPECT_EQ(Network_State().heldBytes, static_cast<size_t>(kept()) * (kPacket - 1)) << "not yet";
  clock.Advance(1);
  Network_Process();
  EXPECT_EQ(kept(), 0);
  EXPECT_EQ(Network_State().heldBytes, 0u);
  EXPECT_NE(console.text.find("sent part of a packet and nothing more of it for 10 s, connection closed"),
            std::string::npos);
  Network_Destroy(server);
  for (std::thread& t : peers) t.join();
}

// Seventy peers at a raw server allowed 118 clients: its clients take the table's entries but those
// kept for the game, the peers past them are refused in the log, and the game's own sockets still
// get entries.
TEST_F(NetworkTest, PeersOfAServerLeaveEntriesForTheGamesOwnSockets) {
  constexpr int kPeers = 70;
  const int32_t server = Network_CreateServer(0, 0, kNetMaxClients, true);
  ASSERT_GE(server, 0);
  const int32_t port = ServerPort(server);
  // One at a time, each taken by a step: a connect on loopback completes while the backlog has room.
  std::vector<std::unique_ptr<LoopbackPeer>> peers;
  int connected = 0;
  for (int p = 0; p < kPeers; ++p) {
    peers.push_back(std::make_unique<LoopbackPeer>());
    if (peers.back()->Connect(port, false)) ++connected;
    Network_Process();
  }
  constexpr int kAdmitted = kNetSlots - 1 - kNetSlotsKeptForGame;
  auto refused = [&] {
    size_t n = 0;
    for (size_t at = 0;
         (at = console.text.find("(the game's socket table has no entry to spare)", at)) != std::string::npos; ++at)
      ++n;
    return n;
  };
  ASSERT_TRUE(Pump([&] { return OfType(kNetEventConnect).size() + refused() == kPeers; }));
  EXPECT_EQ(connected, kPeers);
  EXPECT_EQ(OfType(kNetEventConnect).size(), static_cast<size_t>(kAdmitted));
  EXPECT_EQ(refused(), static_cast<size_t>(kPeers - kAdmitted));
  for (int i = 0; i < kNetSlotsKeptForGame; ++i) EXPECT_GE(Network_CreateSocket(0), 0) << i;
  EXPECT_EQ(Network_CreateSocket(0), -1);
}

}  // namespace
