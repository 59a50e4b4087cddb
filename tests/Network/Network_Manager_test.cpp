#include "runner/Network/Network_Manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "runner/Code/Code_State.h"
#include "runner/Memory/MemoryManager.h"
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

class NetworkTest : public testing::Test {
 protected:
  NetworkTest() {
    seen.clear();
    during = nullptr;
    Network_ResetState();
    Network_SetEventHook(Record);
  }
  ~NetworkTest() override {
    during = nullptr;
    Network_ResetState();
    Network_SetEventHook(nullptr);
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

TEST_F(NetworkTest, ClientHandshakeKeepsBytesThatCameWithTheReply) {
  test::PeerProcess peer({test::kPeerDir + "net_peer.py", "server"});
  const int32_t client = Network_CreateSocket(0);
  ASSERT_EQ(Network_Connect(client, "127.0.0.1", peer.Port(), false), 0);
  ASSERT_TRUE(Pump([] { return !OfType(kNetEventData).empty(); }));
  EXPECT_EQ(OfType(kNetEventData)[0].data, "welcome");
  EXPECT_EQ(OfType(kNetEventData)[0].id, client);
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
  test::PeerProcess closed({"-c", "import socket; s=socket.socket(); s.bind(('127.0.0.1',0)); "
                                  "print(s.getsockname()[1], flush=True)"});
  EXPECT_EQ(Network_SetConfig(1, 1), 0);
  EXPECT_EQ(Network_SetConfig(0, 1000), 0);
  const int32_t socket = Network_CreateSocket(0);
  EXPECT_EQ(Network_Connect(socket, "127.0.0.1", closed.Port(), true), 0);
  ASSERT_TRUE(Pump([] { return !OfType(kNetEventConnectResult).empty(); }));
  EXPECT_EQ(OfType(kNetEventConnectResult)[0].socket, socket);
  EXPECT_EQ(OfType(kNetEventConnectResult)[0].succeeded, 0);
  EXPECT_EQ(Network_SetConfig(7, 1), -1);
}

}  // namespace
