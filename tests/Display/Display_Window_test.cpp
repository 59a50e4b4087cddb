// The display and window built-ins over a null window: modes, full screen and the windowed size to
// come back to, pending sizes and the reset countdown, caption, cursor, colour, monitors, and the
// device reset that applies them.
#include <gtest/gtest.h>

#include "app/GraphicsShell.h"
#include "platform/graphics/recording/RecordingDevice.h"
#include "runner/Core/Core_State.h"
#include "runner/Display/Display_State.h"
#include "runner/Display/Display_Testing.h"
#include "runner/GameData/GameData.h"
#include "runner/Graphics/Graphics_Device.h"
#include "runner/Graphics/Graphics_Frame.h"
#include "runner/Graphics/Graphics_Testing.h"
#include "runner/Load/Load_Options.h"
#include "runner/Run/Run_Score.h"
#include "runner/Scene/Scene_Room.h"
#include "runner/Scene/Scene_State.h"
#include "tests/support/DisplayTestSupport.h"
#include "tests/support/GraphicsFixture.h"
#include "tests/support/TestSupport.h"

namespace {

using platform::CursorShape;
using platform::DisplayModeInfo;

class DisplayBuiltinsTest : public test::NullDisplayTest {
 protected:
  test::DisplayBuiltins fn;
  test::ScopedErrorKinds errors;
};

TEST_F(DisplayBuiltinsTest, DisplayModesComeFromTheWindowsDisplays) {
  null.window.displays[0].current = DisplayModeInfo{1280, 720, 16, 75};
  null.window.displays[0].bounds = platform::ScreenRect{0, 0, 1280, 720};
  EXPECT_EQ(fn.Real("display_get_width"), 1280);
  EXPECT_EQ(fn.Real("display_get_height"), 720);
  EXPECT_EQ(fn.Real("display_get_colordepth"), 16);
  EXPECT_EQ(fn.Real("display_get_frequency"), 75);
  EXPECT_EQ(fn.Real("display_get_orientation"), 0);
  // No display at all: depth and rate are unknown.
  null.window.displays.clear();
  EXPECT_EQ(fn.Real("display_get_colordepth"), -1);
  EXPECT_EQ(fn.Real("display_get_frequency"), -1);
}

TEST_F(DisplayBuiltinsTest, TestAllMatchesTheModeListAndNeverChangesAnything) {
  struct Case {
    double w, h, rate, bits, expected;
  };
  const Case cases[] = {{800, 600, 60, 32, 1}, {800, 600, 0, 0, 1},  {0, 0, 60, 32, 1},
                        {801, 600, 60, 32, 0}, {800, 600, 75, 0, 0}, {800, 600, 60, 16, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(fn.Real("display_test_all", {c.w, c.h, c.rate, c.bits}), c.expected) << c.w << "x" << c.h;
  }
  EXPECT_EQ(Display_State().deviceResetCountdown, 0);
  EXPECT_EQ(fn.Real("display_get_width"), 1920);
}

TEST_F(DisplayBuiltinsTest, SettersAnswerWhetherTheModeIsInForceAndRecreateTheDisplay) {
  // The desktop's mode is never switched: only a request the current mode already meets succeeds.
  EXPECT_EQ(fn.Real("display_set_size", {0, 1080}), 1);  // 0 leaves the width
  EXPECT_EQ(Display_State().deviceResetCountdown, 1);
  Display_State().deviceResetCountdown = 0;
  EXPECT_EQ(fn.Real("display_set_size", {1024, 768}), 0);
  EXPECT_EQ(Display_State().deviceResetCountdown, 1);
  EXPECT_EQ(fn.Real("display_set_all", {1920, 1080, 60, 32}), 1);
  EXPECT_EQ(fn.Real("display_set_frequency", {75}), 0);
  EXPECT_EQ(fn.Real("display_set_colordepth", {32}), 1);
  EXPECT_EQ(null.window.displays[0].current.width, 1920);
}

TEST_F(DisplayBuiltinsTest, FullScreenSwitchesToListedModesAndTheDesktopModeReturns) {
  const DisplayModeInfo desktop = null.window.displays[0].current;
  Display_SetFullscreen(true);
  null.window.SetFullscreen(true);  // what the next reset does
  Display_State().deviceResetCountdown = 0;
  // The display's mode after each call.
  auto modeIs = [&](int32_t w, int32_t h, int32_t rate, int32_t bits) {
    const DisplayModeInfo& now = null.window.displays[0].current;
    return now.width == w && now.height == h && now.refreshRate == rate && now.bitsPerPixel == bits;
  };
  EXPECT_EQ(fn.Real("display_set_size", {800, 600}), 1);
  EXPECT_TRUE(modeIs(800, 600, 60, 32));
  EXPECT_EQ(fn.Real("display_set_size", {801, 600}), 0);  // not listed: nothing changes
  EXPECT_TRUE(modeIs(800, 600, 60, 32));
  EXPECT_EQ(fn.Real("display_set_frequency", {75}), 0);
  EXPECT_TRUE(modeIs(800, 600, 60, 32));
  EXPECT_EQ(fn.Real("display_set_all", {1920, 1080, 60, 32}), 1);
  EXPECT_TRUE(modeIs(1920, 1080, 60, 32));
  EXPECT_EQ(fn.Real("display_set_size", {800, 600}), 1);
  Display_SetFullscreen(false);
  null.window.SetFullscreen(false);
  const DisplayModeInfo& back = null.window.displays[0].current;
  EXPECT_EQ(back.width, desktop.width);
  EXPECT_EQ(back.height, desktop.height);
  EXPECT_EQ(back.refreshRate, desktop.refreshRate);
}

TEST(DisplayModes, SelectionPrefersTheSmallestFitThenTheClosestArea) {
  const std::vector<DisplayModeInfo> modes = {
      {1024, 768, 16, 60}, {800, 600, 32, 60}, {1280, 1024, 32, 60}, {1024, 768, 32, 75}, {1024, 768, 32, 60}};
  EXPECT_EQ(Display_SelectMode(modes, 800, 600), 1);
  EXPECT_EQ(Display_SelectMode(modes, 900, 700), 0);  // the first of the equal fits
  EXPECT_EQ(Display_SelectMode(modes, 1100, 700), 2);
  // Larger than every mode: the closest area, a 32-bit one at 60 Hz among the ties.
  EXPECT_EQ(Display_SelectMode(modes, 1100, 1100), 2);
  EXPECT_EQ(Display_SelectMode({{1024, 768, 16, 60}, {1024, 768, 32, 75}, {1024, 768, 32, 60}}, 2000, 2000), 2);
  EXPECT_EQ(Display_SelectMode({}, 640, 480), -1);
}

TEST_F(DisplayBuiltinsTest, DisplayResetChoosesSamplesAndVsyncForTheNextReset) {
  const struct {
    double level;
    int32_t samples;
  } cases[] = {{2, 2}, {4, 4}, {8, 8}, {16, 16}, {3, 0}, {0, 0}, {258, 2}, {4.9, 4}};
  for (const auto& c : cases) {
    Display_State().deviceResetCountdown = 0;
    fn.Call("display_reset", {c.level, 0.7});
    EXPECT_EQ(Display_GetMultisample(), c.samples) << c.level;
    EXPECT_FALSE(Display_GetVsync());  // truncated 0
    EXPECT_EQ(Display_State().deviceResetCountdown, 1);
  }
  fn.Call("display_reset", {0, 1});
  EXPECT_TRUE(Display_GetVsync());
}

// display_aa: the sample counts the device can take, as bits of their values.
TEST_F(DisplayBuiltinsTest, DisplayAANamesTheSampleCountsTheDeviceTakes) {
  const struct {
    uint32_t maxSamples;
    int32_t mask;
  } cases[] = {{0, 0}, {1, 0}, {2, 2}, {4, 6}, {8, 14}, {16, 30}, {32, 30}};
  for (const auto& c : cases) {
    platform::gfx::RecordingDevice device(64, 48);
    device.caps.maxSamples = c.maxSamples;
    Graphics_SetDevice(&device);
    EXPECT_EQ(Graphics_DisplayAA(), c.mask) << c.maxSamples;
  }
  Graphics_SetDevice(nullptr);
  EXPECT_EQ(Graphics_DisplayAA(), 0);
}

TEST_F(DisplayBuiltinsTest, StyleSettersDoNothingAndTheirGettersAreFixed) {
  for (const char* setter : {"window_set_visible", "window_set_showborder", "window_set_showicons",
                             "window_set_stayontop", "window_set_sizeable"}) {
    fn.Call(setter, {0});
  }
  EXPECT_EQ(fn.Real("window_get_visible"), 1);
  for (const char* getter :
       {"window_get_showborder", "window_get_showicons", "window_get_stayontop", "window_get_sizeable"}) {
    EXPECT_EQ(fn.Real(getter), 0) << getter;
  }
  fn.Call("window_default", {});
  fn.Call("window_view_mouse_set", {0, 5, 5});
  EXPECT_TRUE(errors.errors.empty());
}

TEST_F(DisplayBuiltinsTest, CaptionTakesOnlyTextAndKeepsItsCopy) {
  SValue text = test::Text("Forest road");
  fn.CallValues("window_set_caption", {text});
  Value_Free(&text);
  EXPECT_EQ(null.window.Caption(), "Forest road");
  fn.Call("window_set_caption", {12});
  EXPECT_EQ(errors.KindOf("Illegal argument type, expected a string"), "goes on");
  SValue caption = fn.Call("window_get_caption", {});
  ASSERT_EQ(CodeValue_Kind(&caption), static_cast<uint32_t>(VALUE_STRING));
  EXPECT_STREQ(caption.str, "Forest road");
  Value_Free(&caption);
}

TEST_F(DisplayBuiltinsTest, CursorConstantsMapToShapes) {
  const struct {
    double constant;
    CursorShape shape;
  } cases[] = {{0, CursorShape::Arrow},   {-2, CursorShape::Arrow},   {-1, CursorShape::None},
               {-5, CursorShape::None},   {-3, CursorShape::Cross},   {-4, CursorShape::IBeam},
               {-9, CursorShape::SizeWE}, {-11, CursorShape::Wait},   {-12, CursorShape::Hand},
               {-21, CursorShape::Hand},  {-15, CursorShape::No},     {-19, CursorShape::AppStarting},
               {-20, CursorShape::Help},  {-22, CursorShape::SizeAll}};
  for (const auto& c : cases) {
    fn.Call("window_set_cursor", {c.constant});
    EXPECT_EQ(null.window.cursor, c.shape) << c.constant;
    EXPECT_EQ(fn.Real("window_get_cursor"), c.constant);
  }
  // Outside the table only the stored constant changes.
  fn.Call("window_set_cursor", {-23});
  EXPECT_EQ(fn.Real("window_get_cursor"), -23);
  EXPECT_EQ(null.window.cursor, CursorShape::SizeAll);
  // A game that hides the cursor keeps it hidden whatever the constant.
  Display_SetShowCursor(false);
  fn.Call("window_set_cursor", {-4});
  EXPECT_EQ(null.window.cursor, CursorShape::None);
}

// The header's show-cursor bit (clear here: no game is loaded) hides only the first cursor; a later
// window_set_cursor shows its cursor whenever the option allows one.
TEST_F(DisplayBuiltinsTest, TheHeaderBitHidesTheFirstCursorAndTheOptionEveryCursor) {
  const bool saved = Core_State().options.showCursor;
  ASSERT_EQ(GameData_Header().windowFlags & 0x20, 0u);
  for (bool option : {true, false}) {
    Core_State().options.showCursor = option;
    Display_InitWindow(640, 480, 0);
    EXPECT_EQ(fn.Real("window_get_cursor"), -1) << option;
    EXPECT_EQ(null.window.cursor, CursorShape::None) << option;
    fn.Call("window_set_cursor", {-3});
    EXPECT_EQ(null.window.cursor, option ? CursorShape::Cross : CursorShape::None) << option;
  }
  Core_State().options.showCursor = saved;
}

TEST_F(DisplayBuiltinsTest, WindowColourIsKeptWithFullAlphaAndAnsweredWithout) {
  const uint32_t saved = Core_State().options.windowColour;
  fn.Call("window_set_colour", {static_cast<double>(0x7F123456)});
  EXPECT_EQ(Core_State().options.windowColour, 0xFF123456u);  // the room drawing clears with it
  EXPECT_EQ(fn.Real("window_get_color"), static_cast<double>(0x123456));
  Core_State().options.windowColour = saved;
}

TEST_F(DisplayBuiltinsTest, PositionSizeAndCentre) {
  fn.Call("window_set_position", {100.4, 50.6});
  EXPECT_EQ(fn.Real("window_get_x"), 100);
  EXPECT_EQ(fn.Real("window_get_y"), 51);
  EXPECT_EQ(fn.Real("window_get_width"), 640);
  EXPECT_EQ(fn.Real("window_get_height"), 480);
  fn.Call("window_center", {});
  EXPECT_EQ(fn.Real("window_get_x"), (1920 - 640) / 2);
  EXPECT_EQ(fn.Real("window_get_y"), (1080 - 480) / 2);
  fn.Call("window_set_min_width", {200});
  fn.Call("window_set_max_height", {900});
  EXPECT_EQ(null.window.minWidth, 200);
  EXPECT_EQ(null.window.minHeight, -1);  // unset: no limit
  EXPECT_EQ(null.window.maxHeight, 900);
}

TEST_F(DisplayBuiltinsTest, SetSizeMakesAPendingSizeAndStartsTheCountdownOnlyForAChange) {
  fn.Call("window_set_size", {640, 480});
  int32_t w = 0, h = 0;
  EXPECT_TRUE(Display_GetPendingSize(&w, &h));
  EXPECT_EQ(Display_State().deviceResetCountdown, 0);
  fn.Call("window_set_size", {800, 600});
  EXPECT_EQ(Display_State().deviceResetCountdown, 10);
  fn.Call("window_set_size", {0, 600});  // ignored
  EXPECT_TRUE(Display_GetPendingSize(&w, &h));
  EXPECT_EQ(w, 800);
  // A reset already due next frame is not put off.
  Display_State().deviceResetCountdown = 1;
  fn.Call("window_set_size", {900, 700});
  EXPECT_EQ(Display_State().deviceResetCountdown, 1);
}

TEST_F(DisplayBuiltinsTest, FullscreenTwiceKeepsTheFirstWindowedSize) {
  test::ScopedTestHost host;
  platform::gfx::RecordingDevice device(640, 480);
  test::Graphics_Begin(&device, 640, 480);
  Display_SetDefaultSize(640, 480);
  fn.Call("window_set_fullscreen", {1});
  EXPECT_EQ(Display_State().deviceResetCountdown, 1);
  Display_State().deviceResetCountdown = 0;
  fn.Call("window_set_fullscreen", {0.9});
  EXPECT_EQ(Display_State().deviceResetCountdown, 0);  // no change: nothing to do
  EXPECT_EQ(fn.Real("window_get_fullscreen"), 1);
  ASSERT_TRUE(Display_ResetDevice());
  EXPECT_TRUE(null.window.Fullscreen());
  uint32_t bw = 0, bh = 0;
  device.GetSurfaceSize(device.GetBackBuffer(), &bw, &bh);
  EXPECT_EQ(bw, 1920u);
  EXPECT_EQ(bh, 1080u);
  // Leaving full screen brings back the size from before.
  fn.Call("window_set_fullscreen", {0.2});
  ASSERT_TRUE(Display_ResetDevice());
  EXPECT_FALSE(null.window.Fullscreen());
  device.GetSurfaceSize(device.GetBackBuffer(), &bw, &bh);
  EXPECT_EQ(bw, 640u);
  EXPECT_EQ(bh, 480u);
  EXPECT_EQ(null.window.Width(), 640);
  test::Graphics_End();
}

TEST_F(DisplayBuiltinsTest, ResetAppliesThePendingSizeAndCentresUnlessTheUserMovedTheWindow) {
  platform::gfx::RecordingDevice device(640, 480);
  test::Graphics_Begin(&device, 640, 480);
  Display_SetDefaultSize(640, 480);
  device.caps.maxSamples = 4;
  fn.Call("display_reset", {8, 0});  // more samples than the device has: none
  fn.Call("window_set_size", {800, 600});
  ASSERT_TRUE(Display_ResetDevice());
  EXPECT_EQ(Display_GetMultisample(), 0);
  uint32_t bw = 0, bh = 0;
  device.GetSurfaceSize(device.GetBackBuffer(), &bw, &bh);
  EXPECT_EQ(bw, 800u);
  EXPECT_EQ(bh, 600u);
  EXPECT_EQ(null.window.Width(), 800);
  EXPECT_EQ(Display_GetDefaultWidth(), 800);
  EXPECT_EQ(fn.Real("window_get_x"), (1920 - 800) / 2);
  int32_t w, h;
  EXPECT_FALSE(Display_GetPendingSize(&w, &h));
  int32_t sw, sh;
  GR_GetScreenSize(&sw, &sh);
  EXPECT_EQ(sw, 800);
  // The rectangle setter keeps its position through the reset.
  fn.Call("window_set_rectangle", {10, 20, 700, 500});
  ASSERT_TRUE(Display_ResetDevice());
  EXPECT_EQ(fn.Real("window_get_x"), 10);
  EXPECT_EQ(fn.Real("window_get_y"), 20);
  EXPECT_EQ(fn.Real("window_get_width"), 700);
  test::Graphics_End();
}

bool ResetThroughTheDisplay() { return Display_ResetDevice(); }

TEST_F(DisplayBuiltinsTest, LeavingFullScreenForADialogResetsTheDeviceWindowedMidFrame) {
  platform::gfx::RecordingDevice device(640, 480);
  test::Graphics_Begin(&device, 640, 480);
  GraphicsShell shell;
  shell.resetDevice = ResetThroughTheDisplay;
  Graphics_SetShell(shell);
  Display_SetDefaultSize(640, 480);
  Display_SetFullscreen(true);
  ASSERT_TRUE(GR_D3D_ResetDisplay());
  ASSERT_TRUE(null.window.Fullscreen());
  ASSERT_TRUE(GR_D3D_StartFrame());
  Display_LeaveFullscreen();
  EXPECT_FALSE(Display_GetFullscreen());
  EXPECT_FALSE(null.window.Fullscreen());
  EXPECT_EQ(Graphics_GetSceneDepth(), 1);  // the frame goes on
  uint32_t bw = 0, bh = 0;
  device.GetSurfaceSize(device.GetBackBuffer(), &bw, &bh);
  EXPECT_EQ(bw, 640u);
  EXPECT_EQ(bh, 480u);
  EXPECT_EQ(null.window.showCount, 1);
  Display_LeaveFullscreen();  // windowed already: nothing more, and the window is shown once
  EXPECT_EQ(null.window.showCount, 1);
  test::Graphics_End();
}

// Only the adapter's name announces the switch; the option makes it without a line.
TEST_F(DisplayBuiltinsTest, ManualClearsFollowTheIntelOptionsAndTheAdapterName) {
  const struct {
    const char* adapter;
    bool intelOption, vanilla, expected, announced;
  } cases[] = {{"OpenGL", false, false, false, false},
               {"Mesa Intel(R) UHD 620", false, false, true, true},
               {"mesa INTEL(R) UHD 620", false, true, false, false},
               {"OpenGL", true, true, true, false},
               {"OpenGL", true, false, true, false},
               {"Mesa Intel(R) UHD 620", true, false, true, true}};
  for (const auto& c : cases) {
    test::ScopedConsoleCapture console;
    Graphics_SetManualClear(false);
    Core_State().launch.intelWorkaround = c.intelOption;
    Core_State().launch.vanillaGFX = c.vanilla;
    app::GraphicsShell_CheckIntel(c.adapter);
    EXPECT_EQ(Graphics_GetManualClear(), c.expected) << c.adapter;
    EXPECT_EQ(console.text.find("Switching to manual clears\n") != std::string::npos, c.announced) << c.adapter;
  }
  Core_State().launch.intelWorkaround = Core_State().launch.vanillaGFX = false;
  Graphics_SetManualClear(false);
}

TEST_F(DisplayBuiltinsTest, UserResizeSchedulesAResetButNotInFullScreen) {
  platform::Window_SetSizeListener(Display_OnUserResize);
  null.window.UserResize(1000, 700);
  int32_t w, h;
  ASSERT_TRUE(Display_GetPendingSize(&w, &h));
  EXPECT_EQ(w, 1000);
  EXPECT_EQ(h, 700);
  EXPECT_EQ(Display_State().deviceResetCountdown, 10);
  // A restore to a zero-width client area schedules the reset with no pending size.
  Display_State().deviceResetCountdown = 0;
  null.window.UserResize(0, 700);
  EXPECT_FALSE(Display_GetPendingSize(&w, &h));
  EXPECT_EQ(w, -1);
  EXPECT_EQ(h, -1);
  EXPECT_EQ(Display_State().deviceResetCountdown, 10);
  Display_ResetWindowState();
  Display_State().deviceResetCountdown = 0;
  Display_SetFullscreen(true);
  Display_State().deviceResetCountdown = 0;
  null.window.UserResize(300, 200);
  EXPECT_FALSE(Display_GetPendingSize(&w, &h));
  EXPECT_EQ(Display_State().deviceResetCountdown, 0);
  platform::Window_SetSizeListener(nullptr);
}

TEST_F(DisplayBuiltinsTest, VisibleRectsGiveTheOverlapWithEachMonitor) {
  platform::NullWindow::Display second = null.window.displays[0];
  second.bounds = platform::ScreenRect{1920, 0, 1280, 1024};
  null.window.displays.push_back(second);
  SValue rects = fn.Call("window_get_visible_rects", {1800, 100, 2000, 300});
  ASSERT_EQ(CodeValue_Kind(&rects), static_cast<uint32_t>(VALUE_ARRAY));
  ASSERT_EQ(rects.arr->rowCount, 1);
  ASSERT_EQ(rects.arr->rows[0].length, 16);
  const double expected[16] = {1800, 100, 1920, 300, 0, 0, 1920, 1080, 1920, 100, 2000, 300, 1920, 0, 3200, 1024};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(rects.arr->rows[0].items[i].val, expected[i]) << i;
  Value_Free(&rects);
  // A rectangle off every monitor gives zeros for the overlaps.
  rects = fn.Call("window_get_visible_rects", {-500, -500, -100, -100});
  EXPECT_EQ(rects.arr->rows[0].items[0].val, 0);
  EXPECT_EQ(rects.arr->rows[0].items[6].val, 1920);
  Value_Free(&rects);
}

// The rectangle's edges are reals: a fractional edge decides the overlap and comes back unrounded.
TEST_F(DisplayBuiltinsTest, VisibleRectsTakeTheRectangleAsReals) {
  const struct {
    double x1, y1, x2, y2;
    double overlap[4];
  } rows[] = {
      {10.5, 20.25, 100.75, 200.5, {10.5, 20.25, 100.75, 200.5}},
      {-10, -10, 0.5, 0.5, {0, 0, 0.5, 0.5}},  // reaches half a pixel onto the monitor
      {1919.5, 0, 2500, 10, {1919.5, 0, 1920, 10}},
  };
  for (const auto& row : rows) {
    SValue rects = fn.Call("window_get_visible_rects", {row.x1, row.y1, row.x2, row.y2});
    ASSERT_EQ(CodeValue_Kind(&rects), static_cast<uint32_t>(VALUE_ARRAY));
    ASSERT_EQ(rects.arr->rows[0].length, 8);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(rects.arr->rows[0].items[i].val, row.overlap[i]) << row.x1 << " " << i;
    Value_Free(&rects);
  }
}

TEST_F(DisplayBuiltinsTest, MouseMovesOnlyWhileTheWindowHasTheFocus) {
  fn.Call("display_mouse_set", {300, 200});
  EXPECT_EQ(null.window.mouseX, 300);
  fn.Call("window_mouse_set", {10, 20});
  int32_t x, y;
  null.window.GetPosition(&x, &y);
  EXPECT_EQ(null.window.mouseX, x + 10);
  EXPECT_EQ(null.window.mouseY, y + 20);
  null.window.active = false;
  fn.Call("display_mouse_set", {5, 5});
  fn.Call("window_mouse_set", {1, 1});
  EXPECT_EQ(null.window.mouseX, x + 10);
}

TEST_F(DisplayBuiltinsTest, DrawEventSwitchChecksItsArgument) {
  fn.Call("draw_enable_drawevent", {0.4});
  EXPECT_FALSE(Scene_State().drawEventEnabled);
  fn.Call("draw_enable_drawevent", {0.5});
  EXPECT_TRUE(Scene_State().drawEventEnabled);
  SValue text = test::Text("0");
  fn.CallValues("draw_enable_drawevent", {text});
  Value_Free(&text);
  fn.CallValues("draw_enable_drawevent", {});
  EXPECT_EQ(errors.Lines(),
            (std::vector<std::string>{"goes on: Illegal argument type", "goes on: Illegal argument count"}));
  EXPECT_TRUE(Scene_State().drawEventEnabled);
}

// --- Views and the GUI layer ---

TEST_F(DisplayBuiltinsTest, RotatedViewMapsThePortCentreToTheViewCentreBothWays) {
  platform::gfx::RecordingDevice device(640, 480);
  test::Graphics_Begin(&device, 640, 480);
  Display_SetView(0, 0, 0, 640, 480, 100, 200, 320, 240, 90.0f, -1);
  int32_t rx = 0, ry = 0;
  ASSERT_TRUE(Display_ViewWindowToRoomThrough(0, 320, 240, &rx, &ry));
  EXPECT_EQ(rx, 260);
  EXPECT_EQ(ry, 320);
  // Off centre, the two conversions undo each other up to rounding.
  for (const auto& p : {std::pair<int, int>{100, 50}, {600, 400}, {321, 17}}) {
    ASSERT_TRUE(Display_ViewWindowToRoomThrough(0, p.first, p.second, &rx, &ry));
    int32_t wx, wy;
    Display_ViewRoomToWindow(0, static_cast<float>(rx), static_cast<float>(ry), &wx, &wy);
    EXPECT_NEAR(wx, p.first, 2);
    EXPECT_NEAR(wy, p.second, 2);
  }
  // Records that cannot map: nothing written, or the point itself back.
  Display_SetView(1, 0, 0, 0, 0, 0, 0, 10, 10, 0, -1);
  rx = ry = 77;
  EXPECT_FALSE(Display_ViewWindowToRoomThrough(1, 5, 5, &rx, &ry));
  EXPECT_FALSE(Display_ViewWindowToRoomThrough(40, 5, 5, &rx, &ry));
  EXPECT_EQ(rx, 77);
  int32_t wx, wy;
  Display_ViewRoomToWindow(2, 10.5f, 11.5f, &wx, &wy);
  EXPECT_EQ(wx, 10);  // halves to even
  EXPECT_EQ(wy, 12);
  test::Graphics_End();
}

TEST_F(DisplayBuiltinsTest, GuiSizeScalesTheWindowAndMaximiseTakesItsOwnScales) {
  platform::gfx::RecordingDevice device(640, 480);
  test::Graphics_Begin(&device, 640, 480);
  GUITransform t = Display_CalcGUITransform(640, 480);
  EXPECT_FLOAT_EQ(t.sx, 1.0f);
  EXPECT_FLOAT_EQ(t.ox, -320.0f);
  Display_SetGUISize(320, 240);
  t = Display_CalcGUITransform(640, 480);
  EXPECT_FLOAT_EQ(t.sx, 2.0f);
  EXPECT_FLOAT_EQ(t.sy, 2.0f);
  EXPECT_FLOAT_EQ(t.oy, -240.0f);
  EXPECT_EQ(Display_GetGUIWidth(), 320);
  Display_SetGUIMaximise(2, 3.0f, 4.0f, 0.0f, 0.0f);
  t = Display_CalcGUITransform(641, 480);
  EXPECT_FLOAT_EQ(t.sx, 3.0f);
  EXPECT_FLOAT_EQ(t.sy, 4.0f);
  EXPECT_FLOAT_EQ(t.ox, -320.0f);  // the offsets stay unset
  Display_SetGUIMaximise(4, 1.0f, 1.0f, 10.0f, -5.0f);
  t = Display_CalcGUITransform(640, 480);
  EXPECT_FLOAT_EQ(t.ox, -310.0f);
  EXPECT_FLOAT_EQ(t.oy, -245.0f);
  // Without a size of its own the GUI answers the port size.
  Display_SetGUIMaximise(0, 0, 0, 0, 0);
  EXPECT_EQ(Display_GetGUIWidth(), 640);
  test::Graphics_End();
}

}  // namespace
