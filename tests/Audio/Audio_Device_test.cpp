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
  SoundSystem_Quit();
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

}  // namespace
