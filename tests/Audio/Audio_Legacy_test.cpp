#include <gtest/gtest.h>
#include <set>

#include "runner/Audio/Audio_Legacy.h"
#include "tests/Audio/AudioTestSupport.h"

using namespace audiotest;

namespace {

// A game without the engine: the legacy layer plays.
class AudioLegacyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PinMixer();
    Audio_ResetState();
    Audio_State().deviceKind = AudioDeviceKind::Loopback;
    Audio_State().hooks.roomSpeed = [] { return 30; };
    SoundSystem_Init(false, false);
    ASSERT_TRUE(AudioDevice_IsOpen());
    ASSERT_TRUE(WriteToneWav(dir.File("t.wav"), 0.5, 44100, 1, 441.0));
    image = BuildImage({{"snd_t", 0, "t.wav", 1.0f, 1, 0}, {"snd_theme", 1, "theme.mid", 1.0f, 0, 0}},
                       {ReadBytes(dir.File("t.wav"))});
    ASSERT_TRUE(LegacySound_LoadChunk(image.View(), image.sondOffset, image.sondLength));
    ASSERT_TRUE(LegacySound_LoadWaves(image.View(), image.audoOffset, image.audoLength));
    LegacySound_Prepare();
  }
  void TearDown() override {
    Audio_ResetState();
    Audio_State().deviceKind = AudioDeviceKind::System;
  }
  test::TempDir dir;
  AudioImage image;
};

TEST_F(AudioLegacyTest, FivePlaysTakeTheSamplesFourSourcesInTurn) {
  EXPECT_EQ(Audio_System(), 0);
  std::vector<uint32_t> used;
  for (int i = 0; i < 5; ++i) {
    used.push_back(LegacySound_NextSource(0));
    ASSERT_TRUE(LegacySound_Play(0, false));
  }
  ASSERT_NE(used[0], 0u);
  EXPECT_EQ(used[4], used[0]);
  EXPECT_EQ(std::set<uint32_t>(used.begin(), used.begin() + 4).size(), 4u);
  bool playing = false;
  ASSERT_TRUE(LegacySound_IsPlaying(0, &playing));
  EXPECT_TRUE(playing);
  LegacySound_StopAll();
  ASSERT_TRUE(LegacySound_IsPlaying(0, &playing));
  EXPECT_FALSE(playing);
  EXPECT_FALSE(LegacySound_Play(7, false));
}

TEST_F(AudioLegacyTest, FadeStepsOncePerFrameAtTheRoomSpeed) {
  ASSERT_TRUE(LegacySound_Play(0, true));
  for (int i = 0; i < 3; ++i) LegacySound_Tick();  // the play's own 1 ms volume step
  ASSERT_TRUE(LegacySound_Fade(0, 0.0, 1000));      // 33 ms frames: 30 steps
  const SLegacySample& sample = *Audio_State().legacySlots[0].sample;
  for (int i = 0; i < 29; ++i) LegacySound_Tick();
  EXPECT_GT(sample.volume, 0.0f);
  LegacySound_Tick();
  EXPECT_NEAR(sample.volume, 0.0f, 1e-6);
  EXPECT_EQ(sample.fadeSteps, 0);
}

TEST_F(AudioLegacyTest, MidiMusicIsUnsupportedAndLogged) {
  test::ScopedConsoleCapture capture;
  ASSERT_TRUE(LegacySound_Play(1, true));
  EXPECT_NE(capture.text.find("error opening mp3 file theme.mid - unsupported on this platform"), std::string::npos);
  bool playing = true;
  ASSERT_TRUE(LegacySound_IsPlaying(1, &playing));
  EXPECT_FALSE(playing);
}

}  // namespace
