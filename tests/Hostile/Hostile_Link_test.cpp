// The debugger link against a hostile local user: each case runs one client of
// Hostile_Link_client.py (built on the independent wire client of tests/Debug) against a small game
// running frames here, then looks at what the game kept. Also: the instance box for any position, and
// what a termination signal does to a process busy in a loop that never looks.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/Termination.h"
#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_State.h"
#include "runner/Code/Code_VariableRegistry.h"
#include "runner/Core/Core_Console.h"
#include "runner/Core/Core_State.h"
#include "runner/Core/Core_Timing.h"
#include "runner/Debug/Debug_Link.h"
#include "runner/Debug/Debug_Testing.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/Function/Function_VarRegister.h"
#include "runner/Instance/Instance.h"
#include "runner/Instance/Instance_Testing.h"
#include "runner/Network/Network_Thread.h"
#include "runner/Script/Script_Main.h"
#include "runner/VM/VM_Interpreter.h"
#include "runner/Variable/Variable_Main.h"
#include "tests/support/FakeWorld.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WaitSupport.h"

extern char** environ;

namespace {

constexpr int kNoPython = 127;

// Sprite 0: 16 by 16, its origin in the middle.
bool SpriteZero(int32_t sprite, SInstanceSpriteInfo* info) {
  if (sprite != 0) return false;
  info->frames = 1;
  info->width = info->height = 16;
  info->bboxLeft = info->bboxTop = 0;
  info->bboxRight = info->bboxBottom = 15;
  info->originX = info->originY = 8;
  return true;
}

class HostileLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int32_t index = -1;
    if (!Function_Find("vertex_position", &index)) InitCVLFunctions();
    if (Variable_FindBuiltIn("bbox_right") < 0) Variable_RegisterAll();
    VM_Init();
    Variable_PrepareGlobals();
    m_script = Script_AddText("scr_frame", "frames_run = frames_run + 1;\n");
    ASSERT_GE(m_script, 0);
    m_world.AddObject(0, "obj_frame");
    m_self = m_world.AddInstance(0);
    if (m_self->slots == nullptr && m_self->variables == nullptr) {
      m_self->variables = new CVariableList();
      m_ownsVariables = true;
    }
    Core_State().launch.debuggerPort = 0;
    m_previousSprites = Instance_SetSpriteInfoProvider(SpriteZero);
  }
  void TearDown() override {
    Debug_ShutdownRemoteInterface();
    Instance_SetSpriteInfoProvider(m_previousSprites);
    if (m_ownsVariables) {
      delete m_self->variables;
      m_self->variables = nullptr;
    }
    Core_State().launch.debuggerPort = -1;
    Core_State().launch.networkDebug = false;
    Core_State().framePacing = true;
    Core_State().newRoom = ROOM_CODE_NONE;
    Code_State().errorAborting = false;
    CoreConsole_SetOutputLog(nullptr);
    CoreConsole_SetDebugLog(nullptr);
    Script_FreeAll();
    Code_FreeArguments();
    VM_FreeEnvList();
    Code_State().codeErrorFlag = false;
  }

  // Runs one client case, giving the game frames until the client exits; its exit status.
  int RunClient(const std::string& which) {
    const std::string client = test::SourcePath("Hostile/Hostile_Link_client.py");
    std::vector<std::string> args = {"python3", client, std::to_string(Debug_ServerPort()), Debug_Token(), which};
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
      if (!Debug_IsPaused()) {
        SValue result = CodeValue_Undefined();
        Script_Perform(m_script, m_self, m_self, 0, &result, nullptr);
        Value_Free(&result);
      }
      Debug_Update();
      Thread_Sleep(2);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -3;
  }

  test::ScopedTestHost m_host;
  test::FakeWorld m_world;
  CInstance* m_self = nullptr;
  int32_t m_script = -1;
  bool m_ownsVariables = false;
  InstanceSpriteInfoFn m_previousSprites = nullptr;
};

// One row per hostile client: after it, the game must still be running, no error shown, no end asked.
TEST_F(HostileLinkTest, ClientsThatMisbehaveLeaveTheGameRunning) {
  const char* const kCases[] = {"loop-watch", "fatal-watch", "silent-login", "no-reader", "far-instance"};
  for (const char* which : kCases) {
    SCOPED_TRACE(which);
    ASSERT_TRUE(Debug_InitRemoteInterface());
    const int status = RunClient(which);
    if (status == kNoPython) GTEST_SKIP() << "python3 is not available";
    EXPECT_EQ(status, 0) << "the client's output says which check failed";
    EXPECT_TRUE(m_host.errorBoxes.empty()) << m_host.errorBoxes.front();
    EXPECT_FALSE(Code_State().errorAborting);
    EXPECT_NE(Core_State().newRoom, ROOM_CODE_ABORT);
    EXPECT_EQ(Code_State().codeStepBudget, -1) << "a watch's budget must not outlive it";
    Debug_ShutdownRemoteInterface();
  }
}

// The token reaches the person at the terminal and no log file; dumps of the login bytes are
// withheld; the logs are the user's alone.
TEST_F(HostileLinkTest, TokenStaysOutOfTheLogs) {
  test::TempDir dir;
  const std::string output = dir.File("output.log"), debug = dir.File("debug.log");
  const mode_t mask = umask(022);
  CoreConsole_SetOutputLog(output.c_str());
  CoreConsole_SetDebugLog(debug.c_str());
  Core_State().launch.networkDebug = true;
  test::ScopedConsoleCapture terminal;
  ASSERT_TRUE(Debug_InitRemoteInterface());
  const std::string token = Debug_Token();
  const int status = RunClient("login-only");
  umask(mask);
  if (status == kNoPython) GTEST_SKIP() << "python3 is not available";
  EXPECT_EQ(status, 0);
  EXPECT_NE(terminal.text.find(token), std::string::npos) << "the token is shown on the terminal";
  // The dump would show the token's characters spaced out, one per byte.
  std::string spaced;
  for (char c : token.substr(0, 8)) spaced += std::string(" ") + c;
  for (const std::string& log : {output, debug}) {
    SCOPED_TRACE(log);
    const std::string text = test::ReadFile(log);
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(text.find(token), std::string::npos);
    EXPECT_EQ(text.find(spaced), std::string::npos);
    struct stat st {};
    ASSERT_EQ(stat(log.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
  }
  EXPECT_NE(test::ReadFile(debug).find("before the login, not shown"), std::string::npos);
  EXPECT_NE(test::ReadFile(debug).find("RCV : 0000"), std::string::npos) << "requests are still dumped";
}

// An instance anywhere, turned or mirrored, gets a box without signed overflow (the checking build
// stops on any); far positions give the indefinite value's edges.
TEST(HostileInstanceBox, AnyPositionScaleAndAngle) {
  test::FakeWorld world;
  world.AddObject(0, "obj_box");
  const InstanceSpriteInfoFn previous = Instance_SetSpriteInfoProvider(SpriteZero);
  struct Case {
    double x, y;
    float angle, xscale;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case kCases[] = {{1e300, 0, 45, 1}, {1e300, 0, 0, -1}, {-1e300, -1e300, 45, -1}, {3e9, 3e9, 0, 1},
                         {-3e9, 5, 90, -1}, {inf, inf, 30, 1}, {2147483647.0, 0, 0, -1}, {100, 50, 45, -1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " angle " << c.angle << " xscale " << c.xscale);
    CInstance* in = world.AddInstance(0);
    in->sprite_index = 0;
    in->x = static_cast<float>(c.x);
    in->y = static_cast<float>(c.y);
    in->image_angle = c.angle;
    in->image_xscale = c.xscale;
    in->ComputeBoundingBox();
    if (std::fabs(c.x) < 1e6) {
      EXPECT_LE(in->bbox_left, in->bbox_right);
      EXPECT_LE(in->bbox_top, in->bbox_bottom);
      EXPECT_LE(in->bbox_left, static_cast<int32_t>(c.x));
      EXPECT_GE(in->bbox_right, static_cast<int32_t>(c.x) - 1);
    }
  }
  Instance_SetSpriteInfoProvider(previous);
}

// A process that has installed the handlers and spins without ever looking still ends on SIGTERM,
// once the grace period is over; one that looks ends as it chooses.
TEST(HostileTermination, SigtermEndsABusyLoop) {
  struct Case {
    const char* name;
    bool looks;
    int expected;
  };
  for (const Case& c : {Case{"busy", false, 128 + SIGTERM}, Case{"looking", true, 7}}) {
    SCOPED_TRACE(c.name);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      platform::Termination_Install(1);
      // The handlers are in place: the signal may come.
      if (write(ready[1], "r", 1) != 1) _exit(126);
      volatile uint64_t spins = 0;
      for (;;) {
        spins = spins + 1;
        if (c.looks && platform::Termination_Requested()) _exit(7);
      }
    }
    close(ready[1]);
    char mark = 0;
    pollfd installed{ready[0], POLLIN, 0};
    const bool up = poll(&installed, 1, test::kHangMillis) == 1 && read(ready[0], &mark, 1) == 1;
    close(ready[0]);
    if (up) kill(child, SIGTERM);
    int status = 0;
    pid_t done = 0;
    if (up) test::WaitFor([&] { return (done = waitpid(child, &status, WNOHANG)) != 0; });
    if (done == 0) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      FAIL() << (up ? "SIGTERM did not end the process" : "the process never installed its handlers");
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.expected);
  }
}

}  // namespace
