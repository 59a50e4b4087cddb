#include <AL/al.h>
#include <gtest/gtest.h>

#include "runner/Audio/Audio_Emitter.h"
#include "tests/Audio/Audio_TestSupport.h"

using namespace audiotest;

namespace {

class AudioEmitterTest : public AudioFixture {
 protected:
  void SetUp() override {
    AudioFixture::SetUp();
    const std::string wav = dir.File("tone.wav");
    ASSERT_TRUE(WriteToneWav(wav, 1.0, 44100, 1, 441.0));
    Load(BuildImage({{"snd_tone", 101, "tone.wav", 1.0f, 0, 0}}, {ReadBytes(wav)}));
  }
  // The level of one voice, rendered alone.
  double Level(int32_t id) {
    Render(2048);
    const double rms = Rms(Render(8820));
    Audio_StopSound(id);
    Audio_Tick();
    Audio_Tick();
    return rms;
  }
};

// Straight ahead of the listener (looking down +z) a source keeps the centre's panning, so the level
// against a plain play is the distance gain alone.
TEST_F(AudioEmitterTest, InverseDistanceGainFollowsItsFormula) {
  const double reference = Level(Audio_PlaySoundSimple(0, 1.0, 1));
  ASSERT_GT(reference, 0.05);
  struct Case {
    double distance, ref, rolloff;
  } cases[] = {{4, 1, 1}, {10, 2, 0.5}, {1, 1, 1}};
  for (const Case& c : cases) {
    const int32_t id = Audio_PlaySoundAt(0, 0, 0, c.distance, c.ref, 100000, c.rolloff, 1, 1.0);
    const double expected = c.ref / (c.ref + c.rolloff * (c.distance - c.ref));
    EXPECT_NEAR(Level(id) / reference, expected, 0.01) << c.distance;
  }
}

TEST_F(AudioEmitterTest, EmitterGainScalesItsVoicesAndFreeingStopsThem) {
  const int32_t emitter = Audio_EmitterCreate();
  ASSERT_EQ(emitter, 0);
  Audio_EmitterPosition(emitter, 0, 0, 1);
  Audio_EmitterFalloff(emitter, 1, 100000, 1);
  const int32_t full = Audio_PlaySound(emitter, 0, 1, 1.0);
  ASSERT_GT(full, 400000);
  Audio_Tick();
  Render(2048);
  const double one = Rms(Render(8820));
  Audio_EmitterGain(emitter, 0.25f);
  Audio_EmitterGain(emitter, -1.0f);  // ignored
  EXPECT_FLOAT_EQ(static_cast<float>(Audio_EmitterGetGain(emitter)), 0.25f);
  Audio_Tick();
  Render(2048);
  EXPECT_NEAR(Rms(Render(8820)) / one, 0.25, 0.01);
  Audio_EmitterFree(emitter);
  EXPECT_FALSE(Audio_EmitterExists(emitter));
  EXPECT_FALSE(Audio_IsPlaying(full));
  // A freed emitter is taken again with its settings; playing on an inactive one fails.
  EXPECT_EQ(Audio_PlaySound(emitter, 0, 0, 1.0), -1);
  EXPECT_EQ(Audio_EmitterCreate(), 0);
  EXPECT_FLOAT_EQ(static_cast<float>(Audio_EmitterGetGain(0)), 0.25f);
  EXPECT_EQ(Audio_EmitterCreate(), 1);
}

// The table grows eight empty slots at a time; a slot answers only once an emitter is made in it.
TEST_F(AudioEmitterTest, SlotsWithoutAnEmitterAreNotValid) {
  ASSERT_EQ(Audio_EmitterCreate(), 0);
  EXPECT_EQ(Audio_State().emitters.size(), 8u);
  Audio_EmitterPosition(3, 5, 6, 7);
  Audio_EmitterGain(3, 0.5f);
  struct Case {
    const char* what;
    double got, want;
  } before[] = {{"gain", Audio_EmitterGetGain(3), 0.0},
                {"pitch", Audio_EmitterGetPitch(3), 1.0},
                {"mask", static_cast<double>(Audio_EmitterGetListenerMask(3)), 1.0},
                {"exists", Audio_EmitterExists(3) ? 1.0 : 0.0, 0.0}};
  for (const Case& c : before) EXPECT_EQ(c.got, c.want) << c.what;
  for (int32_t i = 1; i <= 8; ++i) ASSERT_EQ(Audio_EmitterCreate(), i);
  EXPECT_EQ(Audio_State().emitters.size(), 16u);
  float at[3] = {-1, -1, -1};
  Audio_EmitterGetPosition(3, at);
  EXPECT_EQ(at[0], 0.0f);  // the position set before the emitter was made is gone
  EXPECT_EQ(Audio_EmitterGetGain(3), 1.0);
}

// A sample voice whose source has stopped leaves its emitter at the next update and is free.
TEST_F(AudioEmitterTest, StoppedVoiceLeavesItsEmitter) {
  const int32_t emitter = Audio_EmitterCreate();
  const int32_t id = Audio_PlaySound(emitter, 0, 0, 1.0);
  CAudioVoice* v = Audio_FindVoice(id);
  ASSERT_NE(v, nullptr);
  Audio_Tick();
  ASSERT_TRUE(v->active);
  Audio_Device().Stop(Audio_State().sources[static_cast<size_t>(v->sourceIndex)]);
  Audio_Tick();
  EXPECT_FALSE(v->active);
  EXPECT_EQ(v->emitter, -1);
  EXPECT_TRUE(Audio_State().emitters[0].voices.empty());
}

// The update pushes the listener setting by setting, each followed by its own error line.
TEST_F(AudioEmitterTest, ListenerUpdateReportsErrorsByTheSetting) {
  alSourcef(0xFFFFFFu, AL_GAIN, 1.0f);  // no such source: an error is pending
  test::ScopedConsoleCapture console;
  Audio_Tick();
  EXPECT_NE(console.text.find("Error setting listener position 40961\n"), std::string::npos) << console.text;
  EXPECT_EQ(console.text.find("Audio_Tick Start"), std::string::npos) << console.text;
}

// A falloff change reaches the playing voices at once; an error after a voice is reported.
TEST_F(AudioEmitterTest, FalloffUpdatesPlayingVoicesAndReportsErrors) {
  const int32_t emitter = Audio_EmitterCreate();
  const int32_t id = Audio_PlaySound(emitter, 0, 1, 1.0);
  CAudioVoice* v = Audio_FindVoice(id);
  ASSERT_NE(v, nullptr);
  const uint32_t source = Audio_State().sources[static_cast<size_t>(v->sourceIndex)];
  alSourcef(0xFFFFFFu, AL_GAIN, 1.0f);  // no such source: an error is pending
  test::ScopedConsoleCapture console;
  Audio_EmitterFalloff(emitter, 7.0f, 70.0f, 0.5f);
  EXPECT_NE(console.text.find("Error updating emitter\n"), std::string::npos) << console.text;
  float reference = 0.0f;
  alGetSourcef(source, AL_REFERENCE_DISTANCE, &reference);
  EXPECT_EQ(reference, 7.0f);
}

// A pitch change reaches the emitter's live voices at once, but not a voice already fading out.
TEST_F(AudioEmitterTest, PitchSkipsVoicesThatAreStopping) {
  const int32_t emitter = Audio_EmitterCreate();
  CAudioVoice* live = Audio_FindVoice(Audio_PlaySound(emitter, 0, 1, 1.0));
  const int32_t stoppingId = Audio_PlaySound(emitter, 0, 1, 1.0);
  CAudioVoice* stopping = Audio_FindVoice(stoppingId);
  ASSERT_NE(live, nullptr);
  ASSERT_NE(stopping, nullptr);
  Audio_StopSound(stoppingId);  // faded: in its stop countdown
  Audio_EmitterPitch(emitter, 2.0f);
  struct Case {
    const CAudioVoice* voice;
    float pitch;
  } cases[] = {{live, 2.0f}, {stopping, 1.0f}};
  for (const Case& c : cases) {
    float pitch = 0.0f;
    alGetSourcef(Audio_State().sources[static_cast<size_t>(c.voice->sourceIndex)], AL_PITCH, &pitch);
    EXPECT_FLOAT_EQ(pitch, c.pitch);
  }
}

TEST_F(AudioEmitterTest, ListenerAnswersOnlyForIndexZero) {
  Audio_ListenerPosition(1, 5, 5, 5);
  Audio_SetMasterGain(0, -2.0);
  EXPECT_EQ(Audio_GetMasterGain(0), 0.0);
  Audio_SetMasterGain(0, 0.5);
  EXPECT_EQ(Audio_GetMasterGain(0), 0.5);
  EXPECT_EQ(Audio_GetMasterGain(1), 0.0);
  EXPECT_EQ(Audio_GetListenerInfo(1), -1);
  EXPECT_EQ(Audio_ListenerGetData(1), -1);
  EXPECT_EQ(Audio_State().listener.x, 0.0f);
  EXPECT_EQ(Audio_State().listener.lookZ, 1.0f);
  EXPECT_EQ(Audio_State().listener.upY, 1.0f);
  test::ScopedConsoleCapture capture;
  Audio_FalloffSetModel(7);
  EXPECT_NE(capture.text.find("Attempting to set audio falloff to unknown model"), std::string::npos);
}

}  // namespace
