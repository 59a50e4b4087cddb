#include <AL/al.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>

#include "runner/Audio/Audio_Buffers.h"
#include "runner/Audio/Audio_Sync.h"
#include "runner/Audio/Audio_System.h"
#include "runner/Audio/Audio_Testing.h"
#include "runner/File/File_Folders.h"
#include "runner/File/File_Testing.h"
#include "tests/Audio/Audio_TestSupport.h"
#include "tests/support/WaitSupport.h"

using namespace audiotest;

namespace {

constexpr int32_t kChunkFrames = 32768;  // one mixing chunk of mono 16-bit

class AudioSyncTest : public AudioFixture {
 protected:
  void SetUp() override {
    AudioFixture::SetUp();
    File_SetBundle(dir.path().c_str());
  }
  int32_t Stream(const std::string& name, double seconds, int channels, double hz) {
    EXPECT_TRUE(WriteToneOgg(dir.File(name), seconds, 44100, channels, hz));
    return Audio_CreateStream(name.c_str());
  }
  static bool Queued(int32_t group) { return Audio_SyncGroupGetTrackPos(group) >= 2.0 * kChunkFrames / 44100 - 1e-3; }
  // One cycle of the group's: it takes the start and queues its first two chunks. The loopback device
  // plays nothing until rendered, so the mix starts at the first rendered frame.
  static void StepStarted(int32_t group) {
    Audio_StepThreads();
    ASSERT_TRUE(Queued(group));
  }
  // The first frames a new group of these parts (each at its gain) plays.
  std::vector<float> Play(const std::vector<std::pair<int32_t, float>>& parts, int32_t frames) {
    const int32_t group = Audio_CreateSyncGroup(false);
    for (const auto& [sound, gain] : parts) {
      Audio_SoundGain(sound, gain, 0);
      EXPECT_EQ(Audio_PlayInSyncGroup(group, sound), 0);
    }
    Audio_StartSyncGroup(group);
    EXPECT_TRUE(Audio_SyncGroupIsPlaying(group));
    StepStarted(group);
    std::vector<float> out = Render(frames);
    Audio_DestroySyncGroup(group);
    return out;
  }
};

TEST_F(AudioSyncTest, MixIsTheGainWeightedSumOfItsParts) {
  const int32_t a = Stream("a.ogg", 1.0, 1, 440);
  const int32_t b = Stream("b.ogg", 1.0, 1, 660);
  const int32_t frames = 20000;
  const std::vector<float> onlyA = Play({{a, 1.0f}}, frames);
  const std::vector<float> onlyB = Play({{b, 1.0f}}, frames);
  const std::vector<float> mix = Play({{a, 1.0f}, {b, 0.5f}}, frames);
  ASSERT_GT(Rms(onlyA), 0.1);
  ASSERT_GT(Rms(onlyB), 0.1);
  double worst = 0;
  for (size_t i = 0; i < mix.size(); ++i) worst = std::max(worst, std::abs(mix[i] - (onlyA[i] + 0.5 * onlyB[i])));
  EXPECT_LT(worst, 3.0 / 32768) << "each part in step, at its gain";
}

TEST_F(AudioSyncTest, PartOfAnotherShapeIsLeftOutOfTheMix) {
  const int32_t a = Stream("a.ogg", 1.0, 1, 440);
  const int32_t stereo = Stream("s.ogg", 1.0, 2, 660);
  const std::vector<float> onlyA = Play({{a, 1.0f}}, 8000);
  test::ScopedConsoleCapture console;
  const std::vector<float> both = Play({{a, 1.0f}, {stereo, 1.0f}}, 8000);
  EXPECT_EQ(both, onlyA);
  EXPECT_NE(console.text.find("part 1 has 2 channels at 44100 Hz, the group plays 1 at 44100 Hz; left out"),
            std::string::npos)
      << console.text;
}

TEST_F(AudioSyncTest, SilentGroupAndStopStart) {
  const int32_t a = Stream("a.ogg", 2.0, 1, 440);
  const int32_t group = Audio_CreateSyncGroup(true);
  Audio_SoundGain(a, 0.0f, 0);
  ASSERT_EQ(Audio_PlayInSyncGroup(group, a), 0);
  Audio_StartSyncGroup(group);
  StepStarted(group);
  EXPECT_EQ(Rms(Render(4000)), 0.0) << "a part below the audible gain is not mixed";
  Audio_StopSyncGroup(group);
  EXPECT_FALSE(Audio_SyncGroupIsPlaying(group));
  Audio_StepThreads();
  // The loopback device mixes only when rendered: it must see the stop before the next start, as a
  // running device always does.
  Render(1000);
  Audio_SoundGain(a, 1.0f, 0);
  Audio_StartSyncGroup(group);
  StepStarted(group);
  EXPECT_GT(Rms(Render(4000)), 0.1);
  Audio_DestroySyncGroup(group);
  EXPECT_FALSE(Audio_SyncGroupIsPlaying(group));
  EXPECT_EQ(Audio_SyncGroupGetTrackPos(group), -1.0);
}

// A looping part brought in after being silent comes in at the group's position (modulo its length),
// its gain ramped across the first chunk: from then on it matches the same part played throughout.
TEST_F(AudioSyncTest, SilentPartComesBackInStepWithARamp) {
  const int32_t a = Stream("a.ogg", 1.0, 1, 440);  // shorter than a chunk pair: it loops meanwhile
  const int32_t chunks = 7;
  // Renders one chunk at a time, the group's thread refilling after each; the gain is raised before
  // chunk `raiseAt` is rendered.
  const auto run = [&](float gain, int32_t raiseAt) {
    const int32_t group = Audio_CreateSyncGroup(true);
    Audio_SoundGain(a, gain, 0);
    EXPECT_EQ(Audio_PlayInSyncGroup(group, a), 0);
    Audio_StartSyncGroup(group);
    StepStarted(group);
    std::vector<std::vector<float>> out;
    for (int32_t k = 0; k < chunks; ++k) {
      if (k == raiseAt) Audio_SoundGain(a, 1.0f, 0);
      out.push_back(Render(kChunkFrames));
      Audio_StepThreads();
    }
    Audio_DestroySyncGroup(group);
    return out;
  };
  const auto throughout = run(1.0f, -1);
  const auto late = run(0.0f, 2);
  int32_t first = 2;
  while (first < chunks && Rms(late[static_cast<size_t>(first)]) == 0.0) ++first;
  ASSERT_LT(first + 1, chunks) << "the part never came back";
  // The chunk it comes back in rises from silence.
  const std::vector<float>& ramp = late[static_cast<size_t>(first)];
  const size_t quarter = ramp.size() / 4;
  const double head = Rms(std::vector<float>(ramp.begin(), ramp.begin() + static_cast<std::ptrdiff_t>(quarter)));
  const double tail = Rms(std::vector<float>(ramp.end() - static_cast<std::ptrdiff_t>(quarter), ramp.end()));
  EXPECT_LT(head, tail * 0.5);
  double worst = 0;
  for (int32_t k = first + 1; k < chunks; ++k) {
    for (size_t i = 0; i < late[static_cast<size_t>(k)].size(); ++i) {
      worst = std::max(worst, static_cast<double>(
                                  std::abs(late[static_cast<size_t>(k)][i] - throughout[static_cast<size_t>(k)][i])));
    }
  }
  EXPECT_LT(worst, 3.0 / 32768) << "in step with the group from chunk " << first + 1;
}

TEST_F(AudioSyncTest, RefusalsAndCapacity) {
  const int32_t a = Stream("a.ogg", 0.2, 1, 440);
  const int32_t group = Audio_CreateSyncGroup(false);
  EXPECT_EQ(Audio_CreateSyncGroup(false), group + 1);
  test::ScopedConsoleCapture console;
  EXPECT_EQ(Audio_PlayInSyncGroup(group + 7, a), -1);
  EXPECT_EQ(Audio_PlayInSyncGroup(group, 12345), -1);
  EXPECT_NE(console.text.find("Error: no sound exists for soundid 12345"), std::string::npos);
  const int32_t queue = Audio_CreatePlayQueue(4, 44100, 0);
  EXPECT_EQ(Audio_PlayInSyncGroup(group, queue), -1);
  EXPECT_NE(console.text.find("cannot play uncompressed sounds in a sync group"), std::string::npos);
  const int32_t capacity = Audio_State().sourceCount / 4;
  for (int i = 0; i < capacity + 1; ++i) EXPECT_EQ(Audio_PlayInSyncGroup(group, a), 0);
  EXPECT_EQ(Audio_SyncGroupUsed(group), capacity);
  EXPECT_NE(console.text.find("Too many sounds added to sync group, not adding this one."), std::string::npos);
  // A stream a group still holds outlives its destruction until the group goes.
  EXPECT_EQ(Audio_DestroyStream(a), 1);
  Audio_Tick();
  EXPECT_EQ(Audio_State().retiredStreams.size(), 1u);
  Audio_DestroySyncGroup(group);
  Audio_Tick();
  EXPECT_TRUE(Audio_State().retiredStreams.empty());
}

// A group holds as many parts as one stream thread serves: the pool over four threads, rounded up. A
// rebuilt pool ends every group with the stream threads.
TEST_F(AudioSyncTest, CapacityFollowsThePoolAndARebuiltPoolEndsTheGroups) {
  const int32_t a = Stream("a.ogg", 0.2, 1, 440);
  const struct {
    int32_t sources;
    int32_t capacity;
  } rows[] = {{30, 8}, {9, 3}, {12, 3}, {2, 1}};
  for (const auto& row : rows) {
    const int32_t before = Audio_CreateSyncGroup(false);
    ASSERT_GE(before, 0);
    Audio_ChannelNum(row.sources);
    ASSERT_EQ(Audio_State().sourceCount, row.sources);
    EXPECT_EQ(Audio_SyncGroupGetTrackPos(before), -1.0) << row.sources << " sources: the old group is gone";
    const int32_t group = Audio_CreateSyncGroup(false);
    EXPECT_EQ(group, 0) << "the table starts again";
    test::ScopedConsoleCapture console;
    for (int i = 0; i < row.capacity + 1; ++i) EXPECT_EQ(Audio_PlayInSyncGroup(group, a), 0);
    EXPECT_EQ(Audio_SyncGroupUsed(group), row.capacity) << row.sources << " sources";
    EXPECT_NE(console.text.find("Too many sounds added to sync group"), std::string::npos);
    Audio_DestroySyncGroup(group);
  }
}

// A part whose decoder meets a hole (a lost page) mixes nothing of the chunk that holds it and leaves
// the group, as a stream that cannot be read further; the message waits in the group's log.
TEST_F(AudioSyncTest, PartWithAHoleLeavesTheMix) {
  ASSERT_TRUE(WriteToneOgg(dir.File("h.ogg"), 10.0, 44100, 1, 440));
  std::vector<uint8_t> bytes;
  {
    FILE* f = std::fopen(dir.File("h.ogg").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    for (int c; (c = std::fgetc(f)) != EOF;) bytes.push_back(static_cast<uint8_t>(c));
    std::fclose(f);
  }
  // The page after the first one that ends beyond one chunk is cut out: the decoder finds the hole at
  // `hole` frames.
  const auto pageEnd = [&](size_t at) {
    size_t end = at + 27 + bytes[at + 26];
    for (size_t i = 0; i < bytes[at + 26]; ++i) end += bytes[at + 27 + i];
    return end;
  };
  int64_t hole = 0;
  for (size_t at = 0; at + 27 < bytes.size(); at = pageEnd(at)) {
    ASSERT_EQ(std::memcmp(&bytes[at], "OggS", 4), 0);
    std::memcpy(&hole, &bytes[at + 6], 8);
    if (hole <= kChunkFrames) continue;
    const size_t next = pageEnd(at);
    ASSERT_LT(pageEnd(next), bytes.size()) << "a page follows the one cut out";
    bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(next),
                bytes.begin() + static_cast<std::ptrdiff_t>(pageEnd(next)));
    break;
  }
  const int64_t chunk = hole / kChunkFrames;  // the chunk the hole falls in
  ASSERT_GT(hole % kChunkFrames, 4000) << "the chunk has sound before its hole";
  {
    FILE* f = std::fopen(dir.File("h.ogg").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  test::ScopedConsoleCapture console;
  const int32_t holed = Audio_CreateStream("h.ogg");
  const int32_t group = Audio_CreateSyncGroup(false);
  ASSERT_EQ(Audio_PlayInSyncGroup(group, holed), 0);
  Audio_StartSyncGroup(group);
  StepStarted(group);
  for (int64_t k = 0; k < chunk; ++k) {
    EXPECT_GT(Rms(Render(kChunkFrames)), 0.1) << "chunk " << k << ", before the hole";
    Audio_StepThreads();
  }
  EXPECT_EQ(Rms(Render(4000)), 0.0) << "nothing of chunk " << chunk << ", which holds the hole";
  Audio_DestroySyncGroup(group);
  EXPECT_NE(console.text.find("ov_read error: -3"), std::string::npos) << console.text;
}

// What the overlay shows of the selected group, and the timing markers its cycles leave: opening the
// parts, decoding, and a seek when a part that was silent comes back in step.
TEST_F(AudioSyncTest, OverlayFiguresAndTimingMarkers) {
  const int32_t a = Stream("a.ogg", 1.0, 1, 440);
  const int32_t b = Stream("b.ogg", 1.0, 1, 660);
  const int64_t began = Audio_SyncClock();
  const int32_t group = Audio_CreateSyncGroup(true);
  Audio_SoundGain(b, 0.0f, 0);
  ASSERT_EQ(Audio_PlayInSyncGroup(group, a), 0);
  ASSERT_EQ(Audio_PlayInSyncGroup(group, b), 0);
  SAudioSyncOverlay info;
  EXPECT_FALSE(Audio_SyncOverlay(&info)) << "nothing selected";
  Audio_SyncGroupDebug(group);
  ASSERT_TRUE(Audio_SyncOverlay(&info));
  EXPECT_EQ(info.sourceState, AL_INITIAL);
  EXPECT_EQ(info.queued, 0);
  Audio_StartSyncGroup(group);
  StepStarted(group);
  ASSERT_TRUE(Audio_SyncOverlay(&info));
  EXPECT_EQ(info.group, group);
  EXPECT_EQ(info.used, 2);
  EXPECT_EQ(info.underruns, 0);
  EXPECT_EQ(info.queued, 2);
  EXPECT_EQ(info.channels, 1);
  EXPECT_EQ(info.sourceState, AL_PLAYING);
  ASSERT_EQ(info.parts.size(), 2u);
  const char* names[] = {"a.ogg", "b.ogg"};
  for (size_t i = 0; i < 2; ++i) {
    const SAudioSyncPartRow& p = info.parts[i];
    SCOPED_TRACE(i);
    EXPECT_NE(p.name.find(names[i]), std::string::npos) << p.name;
    EXPECT_EQ(p.channels, 1);
    EXPECT_EQ(p.rate, 44100);
    EXPECT_EQ(p.totalSamples, 44100) << "a second at 44.1 kHz";
    EXPECT_EQ(p.streamSamples, 44100);
    // Nothing rendered yet: two chunks made, the position past the parts' first loop.
    EXPECT_EQ(p.position, 2 * kChunkFrames % 44100);
  }
  EXPECT_EQ(info.parts[0].gain, 1.0f);
  EXPECT_EQ(info.parts[1].gain, 0.0f);

  std::set<uint32_t> colours;
  std::vector<SAudioSyncMarker> markers = Audio_SyncMarkers(Audio_SyncClock());
  for (size_t i = 0; i < markers.size(); ++i) {
    colours.insert(markers[i].colour);
    EXPECT_GE(markers[i].start, began);
    EXPECT_LE(markers[i].start, markers[i].end);
    if (i > 0) {
      EXPECT_LE(markers[i].start, markers[i - 1].start) << "newest first";
    }
  }
  EXPECT_EQ(colours, (std::set<uint32_t>{0xffff0000u, 0xff00ff00u})) << "open, decode";

  // The silent part raised: at the next refill it is sought to the group's position.
  Audio_SoundGain(b, 1.0f, 0);
  Render(kChunkFrames);
  Audio_StepThreads();
  markers = Audio_SyncMarkers(Audio_SyncClock());
  EXPECT_TRUE(
      std::any_of(markers.begin(), markers.end(), [](const SAudioSyncMarker& m) { return m.colour == 0xff0000ffu; }));

  Audio_PauseSyncGroup(group);
  Audio_StepThreads();
  ASSERT_TRUE(Audio_SyncOverlay(&info));
  EXPECT_EQ(info.sourceState, AL_PAUSED);

  Audio_DestroySyncGroup(group);
  EXPECT_FALSE(Audio_SyncOverlay(&info)) << "the selection names no group any more";
  Audio_SyncGroupDebug(-1);
  EXPECT_FALSE(Audio_SyncOverlay(&info));
}

// A group's own thread (the game's case): it takes the start by itself, plays, marks each rest between
// its cycles (0xff7f004f), and is joined when the group goes.
TEST_F(AudioSyncTest, OwnThreadStartsPlaysAndMarksItsRests) {
  Audio_State().threadsByHand = false;
  const int32_t a = Stream("a.ogg", 1.0, 1, 440);
  const int64_t began = Audio_SyncClock();
  const int32_t group = Audio_CreateSyncGroup(true);
  ASSERT_EQ(Audio_PlayInSyncGroup(group, a), 0);
  Audio_StartSyncGroup(group);
  Audio_SyncGroupDebug(group);
  SAudioSyncOverlay info;
  const auto playing = [&] { return Audio_SyncOverlay(&info) && info.sourceState == AL_PLAYING; };
  const auto rested = [&] {
    const std::vector<SAudioSyncMarker> markers = Audio_SyncMarkers(Audio_SyncClock());
    return std::any_of(markers.begin(), markers.end(),
                       [&](const SAudioSyncMarker& m) { return m.colour == 0xff7f004fu && m.start >= began; });
  };
  ASSERT_TRUE(test::WaitFor([&] { return playing() && rested(); }));
  EXPECT_GT(Rms(Render(4000)), 0.1);
  Audio_SyncGroupDebug(-1);
  Audio_DestroySyncGroup(group);
  EXPECT_EQ(Audio_SyncGroupGetTrackPos(group), -1.0);
}

// The list keeps two seconds: older markers go when it is read and when another is added, so it
// stays bounded while nobody draws it.
TEST_F(AudioSyncTest, MarkersOlderThanTwoSecondsAreDropped) {
  const int64_t now = Audio_SyncClock();
  Audio_SyncAddMarker(1, now - 2500000, now - 2400000);
  Audio_SyncAddMarker(2, now - 1900000, now - 1800000);
  ASSERT_EQ(Audio_SyncMarkers(now - 1000000).size(), 2u);
  const std::vector<SAudioSyncMarker> left = Audio_SyncMarkers(now);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].colour, 2u);
  Audio_SyncAddMarker(3, now + 200000, now + 300000);
  EXPECT_EQ(Audio_State().syncMarkers.size(), 1u) << "dropped on adding, too";
}

// The mixing step: gains ramp from the start value over the samples (the end value is never reached),
// sums are truncated toward zero and held within -32767..32767 (not -32768).
TEST(AudioSyncMix, RampsTruncatesAndClamps) {
  const int16_t in[4] = {20000, 20000, -20000, -3};
  int16_t out[4] = {20000, 0, -20000, 0};
  Audio_SyncMix(out, in, 4, 1.0f, 0.5f);  // gains 1, 0.875, 0.75, 0.625
  EXPECT_EQ(out[0], 32767);
  EXPECT_EQ(out[1], 17500);
  EXPECT_EQ(out[2], -32767);
  EXPECT_EQ(out[3], -1);
}

}  // namespace
