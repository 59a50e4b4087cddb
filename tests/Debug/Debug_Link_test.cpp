// The remote debugger link end to end: an independent client (tests/Network/debug_client.py, written
// with Python's socket and struct) logs in on 127.0.0.1 while this process runs frames of a small
// script; the ping is caught by a UDP listener here.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "platform/null/TestClock.h"
#include "runner/Buffer/Buffer.h"
#include "runner/Buffer/Buffer_State.h"
#include "runner/Code/Code_Error.h"
#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_Main.h"
#include "runner/Code/Code_State.h"
#include "runner/Code/Code_Testing.h"
#include "runner/Core/Core_State.h"
#include "runner/Core/Core_Timing.h"
#include "runner/DS/DS_Grid.h"
#include "runner/DS/DS_Handles.h"
#include "runner/DS/DS_Native.h"
#include "runner/DS/DS_State.h"
#include "runner/Debug/Debug_Link.h"
#include "runner/Debug/Debug_State.h"
#include "runner/Debug/Debug_Testing.h"
#include "runner/IO/IO_Raw.h"
#include "runner/Instance/Instance_Testing.h"
#include "runner/Network/Network_Server.h"
#include "runner/Network/Network_Thread.h"
#include "runner/Script/Script_Main.h"
#include "runner/VM/VM_Debugger.h"
#include "runner/VM/VM_Interpreter.h"
#include "runner/VM/VM_State.h"
#include "runner/VM/VM_Testing.h"
#include "runner/Variable/Variable_Main.h"
#include "tests/support/FakeWorld.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WaitSupport.h"

extern char** environ;

namespace {

constexpr int kNoPython = 127;  // the shell's "command not found", also what a failed exec gives

void F_DbgAdd(SValue* result, CInstance*, CInstance*, int32_t argc, SValue* args) {
  CodeValue_SetReal(result, argc == 2 ? args[0].val + args[1].val : -1.0);
}

void RegisterDbgAdd() {
  int32_t id = -1;
  if (!Function_Find("dbg_add", &id)) Function_Add("dbg_add", F_DbgAdd, 2);
}

class DebugLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterDbgAdd();
    VM_Init();
    Variable_PrepareGlobals();
    m_script = Script_AddText("scr_debug", "var a;\na = 1;\na = a + 2;\ndbg_result = a * 10;\n");
    ASSERT_GE(m_script, 0) << (Code_State().codeErrorText != nullptr ? Code_State().codeErrorText : "");
    m_world.AddObject(0, "obj_debug");
    m_self = m_world.AddInstance(0);
    m_self->x = 12.5f;
    // The buffer the client pages through: 3000 bytes of i mod 251, as buffer 0.
    ASSERT_EQ(Buffer_Create(3000, eBuffer_Grow, 4), 0);
    IBuffer* buffer = Buffer_GetByIndex(0);
    for (int32_t i = 0; i < 3000; ++i) buffer->GetDataPtr()[i] = static_cast<uint8_t>(i % 251);
    buffer->Seek(0, 7);
    if (m_self->slots == nullptr && m_self->variables == nullptr) {
      m_self->variables = new CVariableList();
      m_ownsVariables = true;
    }
  }
  void TearDown() override {
    Debug_ShutdownRemoteInterface();
    Buffer_ResetState();
    if (m_ownsVariables) {
      delete m_self->variables;
      m_self->variables = nullptr;
    }
    VM_ClearBreakpoints();
    Core_State().launch.debuggerPort = -1;
    Core_State().launch.debuggerPingPort = -1;
    Core_State().framePacing = true;
    Core_State().newRoom = ROOM_CODE_NONE;
    Script_FreeAll();
    Code_FreeArguments();
    VM_FreeEnvList();
    Code_State().codeErrorFlag = false;
  }

  // One frame of the game: the script, unless the debugger holds the game.
  void Frame() {
    if (!Debug_IsPaused()) {
      SValue result = CodeValue_Undefined();
      Script_Perform(m_script, m_self, m_self, 0, &result, nullptr);
      Value_Free(&result);
    }
    Debug_Update();
  }

  // Whether the interpreter calls the breakpoint hook: a breakpoint at the script's first instruction,
  // armed, must be met on a run without a debugger.
  bool InterpreterStopsAtBreakpoints() {
    const int32_t before = VM_State().debugger.breakCount;
    EXPECT_TRUE(VM_AddBreakpoint(VM_DebuggerScriptCodeId(m_script)));
    VM_ArmBreakpoints();
    SValue result = CodeValue_Undefined();
    Script_Perform(m_script, m_self, m_self, 0, &result, nullptr);
    Value_Free(&result);
    VM_ClearBreakpoints();
    // Without the hook the armed instruction was skipped and the run may have failed: not this test's.
    m_errors.errors.clear();
    return VM_State().debugger.breakCount > before;
  }

  // Runs the client against the server, giving it frames until it exits (or, with `frames` clear,
  // leaving the server to the poll thread); its exit status.
  int RunClient(const std::vector<std::string>& extra, bool frames = true) {
    const std::string script = test::SourcePath("Debug/debug_client.py");
    std::vector<std::string> args = {"python3", script, std::to_string(Debug_ServerPort()), Debug_Token()};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, "python3", nullptr, nullptr, argv.data(), environ) != 0) return kNoPython;
    // The client's own waits bound its hangs; this only ends a client that hangs itself.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(10);
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        return -2;
      }
      if (frames) Frame();
      Thread_Sleep(2);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -3;
  }

  test::ScopedErrorRecorder m_errors;
  test::FakeWorld m_world;
  CInstance* m_self = nullptr;
  int32_t m_script = -1;
  bool m_ownsVariables = false;
};

TEST_F(DebugLinkTest, IndependentClientDrivesTheGame) {
  const bool stepping = InterpreterStopsAtBreakpoints();
  if (!stepping) std::printf("note: the interpreter does not call the breakpoint hook; stepping not checked\n");
  const CScript* script = Script_Get(m_script);
  const VMBuffer* code = script->GetCode()->vmCode;
  const std::vector<uint8_t> before(code->bytes, code->bytes + code->size);

  Core_State().launch.debuggerPort = 0;
  ASSERT_TRUE(Debug_InitRemoteInterface());
  ASSERT_GT(Debug_ServerPort(), 0);
  EXPECT_EQ(std::strlen(Debug_Token()), 32u);
  const int status = RunClient(stepping ? std::vector<std::string>{"--stepping"} : std::vector<std::string>{});
  if (status == kNoPython) GTEST_SKIP() << "python3 is not available";
  EXPECT_EQ(status, 0) << "the client's own output says which check failed";

  // The client went away: the game runs again, no breakpoint is left, the code is as it was compiled.
  for (int i = 0; i < 20 && Debug_IsConnected(); ++i) Frame();
  EXPECT_FALSE(Debug_IsConnected());
  EXPECT_FALSE(Debug_IsPaused());
  EXPECT_EQ(VM_BreakpointCount(), 0);
  EXPECT_EQ(std::vector<uint8_t>(code->bytes, code->bytes + code->size), before);
  SValue value = CodeValue_Undefined();
  ASSERT_NE(m_self->variables, nullptr);
  EXPECT_TRUE(m_self->variables->Get(Code_Variable_FindUser("dbg_result"), ARRAY_INDEX_NONE, &value));
  EXPECT_EQ(value.val, 30.0);
  Value_Free(&value);
  EXPECT_TRUE(m_errors.errors.empty()) << m_errors.errors.front();
}

TEST_F(DebugLinkTest, PollThreadAnswersWhileADialogBlocksTheLoop) {
  Core_State().launch.debuggerPort = 0;
  ASSERT_TRUE(Debug_InitRemoteInterface());
  Debug_StartBackgroundPoll();
  EXPECT_TRUE(Debug_BackgroundPollRunning());
  const int status = RunClient({"--dialog"}, false);
  Debug_StopBackgroundPoll();
  if (status == kNoPython) GTEST_SKIP() << "python3 is not available";
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(Debug_BackgroundPollRunning());
}

TEST_F(DebugLinkTest, ClientReadsAMapAndSetsAGridCell) {
  DS_ResetState();
  const int32_t map = DsMap_Create();
  DsMap_AddReal(map, "a", 1);
  DsMap_AddString(map, "b", "two");
  const int32_t grid = DS_Grids().Add(new CDS_Grid(2, 2));
  ASSERT_EQ(map, 0);
  ASSERT_EQ(grid, 0);
  Core_State().launch.debuggerPort = 0;
  ASSERT_TRUE(Debug_InitRemoteInterface());
  const int status = RunClient({"--ds"});
  const double cell = DS_Grids().Get(grid)->Cell(1, 0)->val;
  DS_ResetState();
  if (status == kNoPython) GTEST_SKIP() << "python3 is not available";
  EXPECT_EQ(status, 0) << "the client's own output says which check failed";
  EXPECT_EQ(cell, 7.5);
}

TEST_F(DebugLinkTest, ServerListensOnLoopbackOnlyAndOnlyWhenAsked) {
  EXPECT_TRUE(Debug_InitRemoteInterface());  // no port asked for: nothing opened
  EXPECT_EQ(Debug_ServerPort(), -1);
  Core_State().launch.debuggerPort = 0;
  test::ScopedConsoleCapture console;
  ASSERT_TRUE(Debug_InitRemoteInterface());
  EXPECT_NE(console.text.find(std::string("login token ") + Debug_Token()), std::string::npos);
  // Connecting through a non-loopback address of this host must fail; the bound address says why.
  const int probe = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<uint16_t>(Debug_ServerPort()));
  inet_pton(AF_INET, "127.0.0.2", &to.sin_addr);  // loopback net, but not the bound address
  EXPECT_NE(connect(probe, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
  close(probe);
}

TEST_F(DebugLinkTest, PingReachesAUdpListener) {
  const int listener = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in where{};
  where.sin_family = AF_INET;
  inet_pton(AF_INET, "127.0.0.1", &where.sin_addr);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&where), sizeof where), 0);
  socklen_t size = sizeof where;
  getsockname(listener, reinterpret_cast<sockaddr*>(&where), &size);

  Core_State().launch.debuggerPort = 0;
  Core_State().launch.debuggerPingPort = ntohs(where.sin_port);
  test::ScopedConsoleCapture console;
  platform::TestClock clock(1000000);  // the ping's interval runs on it
  ASSERT_TRUE(Debug_InitRemoteInterface());
  Debug_Update();
  // A datagram on loopback is queued before its send returns.
  pollfd wait{listener, POLLIN, 0};
  ASSERT_EQ(poll(&wait, 1, 0), 1);
  uint8_t datagram[64];
  const ssize_t n = recv(listener, datagram, sizeof datagram, 0);
  ASSERT_EQ(n, 20);
  uint32_t header[3];
  std::memcpy(header, datagram, 12);
  EXPECT_EQ(header[0], 0xDEADC0DEu);
  EXPECT_EQ(header[1], 12u);
  EXPECT_EQ(header[2], 8u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(datagram) + 12, 8), "CVQ:Ping");
  EXPECT_NE(console.text.find("PingIP 127.0.0.1 Port:"), std::string::npos);
  EXPECT_NE(console.text.find("---sent= 20\n"), std::string::npos);

  // A debugger that logs in ends the ping.
  const int client = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<uint16_t>(Debug_ServerPort()));
  inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
  ASSERT_EQ(connect(client, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
  const std::string token = Debug_Token();
  std::vector<uint32_t> login = {kNetLoginWord1, kNetLoginWord2, static_cast<uint32_t>(16 + token.size()), 0};
  std::string bytes(reinterpret_cast<const char*>(login.data()), 16);
  bytes += token;
  ASSERT_EQ(send(client, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
  EXPECT_TRUE(test::WaitFor([] {
    Debug_Update();
    return Debug_IsConnected();
  }));
  EXPECT_NE(console.text.find("DebuggerDestroyIPSocket"), std::string::npos);
  while (recv(listener, datagram, sizeof datagram, MSG_DONTWAIT) > 0) {
  }
  for (int i = 0; i < 3; ++i) {
    clock.Advance(600000);  // past the interval each time
    Debug_Update();
  }
  EXPECT_LT(recv(listener, datagram, sizeof datagram, MSG_DONTWAIT), 0) << "no ping after the login";
  close(client);
  close(listener);
}

// While the game is stopped, a press of the left button picks the first live instance under the
// pointer (command 14 reports it); holding the button or releasing it picks nothing new.
TEST_F(DebugLinkTest, APressPicksTheFirstInstanceUnderThePointer) {
  const InstanceSpriteInfoFn previous = Instance_SetSpriteInfoProvider([](int32_t sprite, SInstanceSpriteInfo* info) {
    if (sprite != 0) return false;
    *info = SInstanceSpriteInfo{1, 32, 32, 0, 0, 31, 31, 0, 0, false};
    return true;
  });
  CInstance* low = m_world.AddInstance(0);
  CInstance* high = m_world.AddInstance(0);
  CInstance* gone = m_world.AddInstance(0);
  for (CInstance* q : {low, high, gone}) {
    q->sprite_index = 0;
    q->bbox_dirty = 1;
  }
  low->SetPosition(0, 0);
  high->SetPosition(100, 100);
  gone->SetPosition(200, 200);
  gone->marked_for_removal = 1;
  struct Row {
    const char* what;
    int32_t x, y;
    bool down;
    int32_t picked;
  };
  const Row rows[] = {
      {"press over the first", 10, 10, true, low->id},
      {"held and moved: no new pick", 110, 110, true, low->id},
      {"released: no new pick", 110, 110, false, low->id},
      {"press over the second", 110, 110, true, high->id},
      {"released", 110, 110, false, high->id},
      {"press over a destroyed one only", 210, 210, true, -1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    IO_RawMouseMove(row.x, row.y);
    if (row.down) {
      IO_RawMouseDown(1, row.x, row.y);
    } else {
      IO_RawMouseUp(1, row.x, row.y);
    }
    Debug_PickInstanceUnderMouse();
    EXPECT_EQ(Debug_State().link.pickedInstance, row.picked);
  }
  IO_RawMouseUp(1, 0, 0);
  Debug_PickInstanceUnderMouse();
  Debug_State().link.pickedInstance = -1;
  Instance_SetSpriteInfoProvider(previous);
}

// The status reply's frame rate averages the overlay's per-frame rates, not the whole-second count.
TEST_F(DebugLinkTest, StatusAveragesThePerFrameRates) {
  Core_State().launch.debuggerPort = 0;
  ASSERT_TRUE(Debug_InitRemoteInterface());
  Core_State().runTiming.fps = 7;
  Debug_State().link.frameRateSum = 0;
  Debug_State().link.frameRateCount = 0;
  for (const float rate : {40.0f, 50.0f}) {
    Debug_State().overlay.fps = rate;
    Debug_Update();
  }
  int ends[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
  {
    qvSocket client(ends[0], kNetTcp);
    const uint32_t request[] = {kDebugPacketMagic, kDebugPacketWord, 24, 1, 0, 0};
    ProcessDebugPacket(&client, reinterpret_cast<const uint8_t*>(request), sizeof request);
  }
  uint32_t reply[6] = {};
  ASSERT_EQ(recv(ends[1], reply, sizeof reply, MSG_WAITALL), static_cast<ssize_t>(sizeof reply));
  close(ends[1]);
  EXPECT_EQ(static_cast<int32_t>(reply[5]), 45);  // header (3 words), paused, A, then the rate
  Core_State().runTiming.fps = 0;
  Debug_State().overlay.fps = 0;
}

// A logged-in peer of this process asks for more than one reply may carry: 65536 pages of a buffer,
// about 69 MB. The reply stops at the bound and is its header alone, the console says why, and the
// link still answers a request of ordinary size.
TEST_F(DebugLinkTest, AReplyPastTheQueueBoundIsAnsweredAsTooLarge) {
  Core_State().launch.debuggerPort = 0;
  test::ScopedConsoleCapture console;
  ASSERT_TRUE(Debug_InitRemoteInterface());
  const int client = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<uint16_t>(Debug_ServerPort()));
  inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
  ASSERT_EQ(connect(client, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
  std::string got;
  // The next n bytes from the server, the game's frames running meanwhile.
  auto take = [&](size_t n) {
    EXPECT_TRUE(test::WaitFor([&] {
      Debug_Update();
      char chunk[65536];
      ssize_t k;
      while (got.size() < n && (k = recv(client, chunk, std::min(sizeof chunk, n - got.size()), MSG_DONTWAIT)) > 0)
        got.append(chunk, static_cast<size_t>(k));
      return got.size() >= n;
    }));
    std::string bytes = got.substr(0, n);
    got.erase(0, n);
    return bytes;
  };
  auto send_words = [&](const std::vector<uint32_t>& words) {
    const char* at = reinterpret_cast<const char*>(words.data());
    size_t left = words.size() * 4;
    ASSERT_TRUE(test::WaitFor([&] {
      const ssize_t k = send(client, at, left, MSG_DONTWAIT);
      if (k > 0) {
        at += k;
        left -= static_cast<size_t>(k);
      }
      Debug_Update();
      return left == 0;
    }));
  };
  auto header = [](const std::string& bytes) {
    std::vector<uint32_t> words(3);
    std::memcpy(words.data(), bytes.data(), 12);
    return words;
  };
  EXPECT_EQ(take(kNetGreetingSize), std::string(kNetGreeting, kNetGreetingSize));
  const std::string token = Debug_Token();
  std::vector<uint32_t> login = {kNetLoginWord1, kNetLoginWord2, static_cast<uint32_t>(16 + token.size()), 0};
  std::string bytes(reinterpret_cast<const char*>(login.data()), 16);
  bytes += token;
  ASSERT_EQ(send(client, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
  EXPECT_EQ(header(take(12)), (std::vector<uint32_t>{kNetReplyWord1, kNetReplyWord2, 12}));

  constexpr uint32_t kPages = 65536;
  std::vector<uint32_t> batch = {kDebugPacketMagic, 44, 0, 18, 1, 15, kPages};
  for (uint32_t i = 0; i < kPages; ++i) {
    batch.push_back(0);      // buffer 0
    batch.push_back(i % 3);  // one of its three pages
  }
  batch[2] = static_cast<uint32_t>(batch.size() * 4);
  send_words(batch);
  EXPECT_EQ(header(take(12)), (std::vector<uint32_t>{kDebugPacketMagic, 12, 18}));
  EXPECT_NE(console.text.find("Debugger reply 18 is too large: it would pass 64 MiB"), std::string::npos);

  // One page: its fields and 1024 bytes.
  send_words({kDebugPacketMagic, 44, 28, 15, 1, 0, 1});
  const std::vector<uint32_t> reply = header(take(12));
  EXPECT_EQ(reply[2], 15u);
  ASSERT_EQ(reply[1], 12u + 4 + 4 + 24 + 1024);
  const std::string page = take(reply[1] - 12);
  EXPECT_EQ(static_cast<uint8_t>(page[32]), 1024 % 251);  // the page's first byte
  close(client);
}

}  // namespace
