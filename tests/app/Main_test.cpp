// The main program's own start-up on SDL's offscreen driver: the window makes the GL device, the
// frame loop draws the room through it, and the back buffer shows the room after a few frames.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/GraphicsShell.h"
#include "platform/MemoryRoom.h"
#include "platform/Window.h"
#include "platform/sdl/SdlWindow.h"
#include "runner/Code/Code_CompiledGameLink.h"
#include "runner/Code/Code_Function.h"
#include "runner/Core/Core_Options.h"
#include "runner/Core/Core_State.h"
#include "runner/Core/Core_Testing.h"
#include "runner/Display/Display_Window.h"
#include "runner/GameData/GameData.h"
#include "runner/Load/Load.h"
#include "runner/Runner/Runner.h"
#include "tests/support/GameFixture.h"

namespace {

using namespace gamedata;

std::vector<std::string> g_codeNames;
std::vector<CompiledCodeEntry> g_codeTable;
int g_steps = 0;
std::vector<uint32_t> g_seen;  // the back buffer as the fourth step found it
int32_t g_windowWidth = 0, g_windowHeight = 0;

void CountAndLook(CInstance*, CInstance*) {
  if (++g_steps < 4) return;
  gfx::IDevice* device = Graphics_GetDevice();
  if (device != nullptr) {
    std::vector<uint8_t> bytes(64 * 48 * 4);
    if (device->ReadPixels(device->GetBackBuffer(), gfx::Rect{0, 0, 64, 48}, bytes.data()) == gfx::kOk) {
      g_seen.assign(reinterpret_cast<const uint32_t*>(bytes.data()),
                    reinterpret_cast<const uint32_t*>(bytes.data()) + 64 * 48);
    }
  }
  Graphics_GetWindowSize(&g_windowWidth, &g_windowHeight);
  Game_RequestEnd();
}

CompiledGameLink* FillCode(CompiledGameLink* link) {
  link->codeCount = static_cast<intptr_t>(g_codeTable.size());
  link->codeTable = g_codeTable.data();
  return link;
}

TEST(MainProgram, RunsFramesHeadlessAndTheBackBufferShowsTheRoom) {
  // The shared test window holds the video subsystem, so the GL driver stays loaded after the
  // program's window goes (Mesa's allocations would otherwise be reported from an unloaded library).
  test::GlTest_Context();
  test::TempDir dir;
  test::ScopedTestHost host;
  test::ScopedConsoleCapture console;
  setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
  setenv("XDG_CACHE_HOME", dir.path().c_str(), 1);

  Writer w = test::SquaresWriter();
  HeaderDef header;
  header.projectName = "gfx";
  header.displayName = "Room Colour";
  header.windowWidth = 64;
  header.windowHeight = 48;
  w.SetHeader(header);
  w.SetCodeCount(1);
  ObjectDef counter;
  counter.name = "obj_counter";
  counter.events = {{EV_STEP, 0, 0}};
  w.AddObject(counter);
  RoomDef room;
  room.name = "room_colour";
  room.width = 64, room.height = 48;
  room.speed = 60;
  room.colour = 0x4080C0;  // 0xBBGGRR
  RoomInstanceDef red, looker;
  red.object = 0, red.x = 8, red.y = 8, red.id = 100001;
  looker.object = 1, looker.id = 100002;
  room.instances = {red, looker};
  w.AddRoom(room);
  g_codeNames.clear();
  for (const CodeTableEntry& entry : w.CodeTable()) g_codeNames.push_back(entry.name);
  g_codeTable.clear();
  for (const std::string& name : g_codeNames) g_codeTable.push_back({name.c_str(), CountAndLook});
  const std::vector<uint8_t> bytes = w.Build();
  const std::string path = dir.File("game.win");
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

  Code_GameSetProvider(FillCode);
  g_steps = 0;
  g_seen.clear();
  {
    platform::SdlWindow window;
    platform::IWindow* previous = platform::Window_Set(&window);
    app::GraphicsShell_Install(&window);
    std::vector<std::string> args = {"prog", "-game", path};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    EXPECT_EQ(Runner_Main(static_cast<int>(argv.size()), argv.data()), 0);
    app::GraphicsShell_Install(nullptr);
    platform::Window_Set(previous);
    EXPECT_FALSE(window.Exists());
    EXPECT_EQ(window.Device(), nullptr);
  }
  Code_GameSetProvider(nullptr);
  CoreOptions_ResetFlags();
  CoreOptions_SetGameFile(nullptr);
  Core_State().newRoom = ROOM_CODE_NONE;
  unsetenv("XDG_DATA_HOME");
  unsetenv("XDG_CACHE_HOME");

  EXPECT_TRUE(host.messages.empty());
  EXPECT_TRUE(host.errorBoxes.empty());
  EXPECT_EQ(Graphics_GetDevice(), nullptr);  // released at shut-down
  EXPECT_EQ(g_windowWidth, 64);
  EXPECT_EQ(g_windowHeight, 48);
  ASSERT_EQ(g_seen.size(), 64u * 48u) << console.text;
  EXPECT_EQ(g_seen[0], 0xFFC08040u);
  EXPECT_EQ(g_seen[47 * 64 + 63], 0xFFC08040u);
  EXPECT_EQ(g_seen[10 * 64 + 10], test::kRed);  // the sprite of the instance at (8, 8)
  EXPECT_EQ(g_seen[16 * 64 + 16], 0xFFC08040u);
  // Linked programs are kept in the runner's own cache, out of the save area the game's scripts write.
  EXPECT_FALSE(std::filesystem::exists(dir.File("gfx/programs")));
  EXPECT_TRUE(std::filesystem::exists(dir.File("corvalen/gfx/programs.key")));
}

// No device: the box gives the one text about drivers and resolution, whatever the driver's report; a
// device is not attempted without room for it.
TEST(GraphicsShellFailure, OneTextWhateverTheCauseAndNoAttemptWithoutRoom) {
  EXPECT_STREQ(app::kGraphicsShellFailureText,
               "Failed to create Direct3D Device. Please check that your drivers are up-to-date. Alternatively try "
               "switching your computer to a lower resolution to reduce graphics memory requirements.");
  // The room the shell asks for is there now, and is not under a limit the process has nearly used.
  EXPECT_TRUE(platform::MemoryRoom_Has(app::kDeviceMemoryRoom));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    rlimit limit{};
    getrlimit(RLIMIT_AS, &limit);
    limit.rlim_cur = 0;  // below what is mapped already: no more can be had
    _exit(setrlimit(RLIMIT_AS, &limit) == 0 && !platform::MemoryRoom_Has(app::kDeviceMemoryRoom) ? 0 : 1);
  }
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// The box that says no device could be made is titled with the window's caption, the game's name.
TEST(GraphicsShellFailure, TheBoxIsTitledWithTheWindowCaption) {
  test::ScopedTestHost host;
  Writer w;
  HeaderDef header;
  header.projectName = "cap";
  header.displayName = "Shown Name";
  w.SetHeader(header);
  const std::vector<uint8_t> bytes = w.Build();
  GameData_Adopt(bytes.data(), bytes.size());
  ASSERT_TRUE(Header_PreScan(GameData_Container(), GameData_Size()));
  platform::SdlWindow window;  // never made, so no device can be
  app::g_graphicsWindow = &window;
  EXPECT_THROW(app::GraphicsShell_CreateDevice(64, 48, 0), test::HostExit);
  app::g_graphicsWindow = nullptr;
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].rfind("Shown Name: Failed to create Direct3D Device", 0), 0u) << host.messages[0];
  Display_SetCaption("");
  Function_Finalize();
  GameData_Free();
}

}  // namespace
