// The program started with no game on a real X display: it asks the desktop's chooser for the game file
// (here a dialog program of the test's own on PATH, the session bus made unreachable so no portal can
// answer) and plays the file chosen. The run is a child of this test program on a fresh Xvfb display.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/App.h"
#include "runner/Code/Code_CompiledGameLink.h"
#include "runner/Core/Core_State.h"
#include "runner/Runner/Runner.h"
#include "tests/support/GameFixture.h"
#include "tests/support/XvfbSupport.h"

namespace {

using namespace gamedata;

constexpr const char* kChildMark = "CORVALEN_XVFB_CHOOSER_CHILD";

std::vector<std::string> g_names;
std::vector<CompiledCodeEntry> g_table;
int g_steps = 0;

void Step(CInstance*, CInstance*) {
  if (++g_steps == 3) Game_RequestEnd();
}

CompiledGameLink* FillCode(CompiledGameLink* link) {
  link->codeCount = static_cast<intptr_t>(g_table.size());
  link->codeTable = g_table.data();
  return link;
}

void RunOnX11() {
  test::TempDir dir;
  setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
  setenv("XDG_CACHE_HOME", dir.path().c_str(), 1);
  setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + dir.File("no-bus")).c_str(), 1);
  Writer w = test::SquaresWriter();
  HeaderDef header;
  header.projectName = "chosen";
  header.windowWidth = 64;
  header.windowHeight = 48;
  w.SetHeader(header);
  w.SetCodeCount(1);
  ObjectDef stepper;
  stepper.name = "obj_stepper";
  stepper.events = {{EV_STEP, 0, 0}};
  w.AddObject(stepper);
  RoomDef room;
  room.name = "room_chosen";
  room.width = 64, room.height = 48;
  room.speed = 60;
  RoomInstanceDef one;
  one.object = 1, one.id = 100001;
  room.instances = {one};
  w.AddRoom(room);
  for (const CodeTableEntry& entry : w.CodeTable()) g_names.push_back(entry.name);
  for (const std::string& name : g_names) g_table.push_back({name.c_str(), Step});
  const std::vector<uint8_t> bytes = w.Build();
  const std::string game = dir.File("picked game.win");
  std::ofstream(game, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // The dialog program: records its arguments, one a line, and answers with the game's path.
  const std::string zenity = dir.File("zenity");
  std::ofstream(zenity) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << dir.File("asked")
                        << "'\nprintf '%s\\n' '" << game << "'\n";
  chmod(zenity.c_str(), 0755);
  setenv("PATH", dir.path().c_str(), 1);

  std::vector<std::string> args = {"prog", "-noaudio"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  EXPECT_EQ(app::App_Main(static_cast<int>(argv.size()), argv.data(), FillCode), 0);
  EXPECT_EQ(g_steps, 3) << "the chosen game did not run";
  EXPECT_EQ(test::ReadFile(dir.File("asked")), "--file-selection\n--file-filter=All Files (*.*) | *\n");
}

TEST(AppXvfb, WithoutAGameThePlayerPicksItInTheDesktopsChooser) {
  if (std::getenv(kChildMark) != nullptr) {
    RunOnX11();
    return;
  }
  const std::string xvfb = test::FindOnPath("Xvfb");
  if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not on the PATH (set-up installs the xvfb package)";
  const test::XvfbRun run = test::RunSelfOnXvfb(xvfb, 241, "800x600x24", "AppXvfb.*", kChildMark);
  ASSERT_FALSE(run.display.empty()) << "no free display number";
  ASSERT_TRUE(run.started) << "Xvfb did not start on " << run.display;
  EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << "the run on " << run.display << " failed";
}

}  // namespace
