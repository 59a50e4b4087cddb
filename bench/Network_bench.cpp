// The per-step network and asynchronous work, framed packets against a plain socket loop, steps and
// sends under hostile peers, and an external call against a direct one.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "runner/Code/Code_Value.h"
#include "runner/Extension/Extension_DLL.h"
#include "runner/Extension/Extension_State.h"
#include "runner/File/File_Folders.h"
#include "runner/File/File_Testing.h"
#include "runner/Network/Network_Manager.h"
#include "runner/Network/Network_State.h"
#include "runner/Run/Run_Async.h"
#include "runner/Run/Run_Http.h"
#include "runner/Run/Run_ImageRequest.h"
#include "runner/Sprite/Sprite_Main.h"
#include "runner/Sprite/Sprite_State.h"
#include "tests/support/PeerProcess.h"

namespace {

int g_data = 0;
int64_t g_bytes = 0;
void CountData(const SNetworkEvent& e) {
  g_data += e.type == kNetEventData ? 1 : 0;
  g_bytes += e.type == kNetEventData ? static_cast<int64_t>(e.size) : 0;
}

// The network area from a clean state with its events counted, and clean again after.
struct CountedNetwork {
  CountedNetwork() {
    Network_ResetState();
    Network_SetHooks({CountData});
  }
  ~CountedNetwork() { Network_ResetState(); }
  CountedNetwork(const CountedNetwork&) = delete;
  CountedNetwork& operator=(const CountedNetwork&) = delete;
};

// A loopback listener of our own whose connections are accepted and never read.
struct DeafListener {
  DeafListener() {
    listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listener, 4);
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
    port = ntohs(address.sin_port);
  }
  ~DeafListener() { close(listener); }
  int listener = -1;
  int port = 0;
};

int32_t ServerPort(int32_t id) { return Network_State().slots[id].server->Port(); }

// The whole table in use and idle: a raw server, 31 clients of ours connected to it and the 31
// connections it accepted, and a UDP socket.
void BM_Network_ProcessIdleTable(benchmark::State& state) {
  const CountedNetwork counted;
  const int32_t server = Network_CreateServer(0, 0, kNetMaxClients, true);
  for (int i = 0; i < 31; ++i) {
    Network_Connect(Network_CreateSocket(0), "127.0.0.1", ServerPort(server), true);
    Network_Process();
  }
  for (int i = 0; i < 50; ++i) Network_Process();
  Network_CreateSocket(1);
  int32_t used = 0;
  for (const SNetSlot& slot : Network_State().slots) used += slot.inUse ? 1 : 0;
  for (auto _ : state) Network_Process();
  state.counters["entries"] = used;
}
BENCHMARK(BM_Network_ProcessIdleTable)->Unit(benchmark::kMicrosecond);

// One 1 KiB framed packet from a client to a server's connection, delivered as a data event.
void BM_Network_FramedPacketRoundTrip(benchmark::State& state) {
  const CountedNetwork counted;
  const int32_t server = Network_CreateServer(0, 0, 4, true);
  const int32_t client = Network_CreateSocket(0);
  Network_Connect(client, "127.0.0.1", ServerPort(server), true);
  for (int i = 0; i < 50; ++i) Network_Process();
  const std::vector<uint8_t> payload(1024, 7);
  for (auto _ : state) {
    const int before = g_data;
    Network_SendPacket(client, payload.data(), static_cast<int32_t>(payload.size()));
    while (g_data == before) Network_Process();
  }
  state.SetBytesProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_Network_FramedPacketRoundTrip)->Unit(benchmark::kMicrosecond);

// The same bytes over a plain loopback TCP connection: send, then read until they are all in.
void BM_Network_PlainSendReceive(benchmark::State& state) {
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
  listen(listener, 1);
  getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
  const int out = socket(AF_INET, SOCK_STREAM, 0);
  connect(out, reinterpret_cast<sockaddr*>(&address), sizeof address);
  const int in = accept(listener, nullptr, nullptr);
  std::vector<uint8_t> payload(1036, 7);
  std::vector<uint8_t> into(1036);
  for (auto _ : state) {
    send(out, payload.data(), payload.size(), 0);
    size_t got = 0;
    while (got < into.size()) got += static_cast<size_t>(recv(in, into.data() + got, into.size() - got, 0));
  }
  state.SetBytesProcessed(state.iterations() * 1024);
  close(in);
  close(out);
  close(listener);
}
BENCHMARK(BM_Network_PlainSendReceive)->Unit(benchmark::kMicrosecond);

// One step while a peer sends a stream as fast as it can: the step takes at most its 4 MiB share.
void BM_Network_StepUnderStreamFlood(benchmark::State& state) {
  const CountedNetwork counted;
  test::PeerProcess peer({test::kPeerDir + "net_peer.py", "flood-tcp", "1000000"});
  const int32_t socket = Network_CreateSocket(0);
  Network_Connect(socket, "127.0.0.1", peer.Port(), true);
  const int64_t before = g_bytes;
  for (auto _ : state) Network_Process();
  state.SetBytesProcessed(g_bytes - before);
}
BENCHMARK(BM_Network_StepUnderStreamFlood)->Unit(benchmark::kMillisecond);

// One step while a peer floods a UDP server with one-byte datagrams: at most 128 a step.
void BM_Network_StepUnderDatagramFlood(benchmark::State& state) {
  const CountedNetwork counted;
  const int32_t server = Network_CreateServer(1, 0, 4, false);
  test::PeerProcess peer(
      {test::kPeerDir + "net_peer.py", "flood-udp", std::to_string(ServerPort(server)), "100000000"});
  const int before = g_data;
  for (auto _ : state) Network_Process();
  state.counters["datagrams_per_step"] =
      benchmark::Counter(static_cast<double>(g_data - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_Network_StepUnderDatagramFlood)->Unit(benchmark::kMicrosecond);

// A 256 MiB raw send to a peer that never reads: it fails at once and the connection closes.
void BM_Network_LargeSendToADeafPeer(benchmark::State& state) {
  Network_ResetState();
  DeafListener deaf;
  const std::vector<uint8_t> block(size_t{256} << 20, 7);
  int32_t result = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const int32_t socket = Network_CreateSocket(0);
    Network_Connect(socket, "127.0.0.1", deaf.port, true);
    const int accepted = accept(deaf.listener, nullptr, nullptr);
    state.ResumeTiming();
    result = Network_SendRaw(socket, block.data(), static_cast<int32_t>(block.size()));
    state.PauseTiming();
    Network_Destroy(socket);
    close(accepted);
    state.ResumeTiming();
  }
  if (result != -1) state.SkipWithError("the send was not refused");
  Network_ResetState();
}
BENCHMARK(BM_Network_LargeSendToADeafPeer)->Unit(benchmark::kMillisecond);

// 120 sends of a 64 KiB packet to a peer that stopped reading: none waits.
void BM_Network_SendsToADeafPeer(benchmark::State& state) {
  Network_ResetState();
  DeafListener deaf;
  const std::vector<uint8_t> payload(65536, 7);
  for (auto _ : state) {
    state.PauseTiming();
    const int32_t socket = Network_CreateSocket(0);
    Network_Connect(socket, "127.0.0.1", deaf.port, true);
    const int accepted = accept(deaf.listener, nullptr, nullptr);
    state.ResumeTiming();
    for (int i = 0; i < 120; ++i) Network_SendPacket(socket, payload.data(), static_cast<int32_t>(payload.size()));
    state.PauseTiming();
    Network_Destroy(socket);
    close(accepted);
    state.ResumeTiming();
  }
  Network_ResetState();
}
BENCHMARK(BM_Network_SendsToADeafPeer)->Unit(benchmark::kMillisecond);

// One step's asynchronous pass with eight transfers waiting on a server that never answers.
void BM_Async_PollWithEightTransfers(benchmark::State& state) {
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
  listen(listener, 16);
  getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
  const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";
  for (int i = 0; i < 8; ++i) RunHttp_Get(url.c_str());
  for (auto _ : state) Async_ProcessAll();
  RunAsync_FreeAll();
  close(listener);
}
BENCHMARK(BM_Async_PollWithEightTransfers)->Unit(benchmark::kMicrosecond);

// Eight 1 MiB downloads from the loopback server at once, waited for step by step (a step each
// millisecond: every step makes a progress map for each transfer receiving).
void BM_Http_EightParallelDownloads(benchmark::State& state) {
  test::PeerProcess server({test::kPeerDir + "http_replies.py"});
  const std::string url = "http://127.0.0.1:" + server.First() + "/mib";
  for (auto _ : state) {
    for (int i = 0; i < 8; ++i) RunHttp_Get(url.c_str());
    while (RunAsync_PendingHead() != nullptr) {
      Async_ProcessAll();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  state.SetBytesProcessed(state.iterations() * 8 * (1 << 20));
}
BENCHMARK(BM_Http_EightParallelDownloads)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same eight with the curl program's own parallel transfers (its start-up included).
void BM_Http_CurlParallelReference(benchmark::State& state) {
  test::PeerProcess server({test::kPeerDir + "http_replies.py"});
  std::string command = "curl --parallel --parallel-max 8 -s --no-progress-meter";
  for (int i = 0; i < 8; ++i) command += " -o /dev/null http://127.0.0.1:" + server.First() + "/mib";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("curl failed");
  }
  state.SetBytesProcessed(state.iterations() * 8 * (1 << 20));
}
BENCHMARK(BM_Http_CurlParallelReference)->Unit(benchmark::kMillisecond)->UseRealTime();

// Eight replies that never end, at once: each transfer stops at the general cap and fails. (Peak
// memory: run it alone under /usr/bin/time -v.)
void BM_Http_EightEndlessReplies(benchmark::State& state) {
  test::PeerProcess server({test::kPeerDir + "http_replies.py"});
  const std::string url = "http://127.0.0.1:" + server.First() + "/endless";
  for (auto _ : state) {
    for (int i = 0; i < 8; ++i) RunHttp_Get(url.c_str());
    while (RunAsync_PendingHead() != nullptr) {
      Async_ProcessAll();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  Network_ResetState();
}
BENCHMARK(BM_Http_EightEndlessReplies)->Unit(benchmark::kMillisecond)->UseRealTime();

// The step that fills a sprite from a downloaded picture at the size bound (8192 x 8192, about
// 270 KB of PNG): the picture was decoded on the download's worker, so the step only makes the sprite.
void BM_ImageRequest_StepThatFillsALargeSprite(benchmark::State& state) {
  test::PeerProcess server({test::kPeerDir + "http_replies.py"});
  const std::string url = "http://127.0.0.1:" + server.First() + "/large.png";
  for (auto _ : state) {
    state.PauseTiming();
    const int32_t index = Run_ImageRequestAddSprite(url.c_str(), {});
    const auto* request = static_cast<HTTP_REQ_CONTEXT_FULL*>(RunAsync_PendingHead());
    while (!request->transfer->done.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    state.ResumeTiming();
    Async_ProcessAll();
    state.PauseTiming();
    if (Sprite_Get(index) == nullptr || Sprite_Get(index)->width != 8192) state.SkipWithError("no sprite");
    Sprite_Delete(index);
    state.ResumeTiming();
  }
  Sprite_ResetState();
  Network_ResetState();
}
BENCHMARK(BM_ImageRequest_StepThatFillsALargeSprite)->Unit(benchmark::kMillisecond)->Iterations(3);

// cos from the system's maths library through a definition, against calling it directly.
void BM_External_CallCos(benchmark::State& state) {
  File_ResetFolders();
  File_SetBundle("/lib/x86_64-linux-gnu");
  bool kinds[kDllMaxArgs] = {};
  const int32_t id = DLL_Define("libm.so.6", "cos", 0, 1, kinds, false);
  SValue arg{};
  CodeValue_SetReal(&arg, 0.5);
  SValue result{};
  for (auto _ : state) {
    DLL_Call(id, 1, &arg, &result);
    benchmark::DoNotOptimize(result.val);
  }
  if (id < 0) state.SkipWithError("libm.so.6 was not found");
  Extension_ResetState();
  File_ResetFolders();
}
BENCHMARK(BM_External_CallCos);

void BM_External_DirectCos(benchmark::State& state) {
  double x = 0.5;
  for (auto _ : state) {
    benchmark::DoNotOptimize(x);
    benchmark::DoNotOptimize(std::cos(x));
  }
}
BENCHMARK(BM_External_DirectCos);

}  // namespace
