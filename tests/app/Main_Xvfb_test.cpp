// The program's window destroyed by another program (`xdotool windowclose`, as a window manager that
// goes down does) on a real X server: the run ends as a close request ends it, with the game's end
// event and status 0, where Xlib's own error handler would end the process with status 1 at the first
// request on the gone window. The run is a child of this test program on a fresh Xvfb display.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/GraphicsShell.h"
#include "platform/Window.h"
#include "platform/sdl/SdlWindow.h"
#include "runner/Code/Code_CompiledGameLink.h"
#include "runner/Core/Core_Options.h"
#include "runner/Core/Core_State.h"
#include "runner/Core/Core_Testing.h"
#include "runner/GameData/GameData.h"
#include "runner/Runner/Runner.h"
#include "tests/support/GameFixture.h"
#include "tests/support/XvfbSupport.h"

namespace {

using namespace gamedata;

constexpr const char* kChildMark = "CORVALEN_XVFB_CLOSE_CHILD";

std::vector<std::string> g_names;
std::vector<CompiledCodeEntry> g_table;
int g_steps = 0;
bool g_closed = false, g_outlived = false, g_gameEnded = false;

void Step(CInstance*, CInstance*) {
  ++g_steps;
  if (g_steps == 3) {
    const std::string id = std::to_string(reinterpret_cast<uintptr_t>(platform::Window().NativeHandle()));
    const pid_t pid = test::SpawnWithEnv({"xdotool", "windowclose", id}, {});
    int status = -1;
    g_closed = pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  // Ten seconds of frames past the close: the run did not see its window go.
  if (g_steps == 600) {
    g_outlived = true;
    Game_RequestEnd();
  }
}
void GameEnd(CInstance*, CInstance*) { g_gameEnded = true; }

CompiledGameLink* FillCode(CompiledGameLink* link) {
  link->codeCount = static_cast<intptr_t>(g_table.size());
  link->codeTable = g_table.data();
  return link;
}

void RunOnX11() {
  test::TempDir dir;
  test::ScopedTestHost host;
  test::ScopedConsoleCapture console;
  setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
  Writer w = test::SquaresWriter();
  HeaderDef header;
  header.projectName = "closed";
  header.windowWidth = 64;
  header.windowHeight = 48;
  w.SetHeader(header);
  w.SetCodeCount(2);
  ObjectDef watcher;
  watcher.name = "obj_watcher";
  watcher.events = {{EV_STEP, 0, 0}, {EV_OTHER, 3, 1}};
  w.AddObject(watcher);
  RoomDef room;
  room.name = "room_closed";
  room.width = 64, room.height = 48;
  room.speed = 60;
  RoomInstanceDef one;
  one.object = 1, one.id = 100001;
  room.instances = {one};
  w.AddRoom(room);
  for (const CodeTableEntry& entry : w.CodeTable()) g_names.push_back(entry.name);
  ASSERT_EQ(g_names.size(), 2u);
  g_table = {{g_names[0].c_str(), Step}, {g_names[1].c_str(), GameEnd}};
  const std::vector<uint8_t> bytes = w.Build();
  const std::string path = dir.File("game.win");
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

  Code_GameSetProvider(FillCode);
  platform::SdlWindow window;
  platform::IWindow* previous = platform::Window_Set(&window);
  app::GraphicsShell_Install(&window);
  std::vector<std::string> args = {"prog", "-noaudio", "-game", path};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  EXPECT_EQ(Runner_Main(static_cast<int>(argv.size()), argv.data()), 0);
  app::GraphicsShell_Install(nullptr);
  platform::Window_Set(previous);
  Code_GameSetProvider(nullptr);
  CoreOptions_ResetFlags();
  CoreOptions_SetGameFile(nullptr);
  EXPECT_STREQ(platform::SdlWindow_VideoDriver(), "") << "the video system ended with the window";
  EXPECT_TRUE(g_closed) << "xdotool could not close the window";
  EXPECT_FALSE(g_outlived) << "the run went on without its window";
  EXPECT_TRUE(g_gameEnded) << "the game's end event did not run";
  EXPECT_FALSE(window.Exists());
  EXPECT_TRUE(host.errorBoxes.empty());
}

TEST(MainXvfb, AWindowDestroyedFromOutsideEndsTheRunAsACloseDoes) {
  if (std::getenv(kChildMark) != nullptr) {
    RunOnX11();
    return;
  }
  const std::string xvfb = test::FindOnPath("Xvfb");
  if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not on the PATH (set-up installs the xvfb package)";
  if (test::FindOnPath("xdotool").empty()) GTEST_SKIP() << "xdotool is not on the PATH (set-up installs it)";
  const test::XvfbRun run = test::RunSelfOnXvfb(xvfb, 231, "800x600x24", "MainXvfb.*", kChildMark);
  ASSERT_FALSE(run.display.empty()) << "no free display number";
  ASSERT_TRUE(run.started) << "Xvfb did not start on " << run.display;
  // Xlib's own handler would have ended the child with status 1.
  EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << "the run on " << run.display << " failed";
}

}  // namespace
