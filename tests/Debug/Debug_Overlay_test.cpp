// The frame-time overlay: markers and their limits, the frame-rate statistics, the panel's tap
// sequences and switches, the overlay font's layout, and the bars, text and panel read back from a
// real GL frame.
#include "runner/Debug/Debug_Overlay.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "runner/Core/Core_State.h"
#include "runner/Core/Core_Timing.h"
#include "runner/Debug/Debug_Panel.h"
#include "runner/Debug/Debug_Testing.h"
#include "runner/Graphics/Graphics_Batch.h"
#include "runner/Graphics/Graphics_Frame.h"
#include "runner/Graphics/Graphics_Matrix.h"
#include "runner/Graphics/Graphics_RenderState.h"
#include "runner/Graphics/Graphics_Texture.h"
#include "runner/IO/IO_Main.h"
#include "runner/IO/IO_Raw.h"
#include "runner/Room/Room_Main.h"
#include "runner/Room/Room_Testing.h"
#include "tests/support/GlTestContext.h"
#include "tests/support/GraphicsFixture.h"
#include "tests/support/TestSupport.h"

namespace {

class ManualClock final : public platform::IClock {
 public:
  ManualClock() : m_previous(platform::Clock_Set(this)) {}
  ~ManualClock() override { platform::Clock_Set(m_previous); }
  int64_t NowMicros() override { return m_now; }
  void SleepMillis(int32_t ms) override { m_now += static_cast<int64_t>(ms) * 1000; }
  void Advance(int64_t us) { m_now += us; }

 private:
  int64_t m_now = 3000000;
  platform::IClock* m_previous;
};

// A font whose glyphs are all solid 6 x 8 cells at the sheet's corner (a space is 4 wide).
bool SolidGlyph(int32_t code, int32_t* u, int32_t* v, int32_t* w, int32_t* h) {
  *u = *v = 0;
  *w = code == ' ' ? 4 : 6;
  *h = 8;
  return true;
}

void Size640(int32_t* w, int32_t* h) { *w = 640, *h = 480; }
void Size64(int32_t* w, int32_t* h) {
  *w = static_cast<int32_t>(test::kGlTestWidth), *h = static_cast<int32_t>(test::kGlTestHeight);
}

DeviceTexture* WhiteSheet() {
  std::vector<uint32_t> pixels(256 * 128, 0xFFFFFFFFu);
  ImageInfo info{};
  return GR_D3D_CreateTextureFromPixels(pixels.data(), 256, 128, &info);
}

class OverlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Timing_Init();
    SOverlayHooks hooks;
    hooks.glyphRect = SolidGlyph;
    hooks.defaultSize = Size640;
    hooks.clientSize = Size640;
    DebugOverlay_SetHooks(hooks);
    DebugOverlay_Init();
    DebugOverlay_ResetStats();
    Core_State().launch.debugOverlayFlags = 0;
  }
  void TearDown() override {
    DebugOverlay_Shutdown();
    DebugOverlay_ResetStats();
    DebugOverlay_SetHooks(SOverlayHooks{});
    Core_State().launch.debugOverlayFlags = 0;
  }
  // A frame whose "Total" marker lasts `us`.
  void Frame(int64_t us) {
    DebugOverlay_BeginFrame();
    clock.Advance(us);
    DebugOverlay_EndFrame();
  }
  void Taps(const SOverlayTap* cells, int n) {
    for (int i = 0; i < n; ++i) DebugPanel_Tap(cells[i].x * 64 + 32, cells[i].y * 48 + 24);
  }
  ManualClock clock;
};

TEST_F(OverlayTest, MarkersKeepTheirTimesWithinTheLimits) {
  DebugOverlay_BeginFrame();
  const int64_t start = DebugOverlay_FrameStart();
  clock.Advance(50);
  DebugOverlay_PushMarker(0xFF0000FFu, "Update");
  clock.Advance(100);
  DebugOverlay_PopMarker();
  const SOverlayMarker* total = DebugOverlay_GetMarker(0);
  const SOverlayMarker* update = DebugOverlay_GetMarker(1);
  ASSERT_NE(update, nullptr);
  EXPECT_STREQ(total->name, "Total");
  EXPECT_EQ(total->colour, 0xFF000080u);
  EXPECT_EQ(total->start, start);
  EXPECT_EQ(update->start, start + 50);
  EXPECT_EQ(update->end, start + 150);

  // At most 58 open at once ("Total" is one of them) ...
  for (int i = 0; i < 100; ++i) DebugOverlay_PushMarker(0xFFFFFFFFu, "open");
  EXPECT_EQ(DebugOverlay_GetStats().openDepth, kOverlayMaxOpen);
  EXPECT_EQ(DebugOverlay_GetStats().markerCount, 2 + kOverlayMaxOpen - 1);
  EXPECT_EQ(DebugOverlay_GetMarker(5)->end, 0) << "a marker never closed keeps end 0";
  for (int i = 0; i < kOverlayMaxOpen - 1; ++i) DebugOverlay_PopMarker();
  // ... and at most 1024 in a frame.
  for (int i = 0; i < 2000; ++i) {
    DebugOverlay_PushMarker(0xFFFFFFFFu, "closed");
    DebugOverlay_PopMarker();
  }
  EXPECT_EQ(DebugOverlay_GetStats().markerCount, kOverlayMaxMarkers);
  EXPECT_EQ(DebugOverlay_GetStats().openDepth, 0) << "the extra pops closed \"Total\" and then nothing";
  DebugOverlay_EndFrame();
}

TEST_F(OverlayTest, AMarkerPushedBeforeTheFrameBeganBeginsItFirst) {
  DebugOverlay_BeginFrame();
  DebugOverlay_EndFrame();
  DebugOverlay_PushMarker(0xFF00FF00u, "IO&Qovo");
  ASSERT_EQ(DebugOverlay_GetStats().markerCount, 2);
  EXPECT_STREQ(DebugOverlay_GetMarker(0)->name, "Total");
  EXPECT_STREQ(DebugOverlay_GetMarker(1)->name, "IO&Qovo");
  EXPECT_EQ(DebugOverlay_GetStats().openDepth, 2);
  DebugOverlay_PopMarker();
  DebugOverlay_EndFrame();
  EXPECT_EQ(DebugOverlay_GetStats().openDepth, 0);
}

TEST_F(OverlayTest, AMarkerLeftOpenKeepsEndZeroAndTheFrameItsTime) {
  DebugOverlay_BeginFrame();
  DebugOverlay_PushMarker(0xFF0000FFu, "Update");  // the step ended early, without closing it
  clock.Advance(20000);
  DebugOverlay_EndFrame();
  EXPECT_EQ(DebugOverlay_GetMarker(1)->end, 0);
  EXPECT_EQ(DebugOverlay_GetMarker(0)->end - DebugOverlay_GetMarker(0)->start, 20000);
  EXPECT_NEAR(DebugOverlay_GetFPS(), 50.0f, 0.01f);
  EXPECT_EQ(DebugOverlay_GetStats().openDepth, 0);
}

TEST_F(OverlayTest, FrameRateStatisticsStartAfterTheFirst101Frames) {
  {
    test::ScopedConsoleCapture console;
    DebugOverlay_PrintFPSSummary();
    const std::string dashes(63, '-');
    EXPECT_EQ(console.text, dashes + "\nminFPS, maxFPS, avgFPS\n2147483647, -2147483648, 30\n" + dashes + "\n");
  }
  for (int i = 0; i < 101; ++i) Frame(i % 2 ? 10100 : 20100);
  SOverlayStats stats = DebugOverlay_GetStats();
  EXPECT_EQ(stats.minimum, 2147483647);
  EXPECT_EQ(stats.maximum, -2147483647 - 1);
  EXPECT_EQ(stats.average, 30);
  EXPECT_NEAR(DebugOverlay_GetFPS(), 49.75f, 0.01f);

  Frame(20100);  // 49.75 fps: 49
  stats = DebugOverlay_GetStats();
  EXPECT_EQ(stats.minimum, 49);
  EXPECT_EQ(stats.maximum, 49);
  EXPECT_EQ(stats.average, (30 + 49) / 2);
  Frame(10100);  // 99
  stats = DebugOverlay_GetStats();
  EXPECT_EQ(stats.minimum, 49);
  EXPECT_EQ(stats.maximum, 99);
  EXPECT_EQ(stats.average, (39 + 99) / 2);
  EXPECT_EQ(stats.framesCounted, 103);
}

TEST_F(OverlayTest, TapSequencesOpenThePanelAndItsSettings) {
  Taps(kOverlayPanelTaps, 6);
  EXPECT_EQ(DebugPanel_TapProgress(), 6);
  DebugPanel_Tap(320, 240);  // a miss starts the sequence again
  EXPECT_EQ(DebugPanel_TapProgress(), 0);
  EXPECT_EQ(Core_State().launch.debugOverlayFlags, 0);
  Taps(kOverlayPanelTaps, 7);
  EXPECT_EQ(Core_State().launch.debugOverlayFlags, OVERLAY_PANEL);
  EXPECT_EQ(DebugPanel_TapProgress(), 0);

  // Within the tolerance of one cell counts; outside the window is ignored without resetting.
  DebugPanel_Tap(1 * 64 + 5, 8 * 48 + 5);
  DebugPanel_Tap(-100, 100);
  EXPECT_EQ(DebugPanel_TapProgress(), 1);
  Taps(kOverlaySettingsTaps + 1, 7);
  EXPECT_EQ(Core_State().launch.debugOverlayFlags, OVERLAY_PANEL | OVERLAY_PANEL_SETTINGS);

  DebugPanel_Tap(40, 20);  // "FPS"
  EXPECT_TRUE(Core_State().launch.debugOverlayFlags & OVERLAY_FPS);
  DebugPanel_Tap(40, 40);  // "AUDIO"
  EXPECT_TRUE(Core_State().launch.debugOverlayFlags & OVERLAY_AUDIO);
  DebugPanel_Tap(40, 20);
  EXPECT_FALSE(Core_State().launch.debugOverlayFlags & OVERLAY_FPS);
  DebugPanel_Tap(600, 88);  // "CLOSE"
  EXPECT_EQ(Core_State().launch.debugOverlayFlags, OVERLAY_AUDIO);
  EXPECT_EQ(DebugPanel_TapProgress(), 0);
}

TEST_F(OverlayTest, CloseOnAPanelWithoutSettingsIsAlsoAStepOfTheSecondSequence) {
  Core_State().launch.debugOverlayFlags = OVERLAY_PANEL;
  Taps(kOverlaySettingsTaps, 3);
  EXPECT_EQ(DebugPanel_TapProgress(), 3);
  DebugPanel_Tap(600, 88);  // "CLOSE": the panel goes, and the tap misses the sequence's next cell
  EXPECT_EQ(Core_State().launch.debugOverlayFlags, 0);
  EXPECT_EQ(DebugPanel_TapProgress(), 0);
}

TEST_F(OverlayTest, TapsComeFromTheFramesMouseRelease) {
  IO_Clear();
  IO_StartFrame();
  for (const SOverlayTap& t : kOverlayPanelTaps) {
    // Pressed and released inside one step: the release is what counts.
    IO_RawMouseMove(t.x * 64 + 32, t.y * 48 + 24);
    IO_RawMouseDown(1, t.x * 64 + 32, t.y * 48 + 24);
    IO_RawMouseUp(1, t.x * 64 + 32, t.y * 48 + 24);
    IO_StartFrame();
    Frame(16000);
    IO_StartFrame();
    Frame(16000);  // a frame without a release is no step at all
  }
  EXPECT_EQ(Core_State().launch.debugOverlayFlags, OVERLAY_PANEL);
  IO_Clear();
}

// Taps are measured in room units (the room's size over the window's), but the panel's places and the
// tap grid are in the window's default size.
TEST_F(OverlayTest, TapsAreScaledToTheRoomSize) {
  Room_FreeAll();
  const int32_t room = Room_Add();
  RoomOrder_Read(&room, 1);
  Room_Start(room, false);
  ASSERT_NE(Room_Current(), nullptr);
  Room_Current()->width = 320;
  Room_Current()->height = 240;
  Room_Current()->viewsEnabled = 0;
  Core_State().launch.debugOverlayFlags = OVERLAY_PANEL;
  IO_Clear();
  IO_StartFrame();
  // Over "CLOSE" in the window, but (300, 44) in the room: a step of the settings sequence that misses.
  IO_RawMouseMove(600, 88);
  IO_RawMouseDown(1, 600, 88);
  IO_RawMouseUp(1, 600, 88);
  IO_StartFrame();
  Frame(16000);
  EXPECT_EQ(Core_State().launch.debugOverlayFlags, OVERLAY_PANEL);
  // Window (40, 472) is room (20, 236): cell (0, 4), not the settings sequence's first cell (0, 9).
  IO_RawMouseMove(40, 472);
  IO_RawMouseDown(1, 40, 472);
  IO_RawMouseUp(1, 40, 472);
  IO_StartFrame();
  Frame(16000);
  EXPECT_EQ(DebugPanel_TapProgress(), 0);
  IO_Clear();
  Room_FreeAll();
}

TEST_F(OverlayTest, TextAdvancesByGlyphsAndTabStops) {
  EXPECT_EQ(DebugOverlay_LineHeight(), 8);
  struct Case {
    float x;
    const char* text;
    int32_t maxChars;
    int32_t width;
  };
  const Case cases[] = {
      {0, "AB", -1, 12},     {0, "A B", -1, 16},  {1, "\tA", -1, 69},       {64, "\tA", -1, 6},
      {63.9f, "\tA", -1, 7}, {0, "A\x01", -1, 6}, {0, "A\xC3\xA9", -1, 10},  // é: above 136, a space
      {0, "ABCD", 2, 12},    {0, "", -1, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DebugOverlay_DrawText(c.x, 0, 1, 1, 0xFFFFFFFFu, c.text, c.maxChars), c.width)
        << "\"" << c.text << "\" from " << c.x;
  }
  EXPECT_EQ(DebugOverlay_DrawText(0, 0, 2, 1, 0xFFFFFFFFu, "AB", -1), 24);
  EXPECT_EQ(DebugOverlay_TextWidth("ABC", 2), 12);
  EXPECT_EQ(DebugOverlay_PrintOutlined(0, 0, 0, 0xFFFFFFFFu, "%d", 42), 14);
  GR_Batch_Flush();
}

// On the GL device: the overlay drawn over a cleared frame and read back.
class OverlayPixels : public OverlayTest {
 protected:
  void SetUp() override {
    device = test::GlTest_Device();
    ASSERT_NE(device, nullptr) << "no OpenGL 3.3 core context: " << test::GlTest_Context().error;
    test::Graphics_Begin(device, static_cast<int32_t>(test::kGlTestWidth), static_cast<int32_t>(test::kGlTestHeight));
    OverlayTest::SetUp();
    DebugOverlay_Shutdown();
    SOverlayHooks hooks;
    hooks.glyphRect = SolidGlyph;
    hooks.createFont = WhiteSheet;
    hooks.defaultSize = Size64;
    hooks.clientSize = Size64;
    DebugOverlay_SetHooks(hooks);
    DebugOverlay_Init();
    GR_D3D_Clear(0x404040, 1.0f, 0, 7);
  }
  void TearDown() override {
    DebugOverlay_Shutdown();
    OverlayTest::TearDown();
    test::Graphics_End();
  }
  uint32_t Rgb(int x, int y) {
    GR_Batch_Flush();
    return test::GlTest_Pixel(device, x, y) & 0xFFFFFFu;
  }
  platform::gfx::IDevice* device = nullptr;
};

TEST_F(OverlayPixels, BarsShowTheFramesMarkers) {
  Core_State().launch.debugOverlayFlags = OVERLAY_FPS;
  Matrix viewBefore, projectionBefore;
  GR_D3D_GetMatrix(MATRIX_VIEW, &viewBefore);
  GR_D3D_GetMatrix(MATRIX_PROJECTION, &projectionBefore);
  const uint32_t zBefore = RenderStateCache::GetRenderState(1);

  // 1/15 s spans the 64-pixel width: "Total" runs half of it, "Update" (0xFF0000FF, drawn with red
  // and blue exchanged) from a quarter to three eighths.
  DebugOverlay_BeginFrame();
  clock.Advance(16667);
  DebugOverlay_PushMarker(0xFF0000FFu, "Update");
  clock.Advance(8333);
  DebugOverlay_PopMarker();
  clock.Advance(8333);
  DebugOverlay_EndFrame();

  EXPECT_EQ(Rgb(8, 15), 0x800000u) << "\"Total\"";
  EXPECT_EQ(Rgb(20, 15), 0xFF0000u) << "\"Update\"";
  EXPECT_EQ(Rgb(40, 15), 0x404040u) << "after the frame's end";
  EXPECT_EQ(Rgb(8, 22), 0x404040u) << "below the bars";
  const uint32_t tick = Rgb(47, 9) | Rgb(48, 9);
  EXPECT_EQ(tick, 0xFFFFFFu) << "the tick at three quarters";

  Matrix view, projection;
  GR_D3D_GetMatrix(MATRIX_VIEW, &view);
  GR_D3D_GetMatrix(MATRIX_PROJECTION, &projection);
  EXPECT_EQ(0, std::memcmp(&view, &viewBefore, sizeof view));
  EXPECT_EQ(0, std::memcmp(&projection, &projectionBefore, sizeof projection));
  EXPECT_EQ(RenderStateCache::GetRenderState(1), zBefore);
}

// Every frame ends in the overlay's drawing state, shown or not: the game's world transform is left
// as identity and blending is on again; the view, projection and other states come back.
TEST_F(OverlayPixels, NothingIsDrawnWhileTheFlagsAreClearButTheFrameEndsInTheDrawingState) {
  Matrix identity, view, projection;
  GraphicsMatrix_Identity(&identity);
  GR_D3D_GetMatrix(MATRIX_VIEW, &view);
  GR_D3D_GetMatrix(MATRIX_PROJECTION, &projection);
  for (const int32_t flags : {0, static_cast<int32_t>(OVERLAY_FPS)}) {
    SCOPED_TRACE(flags);
    Core_State().launch.debugOverlayFlags = flags;
    GR_TransformSetTranslation(3, 4, 0);
    RenderStateCache::SetRenderState(12, 0);
    const uint32_t cull = RenderStateCache::GetRenderState(8);
    Frame(33333);
    Matrix world, viewAfter, projectionAfter;
    GR_D3D_GetMatrix(MATRIX_WORLD, &world);
    GR_D3D_GetMatrix(MATRIX_VIEW, &viewAfter);
    GR_D3D_GetMatrix(MATRIX_PROJECTION, &projectionAfter);
    EXPECT_EQ(0, std::memcmp(&world, &identity, sizeof world));
    EXPECT_EQ(0, std::memcmp(&view, &viewAfter, sizeof view));
    EXPECT_EQ(0, std::memcmp(&projection, &projectionAfter, sizeof projection));
    EXPECT_EQ(RenderStateCache::GetRenderState(12), 1u);
    EXPECT_EQ(RenderStateCache::GetRenderState(8), cull);
  }
  Core_State().launch.debugOverlayFlags = 0;
  GR_D3D_Clear(0x404040, 1.0f, 0, 7);
  Frame(33333);
  EXPECT_EQ(Rgb(8, 15), 0x404040u);
  EXPECT_EQ(Rgb(2, 2), 0x404040u);
}

TEST_F(OverlayPixels, TextIsDrawnInItsColourWithTheFont) {
  DebugOverlay_BeginDraw();
  EXPECT_EQ(DebugOverlay_PrintText(10.7f, 30.2f, 0xFF00FF00u, "%s", "AB"), 12);
  // Longer than one reservation of the batch, and cut at 1500 characters.
  const std::string line(3000, 'A');
  // Text colours are in the runner's order, red in the low byte.
  EXPECT_EQ(DebugOverlay_DrawText(-6 * 1490, 2, 1, 1, 0xFF0000FFu, line.c_str(), 1500), 6 * 1500);
  DebugOverlay_EndDraw();
  EXPECT_EQ(Rgb(59, 5), 0xFF0000u);
  EXPECT_EQ(Rgb(61, 5), 0x404040u);
  EXPECT_EQ(Rgb(10, 30), 0x00FF00u);
  EXPECT_EQ(Rgb(21, 37), 0x00FF00u);
  EXPECT_EQ(Rgb(22, 33), 0x404040u);
  EXPECT_EQ(Rgb(15, 38), 0x404040u);
  EXPECT_EQ(Rgb(9, 33), 0x404040u);
}

TEST_F(OverlayPixels, PanelDarkensTheTop) {
  Core_State().launch.debugOverlayFlags = OVERLAY_PANEL;
  Frame(16000);
  // 0xC0000000 over 0x40: a quarter of the grey stays.
  const uint32_t shade = Rgb(5, 30);
  EXPECT_NEAR(static_cast<int>(shade & 0xFF), 0x10, 1);
  EXPECT_EQ(shade, (shade & 0xFF) * 0x010101u);
  EXPECT_EQ(Rgb(5, 44), 0xFFFFFFu) << "the runner's line, centred over the panel at y 40";
}

TEST_F(OverlayPixels, FpsTextIsOutlined) {
  Core_State().launch.debugOverlayFlags = OVERLAY_FPS;
  Frame(16000);
  // "62fps": white glyphs from (0, 0) with a black outline one pixel round them.
  EXPECT_EQ(Rgb(3, 3), 0xFFFFFFu);
  EXPECT_EQ(Rgb(3, 8), 0x000000u);
  EXPECT_EQ(Rgb(40, 3), 0x404040u) << "the tabs move the counts beyond the window";
}

}  // namespace
