// The frame loop on a game made with our writer: the order of the step's event groups, removal of
// destroyed instances, drawing order, the pending room codes, and frame pacing on a driven clock.
#include <algorithm>
#include <cmath>

#include "platform/graphics/recording/RecordingDevice.h"
#include "runner/Core/Core_State.h"
#include "runner/Debug/Debug_Link.h"
#include "runner/Debug/Debug_Testing.h"
#include "runner/Display/Display_State.h"
#include "runner/Display/Display_Window.h"
#include "runner/Graphics/Graphics_Frame.h"
#include "runner/IO/IO_State.h"
#include "runner/Instance/Instance_Event.h"
#include "runner/Instance/Instance_Testing.h"
#include "runner/Load/Load_Options.h"
#include "runner/Network/Network_Manager.h"
#include "runner/Network/Network_State.h"
#include "runner/Run/Run_GameState.h"
#include "runner/Run/Run_State.h"
#include "tests/support/GraphicsFixture.h"
#include "tests/support/RunTestSupport.h"
#include "tests/support/WaitSupport.h"

namespace {

using namespace gamedata;
using namespace runtest;
using Strings = std::vector<std::string>;

class RunLoop : public RunTest {
 protected:
  void SetUp() override {
    RunTest::SetUp();
    window.window.Create(640, 480, "test");
  }

  // obj_a (0, depth 0): create sets alarm 0 to 2; begin step, alarm 0, step, end step, draw, game
  // start and game end, and with `animationEnd` the animation-end event (which a sprite-less instance
  // gets every step). obj_b (1, depth -5): step and draw. obj_c (2, depth 10): draw only.
  // Room 0 holds a 1, b 2, c 3 (speed 30); room 1 holds a 10.
  static Writer Game(int32_t speed = 30, bool animationEnd = false) {
    Writer w;
    w.SetCodeCount(kCodeCount);
    ObjectDef a;
    a.name = "obj_a";
    a.events = {{EV_CREATE, 0, kCreate}, {EV_STEP, 1, kBeginStep}, {EV_ALARM, 0, kAlarm0},    {EV_STEP, 0, kStep},
                {EV_STEP, 2, kEndStep},  {EV_DRAW, 0, kDraw},      {EV_OTHER, 2, kGameStart}, {EV_OTHER, 3, kGameEnd}};
    if (animationEnd) a.events.push_back({EV_OTHER, 7, kAnimEnd});
    w.AddObject(a);
    ObjectDef b;
    b.name = "obj_b";
    b.depth = -5;
    b.events = {{EV_STEP, 0, kStep}, {EV_DRAW, 0, kDraw}};
    w.AddObject(b);
    ObjectDef c;
    c.name = "obj_c";
    c.depth = 10;
    c.events = {{EV_DRAW, 0, kDraw}};
    w.AddObject(c);
    RoomDef r0;
    r0.name = "rm_0";
    r0.speed = speed;
    r0.instances = {Placed(0, 1), Placed(1, 2), Placed(2, 3)};
    w.AddRoom(r0);
    RoomDef r1;
    r1.name = "rm_1";
    r1.instances = {Placed(0, 10)};
    w.AddRoom(r1);
    return w;
  }

  static void CreateSetsAlarm(int code, CInstance* self, CInstance*) {
    if (code == kCreate) self->alarm[0] = 2;
  }
};

TEST_F(RunLoop, GoldenTraceOfThreeFrames) {
  DrivenClock clock;
  Load(Game());
  g_hook = [](int code, CInstance* self, CInstance* other) {
    CreateSetsAlarm(code, self, other);
    // In frame 2, b makes a new obj_a in its step and then destroys itself.
    if (code == kStep && self->object_index == 1 && Run_State().game.stepCounter == 1) {
      CInstance* made = Room_Current()->CreateInstance(5, 5, 0);
      made->alarm[0] = -1;
      self->marked_for_removal = 1;
    }
  };
  Run_Start();
  EXPECT_TRUE(Core_State().running);
  EXPECT_EQ(Trace(), (Strings{"create:1", "gstart:1"}));
  g_trace.clear();

  for (int i = 0; i < 3; ++i) EXPECT_EQ(Run_Frame(), 30);
  const int32_t made = Room_InstanceIdCounter();
  const std::string m = std::to_string(made);
  // Steps go by object index, drawing by depth (deepest first: c 10, a 0, b -5). The instance made
  // during the step pass gets no step event but gets the end step; b, destroyed in frame 2, is
  // removed before drawing and never seen again. Alarm 0, set to 2, fires in the second frame.
  EXPECT_EQ(
      Trace(),
      (Strings{// frame 1
               "begin:1", "step:1", "step:2", "end:1", "draw:3", "draw:1", "draw:2",
               // frame 2
               "begin:1", "alarm0:1", "step:1", "step:2", "end:1", "end:" + m, "draw:3", "draw:1", "draw:" + m,
               // frame 3
               "begin:1", "begin:" + m, "step:1", "step:" + m, "end:1", "end:" + m, "draw:3", "draw:1", "draw:" + m}));
  EXPECT_EQ(Find(2), nullptr);
  EXPECT_EQ(Room_Current()->active.count, 3);
  EXPECT_EQ(Run_State().game.stepCounter, 3);
  EXPECT_EQ(Find(1)->alarm[0], -1);  // at 0 it became -1 without firing again
}

TEST_F(RunLoop, RoomChangeInBeginStepEndsTheStepAndChangesRoomAtTheEndOfTheFrame) {
  DrivenClock clock;
  Load(Game());
  g_hook = [](int code, CInstance* self, CInstance*) {
    if (code == kBeginStep && self->id == 1) {
      Core_State().newRoom = 1;
      Find(3)->marked_for_removal = 1;
    }
  };
  Run_Start();
  g_trace.clear();
  Run_Frame();
  // No further group, no removal, no drawing; then the room changes (game end is not performed).
  EXPECT_EQ(Trace(), (Strings{"begin:1", "create:10"}));
  EXPECT_EQ(Room_CurrentIndex(), 1);
  EXPECT_EQ(Core_State().newRoom, ROOM_CODE_NONE);
  EXPECT_EQ(Run_State().game.stepCounter, 0);
  EXPECT_TRUE(Core_State().running);
}

TEST_F(RunLoop, EndAndAbortCodesStopTheLoop) {
  for (int32_t code : {ROOM_CODE_END_GAME, ROOM_CODE_ABORT}) {
    FreeAll();
    Code_SetCompiledTable(kCodeTable, kCodeCount);
    DrivenClock clock;
    Load(Game());
    static int32_t s_code;
    s_code = code;
    g_hook = [](int c, CInstance* self, CInstance*) {
      if (c == kStep && self->id == 1) Core_State().newRoom = s_code;
    };
    Run_Start();
    g_trace.clear();
    EXPECT_EQ(Run_Frame(), 60) << code;
    EXPECT_FALSE(Core_State().running) << code;
    EXPECT_EQ(Trace(), (Strings{"begin:1", "step:1"})) << code;
    // The caller ends the game after the loop: the game-end event runs once.
    g_trace.clear();
    EndGame();
    EXPECT_EQ(Trace(), (Strings{"gend:1"})) << code;
    EXPECT_EQ(Room_Current(), nullptr);
  }
}

TEST_F(RunLoop, RestartEndsAndStartsTheGameWithoutLeavingTheLoop) {
  DrivenClock clock;
  Load(Game());
  g_hook = [](int code, CInstance* self, CInstance* other) {
    CreateSetsAlarm(code, self, other);
    if (code == kEndStep && Run_State().game.stepCounter == 1) Core_State().newRoom = ROOM_CODE_RESTART;
  };
  Run_Start();
  Run_Frame();
  g_trace.clear();
  Display_State().window.showCursor = true;
  Display_SetCursor(-3);  // a cursor the game chose
  Run_Frame();            // restarts at its end
  EXPECT_EQ(Display_GetCursor(), 0) << "the restarted game has the default cursor again";
  EXPECT_TRUE(Core_State().running);
  EXPECT_EQ(Core_State().newRoom, ROOM_CODE_NONE);
  EXPECT_EQ(Run_State().game.stepCounter, 0);
  EXPECT_EQ(Room_CurrentIndex(), 0);
  // The step stops after end step; the game ends and the first room starts again as a game start.
  EXPECT_EQ(Trace(), (Strings{"begin:1", "alarm0:1", "step:1", "step:2", "end:1", "gend:1", "create:1", "gstart:1"}));
  ASSERT_NE(Find(1), nullptr);
  EXPECT_EQ(Find(1)->alarm[0], 2);
}

TEST_F(RunLoop, FramePacingSleepsAllButTheLastMillisecond) {
  DrivenClock clock(50);
  Load(Game(50));  // 20,000 us per frame
  Run_Start();
  for (int i = 0; i < 3; ++i) Run_Frame();
  ASSERT_EQ(clock.sleeps.size(), 3u);
  // The first frame waits 20,000 us less the little time since the loop was entered: 18 ms of sleep.
  EXPECT_EQ(clock.sleeps[0], 18);
  // Later frames are due 20,000 us after the previous one's due time, whatever the step took.
  for (size_t i = 1; i < clock.sleeps.size(); ++i) EXPECT_EQ(clock.sleeps[i], 18) << i;
  EXPECT_NEAR(static_cast<double>(Core_State().runTiming.stepDelta), 20000.0, 200.0);

  // A slow step leaves nothing to wait; a speed of 0 is corrected to 1 in the room and waits 1 s.
  clock.sleeps.clear();
  clock.Advance(50000);
  Run_Frame();
  EXPECT_TRUE(clock.sleeps.empty());
  Room_Current()->speed = 0;
  EXPECT_EQ(Run_Frame(), 1);
  EXPECT_EQ(Room_Current()->speed, 1);
  ASSERT_EQ(clock.sleeps.size(), 1u);
  EXPECT_GE(clock.sleeps[0], 990);
  EXPECT_LE(clock.sleeps[0], 999);

  // Without pacing nothing waits.
  clock.sleeps.clear();
  Core_State().framePacing = false;
  Run_Frame();
  EXPECT_TRUE(clock.sleeps.empty());
}

TEST_F(RunLoop, FramesPerSecondCountsTheLastWholeSecond) {
  DrivenClock clock(10);
  Load(Game(30));
  Run_Start();
  for (int i = 0; i < 70; ++i) Run_Frame();
  EXPECT_GE(Core_State().runTiming.fps, 29);
  EXPECT_LE(Core_State().runTiming.fps, 31);
}

TEST_F(RunLoop, QuitDuringTheWaitEndsTheFrameWithoutAStep) {
  DrivenClock clock;
  Load(Game());
  Run_Start();
  g_trace.clear();
  window.window.PostQuit();
  EXPECT_EQ(Run_Frame(), 60);
  EXPECT_FALSE(Core_State().running);
  EXPECT_TRUE(g_trace.empty());
}

TEST_F(RunLoop, FreezeWhenInactiveRunsNoEventButStillLatchesInput) {
  DrivenClock clock;
  Load(Game());
  Run_SetMode({.game = true});
  Run_Start();
  g_trace.clear();
  Core_State().options.freezeOnLostFocus = true;
  window.window.active = false;
  // A latch starts each step with no key pressed.
  for (int frame = 0; frame < 2; ++frame) {
    IO_State().step.keyPressed[65] = 1;
    Run_Frame();
    EXPECT_EQ(IO_State().step.keyPressed[65], 0) << frame;
  }
  Core_State().options.freezeOnLostFocus = false;
  EXPECT_TRUE(g_trace.empty());
}

// Frozen, a frame sleeps on the window's messages for its whole wait instead of polling the clock through
// its last millisecond, and shows nothing new: only a frame the window system asks for is presented,
// until the focus comes back.
TEST_F(RunLoop, AFrozenGameSleepsOnItsMessagesAndPresentsOnlyWhenAsked) {
  DrivenClock clock;
  Load(Game(50));  // 20,000 us per frame
  platform::gfx::RecordingDevice device{64, 48};
  test::Graphics_Begin(&device, 64, 48);
  GR_D3D_EndFrame(false);
  static int s_presents;
  s_presents = 0;
  GraphicsShell shell;
  shell.present = [] { return ++s_presents > 0; };
  Graphics_SetShell(shell);
  Run_SetMode({.game = true, .drawing = true});
  Run_Start();
  Core_State().options.freezeOnLostFocus = true;
  platform::NullWindow& w = window.window;

  struct Seen {
    int32_t pumps, presents;
    std::vector<int32_t> sleeps;
    bool events;
  };
  auto frame = [&] {
    clock.sleeps.clear();
    g_trace.clear();
    const int32_t pumps = w.pumpCount, presents = s_presents;
    Run_Frame();
    return Seen{w.pumpCount - pumps, s_presents - presents, clock.sleeps, !g_trace.empty()};
  };
  const Seen focused = frame();
  EXPECT_GT(focused.pumps, 10) << "the last millisecond is polled";
  EXPECT_EQ(focused.presents, 1);
  EXPECT_TRUE(focused.events);

  w.active = false;
  for (int i = 0; i < 3; ++i) {
    const Seen frozen = frame();
    EXPECT_LE(frozen.pumps, 3) << i;
    ASSERT_EQ(frozen.sleeps.size(), 1u) << i;
    EXPECT_GE(frozen.sleeps[0], 19) << i;  // the whole wait, rounded up to the millisecond
    EXPECT_LE(frozen.sleeps[0], 20) << i;
    EXPECT_EQ(frozen.presents, 0) << i;
    EXPECT_FALSE(frozen.events) << i;
  }
  w.repaintRequested = true;
  EXPECT_EQ(frame().presents, 1) << "the window uncovered shows its picture again";
  EXPECT_EQ(frame().presents, 0);

  w.active = true;
  const Seen back = frame();
  EXPECT_EQ(back.presents, 1);
  EXPECT_TRUE(back.events);
  Core_State().options.freezeOnLostFocus = false;
  Run_SetMode({});
  test::Graphics_End();
}

TEST_F(RunLoop, MotionAppliesFrictionAndGravityThenMoves) {
  DrivenClock clock;
  Load(Game());
  Run_Start();
  CInstance* a = Find(1);
  a->SetSpeed(3);
  a->friction = 0.5f;
  a->gravity = 1;  // straight down
  Run_Frame();
  EXPECT_FLOAT_EQ(a->x, 2.5f);
  EXPECT_FLOAT_EQ(a->y, 1.0f);
  EXPECT_FLOAT_EQ(a->xprevious, 0.0f);
  Run_Frame();
  EXPECT_FLOAT_EQ(a->xprevious, 2.5f);
  EXPECT_FLOAT_EQ(a->yprevious, 1.0f);
}

TEST_F(RunLoop, LoadCodeIsCarriedOutAndFramesWithAPendingChangeAreNotPresented) {
  DrivenClock clock;
  Load(Game());
  platform::gfx::RecordingDevice device{64, 48};
  test::Graphics_Begin(&device, 64, 48);
  GR_D3D_EndFrame(false);
  static std::vector<std::string> s_calls;
  s_calls.clear();
  GraphicsShell shell;
  shell.present = [] {
    s_calls.push_back("present");
    return true;
  };
  shell.resetDevice = [] {
    s_calls.push_back("reset");
    return true;
  };
  Graphics_SetShell(shell);
  Run_SetMode({.game = true, .drawing = true});
  // The first step asks for a load, the second for room 1.
  static int s_steps;
  s_steps = 0;
  g_hook = [](int code, CInstance* self, CInstance*) {
    if (code == kStep && self->id == 1) Core_State().newRoom = ++s_steps == 1 ? ROOM_CODE_LOAD_GAME : 1;
  };
  Run_Start();
  Display_State().deviceResetCountdown = 2;
  Run_Frame();
  EXPECT_EQ(Core_State().newRoom, ROOM_CODE_NONE);
  EXPECT_TRUE(Core_State().running);
  Run_Frame();
  EXPECT_EQ(Display_State().deviceResetCountdown, 0);
  EXPECT_EQ(Room_CurrentIndex(), 1);
  // Only a frame that ends with a room number pending is not presented.
  EXPECT_EQ(s_calls, (Strings{"present", "reset"}));
  Run_SetMode({});
  test::Graphics_End();
}

TEST_F(RunLoop, TimeLinesRunTheirMomentsForwardsAndBackwardsAndLoop) {
  DrivenClock clock;
  Writer w = Game();
  TimelineDef line;
  line.name = "tl";
  line.moments = {{0, kKeyPress}, {2, kCollision}, {3, kOutside}};
  w.AddTimeline(line);
  Load(w);
  Run_Start();
  CInstance* a = Find(1);
  a->timeline_index = 0;
  a->timeline_running = 1;
  a->timeline_loop = 1;
  a->timeline_speed = 2;
  auto moments = [] {
    std::string out;
    for (const Call& c : g_trace) {
      if (c.code == kKeyPress) out += "0";
      if (c.code == kCollision) out += "2";
      if (c.code == kOutside) out += "3";
    }
    g_trace.clear();
    return out;
  };
  g_trace.clear();
  Run_Frame();  // [0, 2)
  EXPECT_EQ(moments(), "0");
  Run_Frame();  // [2, 4), then past the last moment: back to 0
  EXPECT_EQ(moments(), "23");
  EXPECT_EQ(a->timeline_position, 0.0f);
  EXPECT_EQ(a->timeline_positionprevious, 2.0f);
  a->timeline_position = 3;
  a->timeline_speed = -2;
  Run_Frame();  // (1, 3] downwards
  EXPECT_EQ(moments(), "32");
  Run_Frame();  // (-1, 1]: moment 0, then below 0 loops to the last moment's time
  EXPECT_EQ(moments(), "0");
  EXPECT_EQ(a->timeline_position, 3.0f);
}

// Frames wrap past either end with the animation-end event; without a sprite there are no frames (0),
// so every step counts as past the end and performs the event.
TEST_F(RunLoop, AnimationWrapsBothWaysAndEndsEveryStepWithoutFrames) {
  DrivenClock clock;
  Load(Game(30, true));
  Run_Start();
  InstanceSpriteInfoFn previous = Instance_SetSpriteInfoProvider([](int32_t sprite, SInstanceSpriteInfo* info) {
    if (sprite != 0) return false;
    *info = SInstanceSpriteInfo{};
    info->frames = 4;
    return true;
  });
  CInstance* a = Find(1);
  a->sprite_index = 0;
  a->image_speed = -1;
  a->image_index = 0.5f;
  g_trace.clear();
  Run_Frame();
  EXPECT_FLOAT_EQ(a->image_index, 3.5f);
  a->image_speed = 1;
  Run_Frame();  // 4.5 wraps to 0.5
  EXPECT_FLOAT_EQ(a->image_index, 0.5f);
  a->image_speed = 0;
  Run_Frame();  // within the frames: no event
  const auto ends = [] {
    int n = 0;
    for (const Call& c : g_trace) n += c.code == kAnimEnd ? 1 : 0;
    return n;
  };
  EXPECT_EQ(ends(), 2);
  EXPECT_EQ(g_trace[0].code, kAnimEnd);  // before the begin step

  a->sprite_index = -1;  // no frames
  a->image_index = 2.0f;
  g_trace.clear();
  Run_Frame();
  Run_Frame();
  Instance_SetSpriteInfoProvider(previous);
  EXPECT_EQ(ends(), 2);
  EXPECT_FLOAT_EQ(a->image_index, 2.0f);
}

TEST_F(RunLoop, AGameWaitingForTheDebuggerStartsItsFirstRoomOnlyWhenLetGo) {
  DrivenClock clock;
  Load(Game());
  struct Link {
    Link() {
      Core_State().launch.debuggerPort = 0;  // any free loopback port
      Core_State().launch.debuggerWaitAtStart = true;
    }
    ~Link() {
      Debug_ShutdownRemoteInterface();
      Core_State().launch.debuggerPort = -1;
      Core_State().launch.debuggerWaitAtStart = false;
    }
  } link;
  ASSERT_TRUE(Debug_InitRemoteInterface());
  Run_Start();
  EXPECT_NE(console.text.find("...Waiting for debugger to connect...\n"), std::string::npos);
  EXPECT_TRUE(Debug_IsPaused());
  EXPECT_EQ(Room_Current(), nullptr);
  Run_Frame();  // paused: no step, no room
  EXPECT_EQ(Room_Current(), nullptr);
  EXPECT_TRUE(g_trace.empty());

  Debug_SetPaused(false);
  Run_Frame();  // the debugger's update starts the first room as a game start
  ASSERT_NE(Room_Current(), nullptr);
  EXPECT_EQ(Room_CurrentIndex(), 0);
  EXPECT_EQ(Trace(), (Strings{"create:1", "gstart:1"}));
}

TEST_F(RunLoop, SocketsAndStoreCallbacksComeRightAfterTheBeginStep) {
  DrivenClock clock;
  Load(Game());
  static Strings order;
  order.clear();
  Run_Hooks hooks = LoopHooksOff();
  hooks.storeCallbacks = [] { order.push_back("store"); };
  Run_SetHooks(hooks);
  struct Sockets {
    Sockets() {
      Network_ResetState();
      Network_SetHooks({[](const SNetworkEvent&) { order.push_back("net"); }});
    }
    ~Sockets() {
      Network_SetHooks({});
      Network_ResetState();
    }
  } sockets;
  g_hook = [](int code, CInstance*, CInstance*) {
    if (code == kBeginStep) order.push_back("begin");
    if (code == kStep) order.push_back("step");
  };
  Run_Start();
  const int32_t server = Network_CreateServer(1, 0, 4, false);  // UDP
  const int32_t sender = Network_CreateSocket(1);
  ASSERT_GE(server, 0);
  ASSERT_GE(sender, 0);
  const uint8_t byte = 7;
  ASSERT_EQ(Network_SendUdp(sender, "127.0.0.1", Network_State().slots[server].server->Port(), &byte, 1, false), 1);
  ASSERT_TRUE(test::WaitFor([] {
    Run_Frame();
    return std::find(order.begin(), order.end(), "net") != order.end();
  }));
  const auto net = std::find(order.begin(), order.end(), "net");
  ASSERT_NE(net, order.begin());
  ASSERT_GE(order.end() - net, 3);
  EXPECT_EQ(*(net - 1), "begin");
  EXPECT_EQ(*(net + 1), "store");
  EXPECT_EQ(*(net + 2), "step");
}

}  // namespace
