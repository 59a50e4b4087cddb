// "-profiledump" on a real run of the frame loop: a game made with our writer, run frame by frame on
// a driven clock, writes its report once a second and at the end of the run.
#include <filesystem>
#include <string>

#include "runner/Core/Core_Options.h"
#include "runner/Core/Core_Profiler.h"
#include "runner/Core/Core_Testing.h"
#include "runner/Runner/Runner.h"
#include "runner/Runner/Runner_Testing.h"
#include "tests/support/RunTestSupport.h"

namespace {

using namespace gamedata;
using namespace runtest;

class ProfiledRun : public RunTest {
 protected:
  void SetUp() override {
    RunTest::SetUp();
    window.window.Create(640, 480, "test");
  }
  void TearDown() override {
    Profiler_Shutdown();
    CoreOptions_ResetFlags();
    RunTest::TearDown();
  }
  static Writer Game() {
    Writer w;
    w.SetCodeCount(kCodeCount);
    ObjectDef a;
    a.name = "obj_a";
    a.events = {{EV_STEP, 1, kBeginStep}, {EV_STEP, 0, kStep}, {EV_STEP, 2, kEndStep}, {EV_DRAW, 0, kDraw}};
    w.AddObject(a);
    RoomDef r0;
    r0.name = "rm_0";
    r0.speed = 30;
    r0.instances = {Placed(0, 1), Placed(0, 2)};
    w.AddRoom(r0);
    return w;
  }
  static std::string Line(const std::string& name) { return name + std::string(50 - name.size(), ' ') + " "; }
};

TEST_F(ProfiledRun, ProfileDumpWritesEverySecondAndAtTheEnd) {
  test::TempDir dir;
  const std::string file = dir.File("profile.txt");
  Options_Parse(("-profiledump " + file + " 1").c_str());
  DrivenClock clock;
  Load(Game());
  Run_Start();
  for (int i = 0; i < 20; ++i) Run_Frame();  // two thirds of a second at 30 frames a second
  EXPECT_FALSE(std::filesystem::exists(file));
  for (int i = 0; i < 20; ++i) Run_Frame();
  ASSERT_TRUE(std::filesystem::exists(file));
  const std::string first = test::ReadFile(file);
  for (const char* phase :
       {"[DoAStep]", "[HandleStep]", "[RoomSpeedSync]", "[UpdateActiveLists]", "[HandleInstanceMovement]",
        "[HandleAlarm]", "[HandleMouse]", "[HandleOther]", "[HandleCollision]"}) {
    EXPECT_NE(first.find(Line(phase)), std::string::npos) << phase << "\n" << first;
  }
  // Three step passes a frame (begin, step, end): one line.
  const size_t step = first.find(Line("[HandleStep]"));
  ASSERT_NE(step, std::string::npos);
  EXPECT_EQ(first.substr(first.find('\n', step) - 5, 5), "3.000");

  Runner_EndOfRun();
  EXPECT_NE(test::ReadFile(file).find("Frame Count:                   40\n"), std::string::npos)
      << test::ReadFile(file);
}

}  // namespace
