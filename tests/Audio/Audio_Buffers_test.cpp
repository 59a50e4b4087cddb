#include <gtest/gtest.h>

#include <AL/al.h>

#include "runner/Audio/Audio_Buffers.h"
#include "runner/Audio/Audio_Ogg.h"
#include "runner/Audio/Audio_Testing.h"
#include "runner/Buffer/Buffer.h"
#include "runner/Buffer/Buffer_State.h"
#include "runner/DS/DS_Map.h"
#include "runner/DS/DS_Native.h"
#include "runner/File/File_Folders.h"
#include "runner/File/File_Testing.h"
#include "tests/Audio/Audio_TestSupport.h"

using namespace audiotest;

namespace {

struct QueueEvent {
  int32_t subtype, queue, buffer, shutdown;
};
std::vector<QueueEvent> g_events;

double MapReal(CDS_Map* map, const char* name) {
  SValue key = CodeValue_Undefined();
  CodeValue_SetString(&key, name);
  const auto* entry = map->Find(&key);
  Value_Free(&key);
  return entry != nullptr ? entry->value.val : -99999.0;
}

class AudioBuffersTest : public AudioFixture {
 protected:
  void SetUp() override {
    AudioFixture::SetUp();
    Buffer_ResetState();
    g_events.clear();
    SetAudioHook(&Audio_Hooks::postMapEvent, [](int32_t map, int32_t subtype) {
      CDS_Map* m = DsMap_Get(map);
      g_events.push_back({subtype, static_cast<int32_t>(MapReal(m, "queue_id")),
                          static_cast<int32_t>(MapReal(m, "buffer_id")),
                          static_cast<int32_t>(MapReal(m, "queue_shutdown"))});
    });
  }
  void TearDown() override {
    AudioFixture::TearDown();
    SetAudioHook(&Audio_Hooks::postMapEvent, nullptr);
    Buffer_ResetState();
  }
  // A data buffer of `bytes` bytes, all used, every 16-bit sample `value` (or every byte for 8-bit).
  int32_t DataBuffer(int32_t bytes, int16_t value = 0) {
    const int32_t id = Buffer_Create(bytes, eBuffer_Fixed, 1);
    IBuffer* b = Buffer_GetByIndex(id);
    for (int32_t i = 0; i + 1 < bytes; i += 2) std::memcpy(b->GetDataPtr() + i, &value, 2);
    b->RaiseUsedSize(bytes);
    return id;
  }
  static int32_t LiveBufferSounds() {
    int32_t n = 0;
    for (auto& r : Audio_State().bufferSounds) n += r != nullptr ? 1 : 0;
    return n;
  }
};

TEST_F(AudioBuffersTest, BufferSoundLengthAndRateFollowFormatChannelsAndClamps) {
  struct Case {
    int32_t bytes, format, rate, offset, length, channels;
    double seconds;
    int32_t alRate, alChannels, alBits;
  } cases[] = {
      {32000, eBuffer_S16, 16000, 0, 0, 0, 1.0, 16000, 1, 16}, {32000, eBuffer_S16, 16000, 0, 0, 1, 0.5, 16000, 2, 16},
      {32000, eBuffer_S16, 16000, 0, 0, 2, 1.0, 16000, 1, 16},  // three-dimensional plays as mono
      {2000, eBuffer_U8, 500, 0, 0, 0, 2.0, 1000, 1, 8},       {96000, eBuffer_S16, 96000, 0, 0, 0, 1.0, 48000, 1, 16},
      {100, eBuffer_U8, 1000, -10, 0, 0, 0.1, 1000, 1, 8},     {100, eBuffer_U8, 1000, 40, 0, 0, 0.06, 1000, 1, 8},
      {100, eBuffer_U8, 1000, 40, 20, 0, 0.02, 1000, 1, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bytes << " bytes, format " << c.format << ", rate " << c.rate << ", offset "
                                    << c.offset);
    const int32_t data = DataBuffer(c.bytes);
    const int32_t id = Audio_CreateBufferSound(data, c.format, c.rate, c.offset, c.length, c.channels);
    ASSERT_GE(id, kAudioBufferSoundBase);
    EXPECT_NEAR(Audio_SoundLength(id), c.seconds, 1e-6);
    const ALuint b = static_cast<ALuint>(Audio_GetSoundRecord(id)->alBuffer);
    ALint rate = 0, channels = 0, bits = 0;
    alGetBufferi(b, AL_FREQUENCY, &rate);
    alGetBufferi(b, AL_CHANNELS, &channels);
    alGetBufferi(b, AL_BITS, &bits);
    EXPECT_EQ(rate, c.alRate);
    EXPECT_EQ(channels, c.alChannels);
    EXPECT_EQ(bits, c.alBits);
    EXPECT_EQ(Buffer_GetByIndex(data)->InUse(), 1);
    EXPECT_EQ(Audio_FreeBufferSound(id), 1);
    EXPECT_EQ(Buffer_GetByIndex(data)->InUse(), 0);
    EXPECT_EQ(Audio_FreeBufferSound(id), 0);
  }
}

TEST_F(AudioBuffersTest, BufferSoundRefusalsCreateNothing) {
  const int32_t data = DataBuffer(100);
  const int32_t empty = Buffer_Add(new IBuffer());
  struct Case {
    int32_t buffer, format, offset, length, channels;
    const char* says;
  } cases[] = {
      {data, eBuffer_S8, 0, 0, 0, "unsupported format (use buffer_u8,buffer_s16)"},
      {data, eBuffer_U8, 0, 0, 3, "channels should be audio_mono, audio_stereo, or audio_3d"},
      {99, eBuffer_U8, 0, 0, 0, "Invalid buffer id: 99"},
      {empty, eBuffer_U8, 0, 0, 0, "not queueing data, buffer 1 is empty"},
      {data, eBuffer_U8, 50, 51, 0, "not enough data in buffer to create sound with offset 50 length 51"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    test::ScopedConsoleCapture console;
    EXPECT_EQ(Audio_CreateBufferSound(c.buffer, c.format, 8000, c.offset, c.length, c.channels), -1);
    EXPECT_NE(console.text.find(c.says), std::string::npos) << console.text;
  }
  EXPECT_EQ(LiveBufferSounds(), 0);
  EXPECT_EQ(Buffer_GetByIndex(data)->InUse(), 0);
}

TEST_F(AudioBuffersTest, BufferSoundPlaysItsSamples) {
  const int32_t quiet = Audio_CreateBufferSound(DataBuffer(8820, 4000), eBuffer_S16, kLoopbackRate, 0, 0, 0);
  const int32_t loud = Audio_CreateBufferSound(DataBuffer(8820, 12000), eBuffer_S16, kLoopbackRate, 0, 0, 0);
  ASSERT_GT(Audio_PlaySoundSimple(quiet, 1, 0), 0);
  const double a = Rms(Render(2000));
  Audio_StopAll(true);
  ASSERT_GT(Audio_PlaySoundSimple(loud, 1, 0), 0);
  const double b = Rms(Render(2000));
  EXPECT_GT(a, 0.01);
  EXPECT_NEAR(b / a, 3.0, 0.01);
}

TEST_F(AudioBuffersTest, QueuedPiecesPlayInOrderAndAreReportedAndFreedOnceDone) {
  const int32_t queue = Audio_CreatePlayQueue(eBuffer_S16, kLoopbackRate, 0);
  ASSERT_EQ(queue, kAudioQueueBase);
  const int32_t frames = 4410;
  const int16_t levels[3] = {4000, 8000, 12000};
  int32_t data[3];
  int32_t voice = -1;
  for (int i = 0; i < 3; ++i) {
    data[i] = DataBuffer(frames * 2, levels[i]);
    const int32_t v = Audio_QueueSound(queue, data[i], 0, 0);
    ASSERT_GT(v, kAudioVoiceBase);
    if (voice < 0) voice = v;
    EXPECT_EQ(v, voice) << "every piece goes to the queue's one voice";
  }
  EXPECT_EQ(LiveBufferSounds(), 3);
  ASSERT_GT(Audio_PlaySoundSimple(queue, 10, 0), 0);
  const std::vector<float> mix = Render(frames * 3 + 1000);
  // The middle of each piece, level relative to the first.
  double level[3];
  for (int i = 0; i < 3; ++i) {
    const auto from = mix.begin() + (i * frames + 1000) * 2;
    level[i] = Rms(std::vector<float>(from, from + 2000 * 2));
  }
  EXPECT_NEAR(level[1] / level[0], 2.0, 0.01);
  EXPECT_NEAR(level[2] / level[0], 3.0, 0.01);
  EXPECT_LT(Rms(std::vector<float>(mix.end() - 800, mix.end())), 1e-4) << "silent after the last piece";
  EXPECT_TRUE(g_events.empty()) << "pieces are reported by the frame update";
  Audio_Tick();
  ASSERT_EQ(g_events.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(g_events[i].subtype, kAudioQueueEvent);
    EXPECT_EQ(g_events[i].queue, queue);
    EXPECT_EQ(g_events[i].buffer, data[i]);
    EXPECT_EQ(g_events[i].shutdown, 0);
    EXPECT_EQ(Buffer_GetByIndex(data[i])->InUse(), 0);
  }
  EXPECT_EQ(LiveBufferSounds(), 0);
  // Pieces queued after the queue ran dry play when it is played again.
  g_events.clear();
  ASSERT_GT(Audio_QueueSound(queue, data[2], 0, 0), 0);
  ASSERT_GT(Audio_PlaySoundSimple(queue, 10, 0), 0);
  EXPECT_GT(Rms(Render(2000)), level[0]);
  Render(frames);
  Audio_Tick();
  ASSERT_EQ(g_events.size(), 1u);
  EXPECT_EQ(g_events[0].buffer, data[2]);
}

TEST_F(AudioBuffersTest, FreeingQueueReportsUnplayedPiecesAsShutDown) {
  const int32_t queue = Audio_CreatePlayQueue(eBuffer_U8, 8000, 0);
  const int32_t a = DataBuffer(800), b = DataBuffer(800);
  ASSERT_GT(Audio_QueueSound(queue, a, 0, 0), 0);
  ASSERT_GT(Audio_QueueSound(queue, b, 0, 0), 0);
  EXPECT_EQ(Audio_FreePlayQueue(queue), 1);
  ASSERT_EQ(g_events.size(), 2u);
  EXPECT_EQ(g_events[0].buffer, a);
  EXPECT_EQ(g_events[1].buffer, b);
  EXPECT_EQ(g_events[0].shutdown, 1);
  EXPECT_EQ(g_events[1].shutdown, 1);
  EXPECT_EQ(LiveBufferSounds(), 0);
  EXPECT_EQ(Audio_FreePlayQueue(queue), 0);
  test::ScopedConsoleCapture console;
  EXPECT_EQ(Audio_QueueSound(queue, a, 0, 0), -1);
  EXPECT_NE(console.text.find("Invalid queue id: 200000"), std::string::npos);
  EXPECT_EQ(LiveBufferSounds(), 0);
}

TEST_F(AudioBuffersTest, QueueRefusalsAndClamps) {
  test::ScopedConsoleCapture console;
  EXPECT_EQ(Audio_CreatePlayQueue(eBuffer_S16, 8000, 3), -1);
  EXPECT_EQ(Audio_CreatePlayQueue(eBuffer_F32, 8000, 0), -1);
  EXPECT_NE(console.text.find("audio_create_play_queue: unsupported format"), std::string::npos);
  const int32_t low = Audio_CreatePlayQueue(eBuffer_S16, 10, 0);
  const int32_t high = Audio_CreatePlayQueue(eBuffer_S16, 96000, 1);
  EXPECT_EQ(high, low + 1);
  EXPECT_EQ(Audio_GetSoundRecord(low)->sampleRate, 1000);
  EXPECT_EQ(Audio_GetSoundRecord(high)->sampleRate, 48000);
  EXPECT_NE(console.text.find("create queue 200001"), std::string::npos);
  // The queue's format reaches its pieces: a stereo queue's piece is a stereo buffer.
  ASSERT_GT(Audio_QueueSound(high, DataBuffer(400), 0, 0), 0);
  EXPECT_NEAR(Audio_GetSoundRecord(kAudioBufferSoundBase)->length, 400.0 / (48000 * 4), 1e-7);
}

// A queue's voice stays its own while pieces wait on it, and once another sound has taken it the queue
// moves to a voice of its own rather than feed that sound's source.
TEST_F(AudioBuffersTest, QueueNeverFeedsAVoiceAnotherSoundTook) {
  const int32_t queue = Audio_CreatePlayQueue(eBuffer_S16, kLoopbackRate, 0);
  const int32_t other = Audio_CreateBufferSound(DataBuffer(44100 * 2, 6000), eBuffer_S16, kLoopbackRate, 0, 0, 0);
  const int32_t queued = Audio_QueueSound(queue, DataBuffer(882, 3000), 0, 0);
  ASSERT_GT(queued, 0);
  const int32_t otherVoice = Audio_PlaySoundSimple(other, 1, 0);
  ASSERT_GT(otherVoice, 0);
  EXPECT_NE(Audio_FindVoice(otherVoice)->sourceIndex, Audio_FindVoice(queued)->sourceIndex)
      << "a voice holding unplayed pieces was taken";
  Audio_StopSound(otherVoice);
  Audio_Tick();
  Audio_Tick();
  ASSERT_GT(Audio_PlaySoundSimple(queue, 10, 0), 0);
  Render(2000);
  Audio_Tick();
  ASSERT_EQ(g_events.size(), 1u);
  // The queue ran dry; its voice is free for the next sound, which takes it.
  const int32_t second = Audio_PlaySoundSimple(other, 1, 0);
  const int32_t takenSource = Audio_FindVoice(second)->sourceIndex;
  const int32_t requeued = Audio_QueueSound(queue, DataBuffer(882, 3000), 0, 0);
  ASSERT_GT(requeued, 0);
  EXPECT_NE(Audio_FindVoice(requeued)->sourceIndex, takenSource);
  EXPECT_TRUE(Audio_IsPlaying(second));
  ALint queuedOnTaken = -1;
  alGetSourcei(Audio_State().sources[static_cast<size_t>(takenSource)], AL_BUFFERS_QUEUED, &queuedOnTaken);
  EXPECT_EQ(queuedOnTaken, 1) << "only the sound's own buffer";
}

TEST_F(AudioBuffersTest, StoppingAQueueVoiceReportsItsPiecesAsShutDown) {
  const int32_t queue = Audio_CreatePlayQueue(eBuffer_S16, kLoopbackRate, 0);
  const int32_t data = DataBuffer(44100, 3000);
  ASSERT_GT(Audio_QueueSound(queue, data, 0, 0), 0);
  const int32_t voice = Audio_PlaySoundSimple(queue, 10, 0);
  Render(100);
  Audio_StopVoice(Audio_FindVoice(voice), true);
  ASSERT_EQ(g_events.size(), 1u);
  EXPECT_EQ(g_events[0].buffer, data);
  EXPECT_EQ(g_events[0].shutdown, 1);
  EXPECT_EQ(LiveBufferSounds(), 0);
}

TEST_F(AudioBuffersTest, StreamsAreFoundInSaveAreaThenBundleAndDestroyedSafelyWhilePlaying) {
  test::TempDir save, bundle;
  File_SetSaveArea(save.path().c_str());
  File_SetBundle(bundle.path().c_str());
  ASSERT_TRUE(WriteToneOgg(bundle.File("music.ogg"), 1.0, 44100, 1, 440));
  ASSERT_TRUE(WriteToneOgg(bundle.File("both.ogg"), 0.5, 44100, 1, 440));
  ASSERT_TRUE(WriteToneOgg(save.File("both.ogg"), 0.5, 44100, 1, 440));
  test::ScopedConsoleCapture console;
  const int32_t music = Audio_CreateStream("music.ogg");
  const int32_t both = Audio_CreateStream("both.ogg");
  EXPECT_EQ(music, kAudioStreamBase);
  EXPECT_EQ(both, kAudioStreamBase + 1);
  EXPECT_EQ(Audio_GetSoundRecord(music)->filePath, bundle.File("music.ogg"));
  EXPECT_EQ(Audio_GetSoundRecord(both)->filePath, save.File("both.ogg"));
  EXPECT_EQ(Audio_GetType(music), 1);
  EXPECT_EQ(Audio_CreateStream("absent.ogg"), -1);
  EXPECT_NE(console.text.find("audio_create_stream : could not file file 'absent.ogg'"), std::string::npos);

  const int32_t voice = Audio_PlaySoundSimple(music, 1, 0);
  ASSERT_GT(voice, 0);
  Audio_StepThreads();  // the stream thread starts the voice's stream
  EXPECT_GT(Rms(Render(441)), 0.01);
  EXPECT_EQ(Audio_DestroyStream(music), 1);
  EXPECT_EQ(Audio_GetSoundRecord(music), nullptr);
  // The record outlives the destruction while the thread still reads it: until the stop has reached it.
  Audio_Tick();
  EXPECT_EQ(Audio_State().retiredStreams.size(), 1u);
  for (int cycle = 0; cycle < 4 && !Audio_State().retiredStreams.empty(); ++cycle) {
    Audio_StepThreads();
    Audio_Tick();
  }
  EXPECT_TRUE(Audio_State().retiredStreams.empty());
  EXPECT_FALSE(Audio_IsPlaying(voice));
  EXPECT_EQ(Audio_DestroyStream(music), -1);
  EXPECT_EQ(Audio_DestroyStream(5), -1);
  EXPECT_NE(console.text.find("audio_destroy_stream : Invalid stream id: 5"), std::string::npos);
  EXPECT_EQ(Audio_CreateStream("music.ogg"), music) << "the slot is taken again";
}

}  // namespace
