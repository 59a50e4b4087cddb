#include <AL/al.h>
#include <gtest/gtest.h>

#include <thread>

#include "runner/Audio/Audio_Ogg.h"
#include "tests/Audio/Audio_TestSupport.h"

using namespace audiotest;

namespace {

class AudioEngineTest : public AudioFixture {
 protected:
  // One 1-second stereo WAV (kind 101) as sound 0, and a second sound 1.
  void LoadTone() {
    const std::string wav = dir.File("tone.wav");
    ASSERT_TRUE(WriteToneWav(wav, 1.0, 44100, 2, 441.0));
    Load(BuildImage({{"snd_tone", 101, "tone.wav", 1.0f, 0, 0}, {"snd_two", 101, "two.wav", 0.5f, 0, 0}},
                    {ReadBytes(wav)}));
  }
  const CAudioVoice& VoiceAt(size_t i) { return *Audio_State().voices[i]; }
  float SourceGain(const CAudioVoice& v) {
    float g = -1;
    alGetSourcef(Audio_State().sources[static_cast<size_t>(v.sourceIndex)], AL_GAIN, &g);
    return g;
  }
};

TEST_F(AudioEngineTest, SoundLengthOfWavImageIsReadFromItsBufferAndCached) {
  LoadTone();
  EXPECT_DOUBLE_EQ(Audio_SoundLength(0), 1.0);
  EXPECT_FLOAT_EQ(Audio_State().sounds[0]->length, 1.0f);
  EXPECT_DOUBLE_EQ(Audio_SoundLength(0), 1.0);
  EXPECT_EQ(Audio_SoundLength(7), -1.0);
}

TEST_F(AudioEngineTest, FullPoolRefusesEqualPriorityAndHigherPriorityStealsFirstVoice) {
  LoadTone();
  ASSERT_EQ(Audio_State().sourceCount, 128);
  std::vector<int32_t> ids;
  for (int i = 0; i < 128; ++i) ids.push_back(Audio_PlaySoundSimple(0, 1.0, 1));
  for (int i = 0; i < 128; ++i) ASSERT_EQ(ids[static_cast<size_t>(i)], 400001 + i);
  EXPECT_EQ(Audio_PlaySoundSimple(0, 1.0, 1), -1);
  const int32_t stolen = Audio_PlaySoundSimple(0, 2.0, 1);
  EXPECT_EQ(stolen, 400129);
  EXPECT_EQ(VoiceAt(0).instanceId, stolen);
  EXPECT_FALSE(Audio_IsPlaying(ids[0]));
  EXPECT_TRUE(Audio_IsPlaying(ids[1]));
}

TEST_F(AudioEngineTest, FadingVoiceIsStolenBeforeAnyOther) {
  LoadTone();
  std::vector<int32_t> ids;
  for (int i = 0; i < 128; ++i) ids.push_back(Audio_PlaySoundSimple(0, 5.0, 1));
  Audio_StopSound(ids[40]);
  const int32_t id = Audio_PlaySoundSimple(0, 1.0, 1);
  ASSERT_GT(id, 0);
  EXPECT_EQ(VoiceAt(40).instanceId, id);
}

TEST_F(AudioEngineTest, StopSilencesAtOnceStopsNextTickThenFreesTheVoice) {
  LoadTone();
  const int32_t id = Audio_PlaySoundSimple(0, 1.0, 1);
  Render(1024);
  ASSERT_TRUE(Audio_IsPlaying(id));
  Audio_StopSound(id);
  EXPECT_EQ(SourceGain(VoiceAt(0)), 0.0f);
  EXPECT_EQ(VoiceAt(0).priority, kAudioFadingPriority);
  EXPECT_FALSE(Audio_IsPlaying(id));  // no longer live
  Audio_Tick();
  ALint state = 0;
  alGetSourcei(Audio_State().sources[0], AL_SOURCE_STATE, &state);
  EXPECT_EQ(state, AL_STOPPED);
  EXPECT_FALSE(VoiceAt(0).active);
  EXPECT_FALSE(Audio_IsPlaying(0));
}

TEST_F(AudioEngineTest, FadeStepsFollowRoomSpeed) {
  struct Case {
    int32_t speed, ms, steps;
  } cases[] = {{60, 1000, 62}, {30, 1000, 30}, {60, 0, 1}, {60, 1, 1}, {60, -500, 1}, {0, 1000, 1}, {-5, 1000, 1}};
  for (const Case& c : cases) {
    Room_Current()->speed = c.speed;
    EXPECT_EQ(Audio_FadeSteps(c.ms), c.steps) << c.speed << " " << c.ms;
  }
  // No room: 30 ms frames.
  Room_FreeAll();
  ASSERT_EQ(Room_Current(), nullptr);
  EXPECT_EQ(Audio_FadeSteps(1000), 33);
}

TEST_F(AudioEngineTest, VoiceFadeReachesTargetInItsStepsAndClamps) {
  LoadTone();
  const int32_t id = Audio_PlaySoundSimple(0, 1.0, 1);
  Audio_SoundGain(id, 0.0f, 1000);
  for (int i = 0; i < 61; ++i) Audio_Tick();
  EXPECT_GT(Audio_SoundGetGain(id), 0.0);
  Audio_Tick();
  EXPECT_NEAR(Audio_SoundGetGain(id), 0.0, 1e-6);
  EXPECT_GE(Audio_SoundGetGain(id), 0.0);
  // Set directly, not clamped; the source gets voice x sound.
  Audio_SoundGain(id, 2.0f, 0);
  Audio_SoundGain(0, 0.25f, 0);
  EXPECT_FLOAT_EQ(SourceGain(VoiceAt(0)), 0.5f);
}

TEST_F(AudioEngineTest, PitchIsClampedAndNamesAndTypesAnswer) {
  LoadTone();
  Audio_SoundPitch(0, 0.0f);
  EXPECT_FLOAT_EQ(static_cast<float>(Audio_SoundGetPitch(0)), 0.0039f);
  Audio_SoundPitch(0, 1000.0f);
  EXPECT_FLOAT_EQ(static_cast<float>(Audio_SoundGetPitch(0)), 256.0f);
  const int32_t id = Audio_PlaySoundSimple(1, 1.0, 0);
  EXPECT_EQ(Audio_GetName(id), "snd_two");
  EXPECT_EQ(Audio_GetName(5), "<undefined>");
  EXPECT_EQ(Audio_GetType(0), 0);
  EXPECT_EQ(Audio_GetType(9), -1);
  EXPECT_EQ(Audio_Find("snd_two"), 1);
  EXPECT_EQ(Audio_GetSoundRecord(2), nullptr);  // the count itself
}

TEST_F(AudioEngineTest, RenderedLevelFollowsTheGain) {
  LoadTone();
  Audio_PlaySoundSimple(0, 1.0, 1);
  const double full = Rms(Render(8820));
  Audio_SoundGain(0, 0.5f, 0);
  Render(2048);
  const double half = Rms(Render(8820));
  ASSERT_GT(full, 0.05);
  EXPECT_NEAR(half / full, 0.5, 0.01);
}

TEST_F(AudioEngineTest, PitchTwoDoublesTheZeroCrossings) {
  LoadTone();
  const int32_t id = Audio_PlaySoundSimple(0, 1.0, 1);
  const int base = ZeroCrossings(Render(8820));
  Audio_SoundPitch(id, 2.0f);
  Render(512);
  const int doubled = ZeroCrossings(Render(8820));
  EXPECT_NEAR(base, 2 * 441 / 5, 2);  // 441 Hz for 0.2 s
  EXPECT_NEAR(doubled, 2 * base, 3);
}

TEST_F(AudioEngineTest, ChannelCountRebuildsThePoolAndKeepsAtLeastTwo) {
  LoadTone();
  Audio_PlaySoundSimple(0, 1.0, 1);
  Audio_ChannelNum(1);
  EXPECT_EQ(Audio_State().sourceCount, 2);
  EXPECT_TRUE(Audio_State().voices.empty());
  EXPECT_GT(Audio_PlaySoundSimple(0, 1.0, 0), 0);
  EXPECT_GT(Audio_PlaySoundSimple(0, 1.0, 0), 0);
  EXPECT_EQ(Audio_PlaySoundSimple(0, 1.0, 0), -1);
}

TEST_F(AudioEngineTest, MissingSoundAnswersZeroAndLogs) {
  test::ScopedConsoleCapture capture;
  EXPECT_EQ(Audio_PlaySoundSimple(42, 1.0, 0), 0);
  EXPECT_NE(capture.text.find("Error: no sound exists for soundid 42"), std::string::npos);
}

}  // namespace

namespace {

TEST_F(AudioEngineTest, SourceOverlayListsThePlayingSources) {
  LoadTone();
  Audio_PlaySoundSimple(0, 1.0, 1);
  const int32_t half = Audio_PlaySoundSimple(0, 1.0, 1);
  const int32_t paused = Audio_PlaySoundSimple(0, 1.0, 1);
  Audio_SoundGain(half, 0.5f, 0);
  Audio_PauseSound(paused);
  Render(4410);
  const std::vector<SAudioSourceRow> rows = Audio_SourceOverlayRows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].source, Audio_State().sources[0]);
  EXPECT_EQ(rows[0].gain65536, 65536);
  EXPECT_EQ(rows[1].gain65536, 32768);
  EXPECT_EQ(rows[0].buffer, Audio_State().sounds[0]->alBuffer);
  EXPECT_EQ(rows[0].queued, 1);
  EXPECT_EQ(rows[0].sampleOffset, 4410);
  EXPECT_EQ(rows[0].bufferBytes, 4 * 44100);
  EXPECT_EQ(rows[0].bytesPerFrame, 4);
}

}  // namespace

// Without the engine started: the current room's frames, 30 ms frames before any room.
TEST(AudioFades, CountTheRoomsFramesAndThirtyMillisecondFramesWithoutARoom) {
  Room_FreeAll();
  EXPECT_EQ(Audio_FadeSteps(1000), 33);
  const int32_t room = Room_Add();
  RoomOrder_Read(&room, 1);
  Room_Start(room, false);
  ASSERT_NE(Room_Current(), nullptr);
  Room_Current()->speed = 60;
  EXPECT_EQ(Audio_FadeSteps(1000), 62);
  Room_FreeAll();
}
