// The audio overlays drawn through the debug overlay's frame end on a real GL frame and read back: the
// sync-group overlay over a group of two parts playing on the loopback device, and the source overlay
// over a playing sound.
#include "runner/Debug/Debug_AudioOverlay.h"

#include <gtest/gtest.h>

#include "platform/null/TestClock.h"
#include "runner/Audio/Audio_Buffers.h"
#include "runner/Audio/Audio_Sync.h"
#include "runner/Audio/Audio_System.h"
#include "runner/Audio/Audio_Testing.h"
#include "runner/Core/Core_State.h"
#include "runner/Core/Core_Timing.h"
#include "runner/Debug/Debug_Overlay.h"
#include "runner/File/File_Folders.h"
#include "runner/File/File_Testing.h"
#include "runner/Graphics/Graphics_Batch.h"
#include "runner/Graphics/Graphics_Frame.h"
#include "runner/Graphics/Graphics_Texture.h"
#include "tests/Audio/Audio_TestSupport.h"
#include "tests/support/GlTestContext.h"
#include "tests/support/GraphicsFixture.h"

namespace {

constexpr int32_t kWidth = 320, kHeight = 240;
constexpr int32_t kChunkFrames = 32768;  // one mixing chunk of mono 16-bit
constexpr uint32_t kBackground = 0x404040u;

// Solid 6 x 8 glyphs (a space 4 wide): text shows as blocks in its colour.
bool SolidGlyph(int32_t code, int32_t* u, int32_t* v, int32_t* w, int32_t* h) {
  *u = *v = 0;
  *w = code == ' ' ? 4 : 6;
  *h = 8;
  return true;
}
void Size(int32_t* w, int32_t* h) { *w = kWidth, *h = kHeight; }
DeviceTexture* WhiteSheet() {
  std::vector<uint32_t> pixels(256 * 128, 0xFFFFFFFFu);
  ImageInfo info{};
  return GR_D3D_CreateTextureFromPixels(pixels.data(), 256, 128, &info);
}

class AudioOverlayPixels : public audiotest::AudioFixture {
 protected:
  void SetUp() override {
    audiotest::AudioFixture::SetUp();
    File_SetBundle(dir.path().c_str());
    device = test::GlTest_Device();
    ASSERT_NE(device, nullptr) << "no OpenGL 3.3 core context: " << test::GlTest_Context().error;
    platform::gfx::PresentParams params;
    params.width = kWidth;
    params.height = kHeight;
    device->Reset(params);
    test::Graphics_Begin(device, kWidth, kHeight);
    Timing_Init();
    SOverlayHooks hooks;
    hooks.glyphRect = SolidGlyph;
    hooks.createFont = WhiteSheet;
    hooks.defaultSize = Size;
    hooks.clientSize = Size;
    hooks.audioOverlay = Audio_DrawDebugOverlay;
    hooks.audioSyncOverlay = Audio_DrawSyncDebug;
    DebugOverlay_SetHooks(hooks);
    DebugOverlay_Init();
    Core_State().launch.debugOverlayFlags = 0;
    GR_D3D_Clear(kBackground, 1.0f, 0, 7);
  }
  void TearDown() override {
    Audio_SyncGroupDebug(-1);
    DebugOverlay_Shutdown();
    DebugOverlay_SetHooks(SOverlayHooks{});
    if (device != nullptr) test::Graphics_End();
    audiotest::AudioFixture::TearDown();
  }
  // A group of a 440 Hz part at gain 1 and a silent 660 Hz part, started by a cycle of its thread (its
  // first two chunks queued; the clock moves 20 ms at each reading meanwhile, so the cycle's markers
  // have a width) and `rendered` frames played; then 100 ms pass.
  int32_t StartGroup(int32_t rendered) {
    EXPECT_TRUE(audiotest::WriteToneOgg(dir.File("a.ogg"), 1.0, 44100, 1, 440));
    EXPECT_TRUE(audiotest::WriteToneOgg(dir.File("b.ogg"), 1.0, 44100, 1, 660));
    const int32_t a = Audio_CreateStream("a.ogg");
    const int32_t b = Audio_CreateStream("b.ogg");
    Audio_SoundGain(b, 0.0f, 0);
    const int32_t group = Audio_CreateSyncGroup(true);
    EXPECT_EQ(Audio_PlayInSyncGroup(group, a), 0);
    EXPECT_EQ(Audio_PlayInSyncGroup(group, b), 0);
    Audio_StartSyncGroup(group);
    clock.tickPerRead = 20000;
    Audio_StepThreads();
    clock.tickPerRead = 0;
    EXPECT_GE(Audio_SyncGroupGetTrackPos(group), 2.0 * kChunkFrames / 44100 - 1e-3);
    Render(rendered);
    clock.Advance(100000);
    return group;
  }
  void Frame() {
    GR_D3D_Clear(kBackground, 1.0f, 0, 7);
    DebugOverlay_BeginFrame();
    DebugOverlay_EndFrame();
  }
  uint32_t Rgb(int x, int y) {
    GR_Batch_Flush();
    return test::GlTest_Pixel(device, x, y) & 0xFFFFFFu;
  }
  platform::gfx::IDevice* device = nullptr;
  // The overlay and the group's markers read time from it.
  platform::TestClock clock{10000000};
};

// Rows from y 100, a line (8 pixels) each: the title, a blank line, the buffer boxes, a blank line,
// one line per part. Bars of the thread's markers at the window's height less 50.
TEST_F(AudioOverlayPixels, DrawsTheSelectedGroupWherePlaced) {
  const int32_t group = StartGroup(16384);
  Audio_SyncGroupDebug(group);
  EXPECT_EQ(Core_State().launch.debugOverlayFlags, OVERLAY_AUDIO_SYNC);
  // A marker standing from one second to half a second ago: 160 pixels a second, "now" at x 310 when
  // the frame is drawn, so from x 150 to x 230.
  const int64_t now = Audio_SyncClock();
  Audio_SyncAddMarker(0xFF00FFFFu, now - 1000000, now - 500000);
  Frame();

  EXPECT_EQ(Rgb(12, 104), 0xFFFFFFu) << "title";
  EXPECT_EQ(Rgb(12, 112), kBackground) << "blank line";
  // Two 100-pixel boxes 105 apart; the first has the play marker at 10 + offset x 200 / 65536 for a
  // mono group: 16384 frames played put it at x 60.
  EXPECT_EQ(Rgb(30, 120), 0x808080u);
  EXPECT_EQ(Rgb(60, 120), 0x0000FFu) << "play position";
  EXPECT_EQ(Rgb(59, 120), 0x808080u);
  EXPECT_EQ(Rgb(112, 120), kBackground) << "between the boxes";
  EXPECT_EQ(Rgb(200, 120), 0x808080u);
  EXPECT_EQ(Rgb(222, 120), 0xFFFFFFu) << "\"2 buffers queued\" after them";
  EXPECT_EQ(Rgb(12, 136), 0x00FF00u) << "audible part";
  EXPECT_EQ(Rgb(12, 144), 0xFF0000u) << "silent part";
  EXPECT_EQ(Rgb(12, 152), kBackground) << "two parts only";

  const int barY = kHeight - 50 + 4;
  int first = -1, last = -1;
  for (int x = 0; x < kWidth; ++x) {
    if (Rgb(x, barY) != 0xFFFF00u) continue;
    if (first < 0) first = x;
    last = x;
  }
  ASSERT_GE(first, 0) << "the marker of a second ago, in its colour";
  EXPECT_NEAR(first, 150, 1) << "it starts a second before the frame";
  EXPECT_NEAR(last - first + 1, 80, 1) << "half a second wide";
  EXPECT_EQ(Rgb(kWidth - 5, barY), kBackground) << "nothing past now";
  // The cycle's own markers, 120 to 180 ms old: opening the parts (blue) over x 281.2 to 284.4, then
  // decoding (green) over x 287.6 to 290.8.
  int opening = 0, decoding = 0;
  for (int x = 240; x < kWidth - 10; ++x) {
    opening += Rgb(x, barY) == 0x0000FFu;
    decoding += Rgb(x, barY) == 0x00FF00u;
  }
  EXPECT_GE(opening, 2);
  EXPECT_GE(decoding, 2);
  EXPECT_EQ(Rgb(282, barY), 0x0000FFu);
  EXPECT_EQ(Rgb(289, barY), 0x00FF00u);

  // Paused, every part's line turns blue.
  Audio_PauseSyncGroup(group);
  Audio_StepThreads();
  Frame();
  EXPECT_EQ(Rgb(12, 136), 0x0000FFu);
  EXPECT_EQ(Rgb(12, 144), 0x0000FFu);
}

TEST_F(AudioOverlayPixels, NothingDrawnWithoutTheFlagOrTheGroup) {
  const int32_t group = StartGroup(0);
  struct Case {
    const char* what;
    int32_t selected;
    int32_t flags;
  };
  const Case cases[] = {
      {"deselected", -1, -1},
      {"the source overlay's flag only", group, OVERLAY_AUDIO},
      {"a group that does not exist", group + 5, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Audio_SyncGroupDebug(c.selected);
    if (c.flags >= 0) Core_State().launch.debugOverlayFlags = c.flags;
    Frame();
    for (const auto& [x, y] : {std::pair{12, 104}, {30, 120}, {12, 136}, {300, kHeight - 46}}) {
      EXPECT_EQ(Rgb(x, y), kBackground) << x << ", " << y;
    }
  }
}

// One row per playing source from y 100: its figures in columns, then its buffer's box at x 220 with
// the play position at offset x 100 x bytes per frame / buffer bytes.
TEST_F(AudioOverlayPixels, SourceOverlayDrawsARowPerPlayingSource) {
  const std::string wav = dir.File("tone.wav");
  ASSERT_TRUE(audiotest::WriteToneWav(wav, 1.0, 44100, 2, 441.0));
  Load(audiotest::BuildImage({{"snd_tone", 101, "tone.wav", 1.0f, 0, 0}}, {audiotest::ReadBytes(wav)}));
  ASSERT_GE(Audio_PlaySoundSimple(0, 1.0, 0), 0);
  Render(22050);  // half the sound: the position marker half-way across the box
  Audio_Debug(true);
  Frame();
  EXPECT_EQ(Rgb(12, 104), 0xFFFFFFu) << "the source's id";
  EXPECT_EQ(Rgb(230, 104), 0x808080u) << "the buffer's box";
  EXPECT_EQ(Rgb(262, 104), 0xFFFFFFu) << "its number";
  EXPECT_EQ(Rgb(270, 104), 0x0000FFu) << "play position";
  EXPECT_EQ(Rgb(12, 112), kBackground) << "one source playing";
  Audio_Debug(false);
  Frame();
  EXPECT_EQ(Rgb(12, 104), kBackground);
}

}  // namespace
