#include <AL/al.h>
#include <gtest/gtest.h>

#include "runner/Audio/Audio_Ogg.h"
#include "runner/Audio/Audio_Sync.h"
#include "runner/Audio/Audio_Testing.h"
#include "runner/File/File_Folders.h"
#include "runner/File/File_Testing.h"
#include "tests/Audio/Audio_TestSupport.h"

using namespace audiotest;

namespace {

class AudioStreamTest : public AudioFixture {
 protected:
  void SetUp() override {
    AudioFixture::SetUp();
    File_SetBundle(dir.path().c_str());
  }
  // Renders `seconds` of the mix in steps, a cycle of the stream threads before each.
  std::vector<float> Play(double seconds) {
    std::vector<float> all;
    const int32_t step = 2205;  // 50 ms
    for (int32_t done = 0; done < static_cast<int32_t>(seconds * 44100); done += step) {
      Audio_StepThreads();
      std::vector<float> part = Render(step);
      all.insert(all.end(), part.begin(), part.end());
      Audio_Tick();
    }
    return all;
  }
  // A cycle of the stream threads: the one serving the voice's source starts it.
  bool StepStartsSource(int32_t sourceIndex) {
    Audio_StepThreads();
    ALint state = 0;
    alGetSourcei(Audio_State().sources[static_cast<size_t>(sourceIndex)], AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
  }
  void LoadOggBeside(double seconds, int channels, double hz, const char* file = "tone.ogg") {
    ASSERT_TRUE(WriteToneOgg(dir.File(file), seconds, 44100, channels, hz));
    Load(BuildImage({{"snd_music", 100, file, 1.0f, 0, 0}}, {}));
  }
};

TEST_F(AudioStreamTest, FileStreamPlaysItsToneThenEndsAndFreesTheVoice) {
  LoadOggBeside(1.0, 1, 441.0);
  EXPECT_EQ(Audio_GetType(0), 1);
  EXPECT_NEAR(Audio_SoundLength(0), 1.0, 1e-3);
  const int32_t id = Audio_PlaySoundSimple(0, 10.0, 0);
  ASSERT_GT(id, 400000);
  ASSERT_TRUE(StepStartsSource(0));
  const std::vector<float> first = Play(0.5);
  EXPECT_GT(Rms(first), 0.1);
  EXPECT_NEAR(ZeroCrossings(first), 441, 8);  // 441 Hz for half a second
  EXPECT_TRUE(Audio_IsPlaying(0));
  const std::vector<float> rest = Play(1.0);
  std::vector<float> tail(rest.end() - 8820, rest.end());
  EXPECT_EQ(Rms(tail), 0.0);
  EXPECT_FALSE(Audio_IsPlaying(id));
  EXPECT_FALSE(Audio_State().voices[0]->active);
}

TEST_F(AudioStreamTest, LoopingStreamKeepsPlayingPastItsEnd) {
  LoadOggBeside(0.5, 2, 441.0);
  const int32_t id = Audio_PlaySoundSimple(0, 10.0, 1);
  ASSERT_TRUE(StepStartsSource(0));
  const std::vector<float> mix = Play(1.6);
  std::vector<float> tail(mix.end() - 8820, mix.end());
  EXPECT_GT(Rms(tail), 0.1);
  EXPECT_TRUE(Audio_IsPlaying(id));
  const double position = Audio_GetTrackPos(id);
  EXPECT_GE(position, 0.0);
  EXPECT_LE(position, 0.5);
}

TEST_F(AudioStreamTest, StartOffsetSeeksBeforeTheFirstDecode) {
  LoadOggBeside(3.0, 1, 441.0);
  Audio_SoundSetTrackPosition(0, 5.0);  // past the end: ignored
  EXPECT_EQ(Audio_GetTrackPos(0), 0.0);
  Audio_SoundSetTrackPosition(0, 2.5);
  EXPECT_DOUBLE_EQ(Audio_GetTrackPos(0), 2.5);
  const int32_t id = Audio_PlaySoundSimple(0, 1.0, 0);
  ASSERT_TRUE(StepStartsSource(0));
  EXPECT_NEAR(Audio_GetTrackPos(id), 2.5, 0.02);
  Play(0.2);
  EXPECT_NEAR(Audio_GetTrackPos(id), 2.7, 0.1);
  // Half a second remained: the stream ends within the next second.
  Play(0.8);
  EXPECT_FALSE(Audio_IsPlaying(id));
}

TEST_F(AudioStreamTest, StopThenPlayBeforeTheThreadsNextCycleStartsTheNewStream) {
  LoadOggBeside(2.0, 1, 441.0);
  const int32_t first = Audio_PlaySoundSimple(0, 1.0, 0);
  ASSERT_TRUE(StepStartsSource(0));
  Audio_StopSound(first);
  Audio_Tick();  // stop requested: command 8 posted
  const int32_t second = Audio_PlaySoundSimple(0, 1.0, 0);
  ASSERT_GT(second, first);
  EXPECT_TRUE(Audio_IsPlaying(second));
  const std::vector<float> mix = Play(0.3);
  EXPECT_GT(Rms(mix), 0.1);
  EXPECT_TRUE(Audio_IsPlaying(second));
}

// A stopped stream's voice waits for its thread to let it go; until then it must not read as playing,
// or a query right after a fade-out depends on the thread's timing.
TEST_F(AudioStreamTest, StoppedStreamIsNotPlayingWhileItsThreadReleasesIt) {
  LoadOggBeside(2.0, 1, 441.0);
  const int32_t voice = Audio_PlaySoundSimple(0, 1.0, 1);
  ASSERT_TRUE(StepStartsSource(0));
  Audio_StopSound(0);
  for (int tick = 0; tick < 3; ++tick) Audio_Tick();  // fade tick, stop, countdown cleared
  EXPECT_FALSE(Audio_IsPlaying(voice));
  EXPECT_FALSE(Audio_IsPlaying(0));
}

// A stream the thread cannot open leaves its channel busy with nothing playing: the voice reads as
// playing, and the thread's line reaches the console, until the game stops it.
TEST_F(AudioStreamTest, StreamThatCannotOpenPlaysOnUntilStopped) {
  ASSERT_TRUE(WriteToneOgg(dir.File("gone.ogg"), 0.5, 44100, 1, 441.0));
  ASSERT_TRUE(WriteToneWav(dir.File("broken.ogg"), 0.1, 44100, 1, 441.0));  // not an Ogg stream
  struct Row {
    SoundSpec sound;
    bool removeAfterPlay;
    const char* line;
  } rows[] = {
      {{"snd_gone", 100, "gone.ogg", 1.0f, 0, 0}, true, "): Could not open Ogg file "},
      {{"snd_broken", 100, "broken.ogg", 1.0f, 0, 0}, false, "): ov_open error -"},
      {{"snd_image", 102, "image.ogg", 1.0f, 0, 0}, false, "): ov_open_callbacks error -"},
  };
  std::vector<SoundSpec> specs;
  for (const Row& r : rows) specs.push_back(r.sound);
  Load(BuildImage(specs, {ReadBytes(dir.File("broken.ogg"))}));
  for (int32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(rows[i].sound.name);
    test::ScopedConsoleCapture capture;
    const int32_t id = Audio_PlaySoundSimple(i, 1.0, 0);
    ASSERT_GT(id, 0);
    if (rows[i].removeAfterPlay) std::remove(dir.File(rows[i].sound.fileName).c_str());
    for (int cycle = 0; cycle < 3; ++cycle) {
      Audio_StepThreads();
      Audio_Tick();
    }
    EXPECT_NE(capture.text.find(rows[i].line), std::string::npos) << capture.text;
    EXPECT_EQ(Rms(Render(2205)), 0.0);
    EXPECT_TRUE(Audio_IsPlaying(id));
    Audio_StopSound(id);
    for (int cycle = 0; cycle < 3; ++cycle) {
      Audio_StepThreads();
      Audio_Tick();
    }
    EXPECT_FALSE(Audio_IsPlaying(id));
  }
}

TEST_F(AudioStreamTest, MissingFileIsReportedAndNothingPlays) {
  Load(BuildImage({{"snd_gone", 100, "gone.ogg", 1.0f, 0, 0}}, {}));
  test::ScopedConsoleCapture capture;
  Audio_PlaySoundSimple(0, 1.0, 0);
  EXPECT_NE(capture.text.find("could not find audio file for sound gone.ogg"), std::string::npos);
  EXPECT_FALSE(Audio_IsPlaying(0));
}

// The decoder's PCM against oggdec's (float libvorbis): the same frame count, within 2 LSB.
TEST_F(AudioStreamTest, DecodedPcmMatchesOggdec) {
  const std::string ogg = dir.File("ref.ogg");
  ASSERT_TRUE(WriteToneOgg(ogg, 1.3, 44100, 2, 330.0));
  const std::string raw = dir.File("ref.raw");
  ASSERT_EQ(std::system(("oggdec -Q -R -b 16 -e 0 -s 1 -o '" + raw + "' '" + ogg + "'").c_str()), 0);
  const std::vector<uint8_t> reference = ReadBytes(raw);
  const std::vector<uint8_t> image = ReadBytes(ogg);
  CAudioSound sound;
  sound.compressed = true;
  sound.data = image.data();
  sound.dataSize = static_cast<int32_t>(image.size());
  SOggChannel channel;
  std::string error;
  ASSERT_TRUE(Audio_OggOpenStream(&channel, &sound, &error)) << error;
  std::vector<uint8_t> decoded(reference.size() + 65536);
  size_t got = 0;
  for (long n; (n = Audio_OggRead(&channel, reinterpret_cast<char*>(decoded.data() + got), 4096)) > 0;)
    got += static_cast<size_t>(n);
  ASSERT_EQ(got, reference.size());
  int worst = 0;
  for (size_t i = 0; i + 1 < got; i += 2) {
    int16_t a, b;
    std::memcpy(&a, decoded.data() + i, 2);
    std::memcpy(&b, reference.data() + i, 2);
    worst = std::max(worst, std::abs(a - b));
  }
  EXPECT_LE(worst, 2);
}

TEST_F(AudioStreamTest, OggImagesInTheDataFileStreamOrDecodeWhole) {
  const std::string ogg = dir.File("mono.ogg");
  ASSERT_TRUE(WriteToneOgg(ogg, 1.0, 44100, 1, 441.0));
  const std::vector<uint8_t> image = ReadBytes(ogg);
  Load(BuildImage({{"snd_mem", 102, "mem.ogg", 1.0f, 0, 0}, {"snd_whole", 103, "whole.ogg", 1.0f, 0, 0}}, {image}));
  const CAudioSound& streamed = *Audio_State().sounds[0];
  EXPECT_EQ(streamed.dataSize, static_cast<int32_t>(image.size()));
  EXPECT_EQ(std::memcmp(streamed.data, image.data(), image.size()), 0);
  EXPECT_LE(streamed.alBuffer, 0);
  const CAudioSound& whole = *Audio_State().sounds[1];
  ASSERT_GT(whole.alBuffer, 0);
  ALint size = 0, channels = 0, rate = 0;
  alGetBufferi(static_cast<ALuint>(whole.alBuffer), AL_SIZE, &size);
  alGetBufferi(static_cast<ALuint>(whole.alBuffer), AL_CHANNELS, &channels);
  alGetBufferi(static_cast<ALuint>(whole.alBuffer), AL_FREQUENCY, &rate);
  EXPECT_EQ(size, 2 * 44100);
  EXPECT_EQ(channels, 1);
  EXPECT_EQ(rate, 44100);
  // The in-memory stream plays too.
  const int32_t id = Audio_PlaySoundSimple(0, 1.0, 0);
  ASSERT_TRUE(StepStartsSource(0));
  EXPECT_GT(Rms(Play(0.3)), 0.1);
  EXPECT_TRUE(Audio_IsPlaying(id));
}

}  // namespace

namespace {

// The thread late by a whole queue: both buffers played out before it refills. The last chunk it then
// decodes must still be heard, not dropped as the end of the stream.
TEST_F(AudioStreamTest, LastChunkQueuedAfterTheSourceRanDryIsStillPlayed) {
  ASSERT_TRUE(WriteToneOgg(dir.File("clip.ogg"), 2.217, 44100, 1, 440));  // three chunks, the last short
  CAudioSound sound;
  sound.streamedFromFile = true;
  sound.compressed = true;
  sound.filePath = dir.File("clip.ogg");
  ALuint source = 0;
  alGenSources(1, &source);
  {
    COggThread thread(0, {source}, 1);  // never started: its cycles run here
    SOggChannel* c = thread.Channel(0);
    thread.Lock()->Lock();
    c->command = kOggStart;
    c->pending = &sound;
    c->busy = true;
    thread.Lock()->Unlock();
    thread.Cycle();
    const int32_t chunkFrames = kOggChunkBytes / 2;
    EXPECT_GT(Rms(Render(2 * chunkFrames)), 0.05);
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    ASSERT_EQ(state, AL_STOPPED) << "both buffers played out";
    thread.Cycle();
    EXPECT_TRUE(c->busy);
    EXPECT_GT(Rms(Render(chunkFrames / 2)), 0.05) << "the third chunk plays";
    Render(chunkFrames);
    thread.Cycle();
    EXPECT_FALSE(c->busy) << "and then the stream has ended";
  }
  alDeleteSources(1, &source);
}

}  // namespace

namespace {

// A looping stream with no samples (oggenc of an empty WAV) ends at once, as a stream and as a sync
// group's part, rather than going back to its start for ever: its voice is let go and shut-down
// returns.
TEST_F(AudioStreamTest, LoopingStreamWithNoSamplesEndsAndShutDownReturns) {
  ASSERT_TRUE(WriteToneOgg(dir.File("empty.ogg"), 0.0, 44100, 1, 441.0));
  Load(BuildImage({{"snd_empty", 100, "empty.ogg", 1.0f, 0, 0}}, {}));
  const int32_t voice = Audio_PlaySoundSimple(0, 1.0, 1);
  ASSERT_GT(voice, 0);
  const int32_t group = Audio_CreateSyncGroup(true);
  ASSERT_EQ(Audio_PlayInSyncGroup(group, 0), 0);
  Audio_StartSyncGroup(group);
  // A few cycles of the stream threads see it end; a decoder that went back to the start for ever would
  // never return from its cycle.
  for (int cycle = 0; cycle < 100 && Audio_IsPlaying(voice); ++cycle) {
    Audio_StepThreads();
    Audio_Tick();
  }
  ASSERT_FALSE(Audio_IsPlaying(voice)) << "the stream's thread still decodes it";
  AudioSoundSystem_Quit();
  EXPECT_FALSE(AudioDevice_IsOpen());
}

// A position past the sound's length is the length, or for a looping voice the position within it; a
// looping sound of no length (oggenc of an empty WAV) keeps the position it was asked to start at.
TEST_F(AudioStreamTest, TrackPositionPastTheLength) {
  ASSERT_TRUE(WriteToneOgg(dir.File("empty.ogg"), 0.0, 44100, 1, 441.0));
  ASSERT_TRUE(WriteToneOgg(dir.File("tone.ogg"), 1.0, 44100, 1, 441.0));
  Load(BuildImage({{"snd_empty", 100, "empty.ogg", 1.0f, 0, 0}, {"snd_tone", 100, "tone.ogg", 1.0f, 0, 0}}, {}));
  struct Row {
    int32_t sound;
    bool loop;
    float start;
    double position;
  } rows[] = {{0, false, 1.0f, 0.0}, {0, true, 1.0f, 1.0}, {1, false, 0.5f, 0.5}, {1, true, 0.25f, 0.25}};
  COggAudio& ogg = *Audio_State().ogg;
  for (const Row& r : rows) {
    CAudioSound* sound = Audio_GetSoundRecord(r.sound);
    ASSERT_TRUE(ogg.PlaySound(0, sound, r.loop, r.start));
    Audio_StepThreads();
    CAudioVoice voice;
    voice.sourceIndex = 0;
    voice.loop = r.loop;
    EXPECT_NEAR(ogg.TrackPosition(voice, sound), r.position, 1e-6) << r.sound << " loop " << r.loop;
  }
}

// A channel bound to its source reports an OpenAL error left pending before it makes its buffers.
TEST_F(AudioStreamTest, ChannelInitReportsAPendingError) {
  alSourcef(0xFFFFFFu, AL_GAIN, 1.0f);  // no such source: an error is pending
  test::ScopedConsoleCapture console;
  SOggChannel channel;
  channel.Init(Audio_State().sources[0]);
  EXPECT_NE(console.text.find("OpenAL error: 40961 (SOggChannel before alGenBuffers)\n"), std::string::npos)
      << console.text;
  EXPECT_TRUE(channel.buffersMade);
}

}  // namespace
