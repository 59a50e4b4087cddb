// The engine on a device installed through the platform's backend: a recording device that keeps what
// it is told, so the pool it grants and the state of its sources are the test's to set.
#include <gtest/gtest.h>

#include "platform/audio/Device_Testing.h"
#include "platform/audio/recording/RecordingAudio.h"
#include "runner/Audio/Audio_Testing.h"
#include "tests/Audio/Audio_TestSupport.h"

using namespace audiotest;
namespace au = platform::audio;

namespace {

class AudioRecordingDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Audio_ResetState();
    au::Backend_Set(&backend);
  }
  void TearDown() override {
    Audio_ResetState();
    au::Backend_Set(nullptr);
  }
  au::RecordingAudioBackend backend;
};

TEST_F(AudioRecordingDeviceTest, PoolIsWhatTheDeviceGrants) {
  backend.sourceLimit = 20;
  test::ScopedConsoleCapture console;
  SoundSystem_Init(false, true);
  ASSERT_NE(backend.device, nullptr);
  EXPECT_EQ(Audio_State().sourceCount, 20);
  EXPECT_EQ(Audio_State().voiceLimit, 20);
  EXPECT_NE(console.text.find("Error creating audio sources 128"), std::string::npos);
  AudioSoundSystem_Quit();
  EXPECT_EQ(backend.device, nullptr) << "closed with the sound system";
}

TEST_F(AudioRecordingDeviceTest, VoiceFollowsItsSourceOnTheDevice) {
  SoundSystem_Init(false, true);
  ASSERT_NE(backend.device, nullptr);
  const AudioImage image = BuildImage({{"snd_a", 101, "a.wav", 0.5f, 0, 0}}, {std::vector<uint8_t>(64, 1)});
  ASSERT_TRUE(Audio_LoadSounds(image.View(), image.sondOffset, image.sondLength));
  ASSERT_TRUE(Audio_AttachWaves(image.View(), image.audoOffset, image.audoLength, 0));
  ASSERT_TRUE(Audio_Prepare());
  const int32_t buffer = Audio_GetSoundRecord(0)->alBuffer;
  ASSERT_GT(buffer, 0);
  const int32_t voice = Audio_PlaySoundSimple(0, 1.0, 0);
  const uint32_t source = Audio_State().sources[0];
  au::RecordingAudioDevice::Source played = backend.device->SourceAt(source);
  EXPECT_EQ(played.state, au::STATE_PLAYING);
  ASSERT_EQ(played.queue.size(), 1u);
  EXPECT_EQ(played.queue.front(), static_cast<uint32_t>(buffer));
  EXPECT_EQ(played.floats[au::SRC_GAIN], 0.5f);
  EXPECT_EQ(played.ints[au::SRC_RELATIVE], 1);
  EXPECT_EQ(played.ints[au::SRC_LOOPING], 0);
  EXPECT_TRUE(Audio_IsPlaying(voice));
  backend.device->Finish(source);
  EXPECT_FALSE(Audio_IsPlaying(voice));
  const int32_t next = Audio_PlaySoundSimple(0, 1.0, 1);
  EXPECT_EQ(Audio_FindVoice(next)->sourceIndex, 0) << "the ended voice is taken again";
  EXPECT_EQ(backend.device->SourceAt(source).ints[au::SRC_LOOPING], 1);
}

// An open begun ahead of the engine's start runs on a thread of its own while the game starts.
TEST_F(AudioRecordingDeviceTest, OpenBegunAheadIsTakenByTheStart) {
  AudioSoundSystem_BeginOpen(false);
  SoundSystem_Init(false, true);
  ASSERT_NE(backend.device, nullptr);
  // The backend gives out one device at a time: a second open would have left audio off.
  EXPECT_FALSE(Audio_State().off);
  EXPECT_EQ(Audio_State().sourceCount, 128);
  AudioSoundSystem_Quit();
  EXPECT_EQ(backend.device, nullptr);
}

TEST_F(AudioRecordingDeviceTest, OpenBegunAheadIsClosedByAShutDownWithoutAStart) {
  AudioSoundSystem_BeginOpen(false);
  AudioSoundSystem_Quit();
  EXPECT_EQ(backend.device, nullptr);
  EXPECT_FALSE(AudioDevice_IsOpen());
  SoundSystem_Init(false, true);
  EXPECT_NE(backend.device, nullptr) << "the next start opens one";
}

// Without a sound device the open begun ahead is the only try, and the start says once that the game
// runs without sound, after what the sound libraries said about it.
TEST_F(AudioRecordingDeviceTest, WithoutADeviceTheStartTriesOnceAndSaysSoOnce) {
  backend.noDevice = true;
  backend.libraryMessages = {"ALSA pcm.c:2666:(snd_pcm_open_noupdate) Unknown PCM default",
                             "AL lib: (EE) ALCplaybackAlsa_open: Could not open playback device 'default'"};
  test::ScopedConsoleCapture console;
  AudioSoundSystem_BeginOpen(false);
  SoundSystem_Init(false, true);
  EXPECT_EQ(backend.opens, 1);
  EXPECT_TRUE(Audio_State().off);
  const std::string said = "No sound device could be opened: the game runs without sound\n";
  ASSERT_NE(console.text.find(said), std::string::npos);
  EXPECT_EQ(console.text.find(said), console.text.rfind(said));
  EXPECT_NE(console.text.find("Sound library: ALSA pcm.c:2666:(snd_pcm_open_noupdate) Unknown PCM default\n"
                              "Sound library: AL lib: (EE) ALCplaybackAlsa_open: Could not open playback device "
                              "'default'\n" +
                              said),
            std::string::npos)
      << console.text;
  AudioSoundSystem_Quit();
  EXPECT_EQ(backend.opens, 1);
  // A start with nothing begun ahead tries by itself.
  SoundSystem_Init(false, true);
  EXPECT_EQ(backend.opens, 2);
}

TEST_F(AudioRecordingDeviceTest, NoAudioBeginsNoOpen) {
  AudioSoundSystem_BeginOpen(true);
  SoundSystem_Init(true, true);
  EXPECT_EQ(backend.device, nullptr);
  EXPECT_FALSE(AudioDevice_IsOpen());
}

// OpenAL Soft's device and context made on another thread than the one that plays: a tone is heard.
class AudioBegunAheadTest : public AudioFixture {};

TEST_F(AudioBegunAheadTest, DeviceMadeOnItsThreadPlays) {
  Audio_ResetState();
  Audio_State().threadsByHand = true;
  Audio_State().deviceKind = AudioDeviceKind::Loopback;
  AudioSoundSystem_BeginOpen(false);
  SoundSystem_Init(false, true);
  ASSERT_TRUE(AudioDevice_IsOpen());
  const std::string wav = dir.File("tone.wav");
  ASSERT_TRUE(WriteToneWav(wav, 0.5, 44100, 1, 441.0));
  Load(BuildImage({{"snd_tone", 101, "tone.wav", 1.0f, 0, 0}}, {ReadBytes(wav)}));
  EXPECT_NEAR(Rms(Render(2000)), 0.0, 1e-6);
  ASSERT_GE(Audio_PlaySoundSimple(0, 1.0, 0), 0);
  EXPECT_GT(Rms(Render(2000)), 0.1);
}

}  // namespace
