#include <gtest/gtest.h>
#include <sys/stat.h>
#include <set>

#include "runner/Audio/Audio_Legacy.h"
#include "runner/Audio/Audio_Music.h"
#include "runner/Audio/Audio_Testing.h"
#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_Value.h"
#include "runner/File/File_Folders.h"
#include "runner/File/File_Testing.h"
#include "runner/Function/Function_Registrars.h"
#include "tests/Audio/Audio_TestSupport.h"
#include "tests/support/BuiltinCallSupport.h"

using namespace audiotest;

namespace {

// A game without the engine: the legacy layer plays.
class AudioLegacyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PinMixer();
    Audio_ResetState();
    Audio_State().deviceKind = AudioDeviceKind::Loopback;
    StartRoomAtSpeed(30);
    SoundSystem_Init(false, false);
    ASSERT_TRUE(AudioDevice_IsOpen());
    ASSERT_TRUE(WriteToneWav(dir.File("t.wav"), 0.5, 44100, 1, 441.0));
    image = BuildImage({{"snd_t", 0, "t.wav", 1.0f, 1, 0}, {"snd_theme", 1, "theme.mid", 1.0f, 0, 0}},
                       {ReadBytes(dir.File("t.wav"))});
    ASSERT_TRUE(Audio_LegacyLoadChunk(image.View(), image.sondOffset, image.sondLength));
    ASSERT_TRUE(Audio_LegacyLoadWaves(image.View(), image.audoOffset, image.audoLength));
    Audio_LegacyPrepare();
  }
  void TearDown() override {
    Audio_ResetState();
    Room_FreeAll();
    Audio_State().deviceKind = AudioDeviceKind::System;
  }
  test::TempDir dir;
  AudioImage image;
};

TEST_F(AudioLegacyTest, FivePlaysTakeTheSamplesFourSourcesInTurn) {
  EXPECT_EQ(Audio_System(), 0);
  std::vector<uint32_t> used;
  for (int i = 0; i < 5; ++i) {
    used.push_back(Audio_LegacyNextSource(0));
    ASSERT_TRUE(Audio_LegacyPlay(0, false));
  }
  ASSERT_NE(used[0], 0u);
  EXPECT_EQ(used[4], used[0]);
  EXPECT_EQ(std::set<uint32_t>(used.begin(), used.begin() + 4).size(), 4u);
  bool playing = false;
  ASSERT_TRUE(Audio_LegacyIsPlaying(0, &playing));
  EXPECT_TRUE(playing);
  Audio_LegacyStopAll();
  ASSERT_TRUE(Audio_LegacyIsPlaying(0, &playing));
  EXPECT_FALSE(playing);
  EXPECT_FALSE(Audio_LegacyPlay(7, false));
}

TEST_F(AudioLegacyTest, FadeStepsOncePerFrameAtTheRoomSpeed) {
  ASSERT_TRUE(Audio_LegacyPlay(0, true));
  for (int i = 0; i < 3; ++i) Audio_LegacyTick();  // the play's own 1 ms volume step
  ASSERT_TRUE(Audio_LegacyFade(0, 0.0, 1000));     // 33 ms frames: 30 steps
  const SLegacySample& sample = *Audio_State().legacySlots[0].sample;
  for (int i = 0; i < 29; ++i) Audio_LegacyTick();
  EXPECT_GT(sample.volume, 0.0f);
  Audio_LegacyTick();
  EXPECT_NEAR(sample.volume, 0.0f, 1e-6);
  EXPECT_EQ(sample.fadeSteps, 0);
}

// sound_add and its kin on the table: a file of the bundle becomes a playable sound named after it; a
// missing file leaves a cleared sound at the new index; a replacement keeps the name; a deleted sound is
// gone from lookups, and the names are found exactly.
TEST_F(AudioLegacyTest, SoundsAddedReplacedAndDeletedThroughTheTable) {
  File_SetBundle(dir.path().c_str());
  ASSERT_TRUE(WriteToneWav(dir.File("beep.wav"), 0.25, 22050, 1, 880.0));

  const int32_t added = Audio_LegacyAdd("beep.wav", 0, true);
  ASSERT_EQ(added, 2);
  EXPECT_STREQ(Audio_LegacyName(added), "beep.wav");
  EXPECT_EQ(Audio_LegacyFind("beep.wav"), added);
  EXPECT_EQ(Audio_LegacyFind("snd_t"), 0);
  EXPECT_EQ(Audio_LegacyFind("SND_T"), -1);
  int32_t kind = -1;
  bool preload = false;
  ASSERT_TRUE(Audio_LegacyKindAndPreload(added, &kind, &preload));
  EXPECT_EQ(kind, 0);
  EXPECT_TRUE(preload);
  EXPECT_NE(Audio_LegacyNextSource(added), 0u);  // preloaded: its sample exists
  ASSERT_TRUE(Audio_LegacyPlay(added, false));
  bool playing = false;
  ASSERT_TRUE(Audio_LegacyIsPlaying(added, &playing));
  EXPECT_TRUE(playing);

  EXPECT_EQ(Audio_LegacyAdd("missing.wav", 0, true), -1);
  EXPECT_TRUE(Audio_LegacyExists(3));
  ASSERT_TRUE(Audio_LegacyKindAndPreload(3, &kind, &preload));
  EXPECT_EQ(kind, -1);

  EXPECT_TRUE(Audio_LegacyReplace(0, "beep.wav", 2, false));
  EXPECT_STREQ(Audio_LegacyName(0), "snd_t");
  ASSERT_TRUE(Audio_LegacyKindAndPreload(0, &kind, &preload));
  EXPECT_EQ(kind, 2);
  EXPECT_FALSE(preload);
  EXPECT_EQ(Audio_LegacyNextSource(0), 0u);  // not preloaded: no sample until used
  Audio_LegacyRestore(0);
  EXPECT_NE(Audio_LegacyNextSource(0), 0u);
  Audio_LegacyDiscard(0);
  EXPECT_EQ(Audio_LegacyNextSource(0), 0u);
  EXPECT_FALSE(Audio_LegacyReplace(9, "beep.wav", 0, true));

  EXPECT_TRUE(Audio_LegacyDelete(added));
  EXPECT_FALSE(Audio_LegacyDelete(added));
  EXPECT_FALSE(Audio_LegacyExists(added));
  EXPECT_STREQ(Audio_LegacyName(added), "<undefined>");
  EXPECT_EQ(Audio_LegacyFind("beep.wav"), -1);
}

// Whether a sound gets a sample: music (kind 1) from the game data has none, while any kind but 3
// added from a file plays as a sample; a music sound's volume is the music channel's either way.
TEST_F(AudioLegacyTest, SoundKindDecidesWhetherItGetsASample) {
  File_SetBundle(dir.path().c_str());
  ASSERT_TRUE(WriteToneWav(dir.File("music.wav"), 0.25, 22050, 1, 440.0));
  Audio_LegacyRestore(1);  // snd_theme: kind 1 from the game data
  EXPECT_EQ(Audio_LegacyNextSource(1), 0u);
  struct Case {
    int32_t kind;
    bool sample;
  } cases[] = {{0, true}, {1, true}, {2, true}, {3, false}};
  for (const Case& c : cases) {
    const int32_t index = Audio_LegacyAdd("music.wav", c.kind, true);
    ASSERT_GE(index, 0) << c.kind;
    EXPECT_EQ(Audio_LegacyNextSource(index) != 0u, c.sample) << c.kind;
    ASSERT_TRUE(Audio_LegacyPlay(index, false));
    bool playing = false;
    ASSERT_TRUE(Audio_LegacyIsPlaying(index, &playing));
    EXPECT_EQ(playing, c.sample) << c.kind;
    Audio_LegacyStopAll();
  }
  Audio_State().musicVolume = 1.0f;
  ASSERT_TRUE(Audio_LegacyFade(3, 0.5, 0));  // the kind 1 sound added above
  Audio_LegacyTick();
  EXPECT_FLOAT_EQ(Audio_State().musicVolume, 0.5f);
}

// The legacy rows: an unknown sound is simply not playing, while the rows whose setting is ignored still
// report it and still make a known sound ready.
TEST_F(AudioLegacyTest, RowsReportUnknownSoundsAndLoadKnownOnes) {
  Function_Finalize();
  InitSoundFunctions();
  File_SetBundle(dir.path().c_str());
  struct Case {
    const char* row;
    int32_t args;
    bool reports;
  } cases[] = {{"sound_isplaying", 1, false},
               {"sound_stop", 1, true},
               {"sound_effect_echo", 6, true},
               {"sound_pan", 2, true},
               {"sound_3d_set_sound_cone", 7, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    const int32_t index = Audio_LegacyAdd("t.wav", 0, false);
    ASSERT_GE(index, 0);
    for (const int32_t sound : {index + 100, index}) {
      test::ScopedErrorKinds errors;
      std::vector<SValue> args(static_cast<size_t>(c.args), CodeValue_Undefined());
      for (SValue& v : args) CodeValue_SetReal(&v, 0.0);
      CodeValue_SetReal(&args[0], sound);
      SValue result = calltest::CallBuiltin(c.row, std::move(args));
      Value_Free(&result);
      EXPECT_EQ(errors.KindOf("Sound does not exist."), sound != index && c.reports ? "goes on" : "");
    }
    EXPECT_NE(Audio_LegacyNextSource(index), 0u);  // its sample is loaded now
  }
  Function_Finalize();
}

// The music channel on the loopback device: MP3 files decoded by libmpg123, fed a tenth of a second a
// frame as the running game feeds it.
class AudioMusicTest : public AudioLegacyTest {
 protected:
  void SetUp() override {
    AudioLegacyTest::SetUp();
    File_SetBundle(dir.path().c_str());
    // Kind 3: music, given a slot whose volume is the music volume.
    image = BuildImage({{"snd_theme", 3, "theme.mp3"},
                        {"snd_once", 3, "once.mp3"},
                        {"snd_piece", 3, "piece.mid"},
                        {"snd_twin", 3, "twin.midi"},
                        {"snd_gone", 3, "gone.mp3"}},
                       {});
    ASSERT_TRUE(Audio_LegacyLoadChunk(image.View(), image.sondOffset, image.sondLength));
  }
  std::vector<float> Play(double seconds) {
    std::vector<float> all;
    const int32_t step = kLoopbackRate / 10;
    for (int32_t done = 0; done < static_cast<int32_t>(seconds * kLoopbackRate); done += step) {
      std::vector<float> part(static_cast<size_t>(step) * 2);
      AudioDevice_Render(part.data(), step);
      all.insert(all.end(), part.begin(), part.end());
      Audio_LegacyTick();
    }
    return all;
  }
  bool Playing(int32_t index) {
    bool playing = false;
    EXPECT_TRUE(Audio_LegacyIsPlaying(index, &playing));
    return playing;
  }
  // One piano note, A4, held for `seconds` at the default tempo (960 ticks a second).
  void WriteOneNoteMidi(const std::string& name, double seconds) {
    uint32_t ticks = static_cast<uint32_t>(seconds * 960);
    std::vector<uint8_t> delta = {static_cast<uint8_t>(ticks & 0x7F)};
    while ((ticks >>= 7) != 0) delta.insert(delta.begin(), static_cast<uint8_t>(0x80 | (ticks & 0x7F)));
    std::vector<uint8_t> track = {0x00, 0xC0, 0x00, 0x00, 0x90, 0x45, 0x64};
    track.insert(track.end(), delta.begin(), delta.end());
    track.insert(track.end(), {0x80, 0x45, 0x00, 0x00, 0xFF, 0x2F, 0x00});
    std::vector<uint8_t> file = {'M', 'T',  'h',  'd', 0,   0,   0,   6, 0, 0, 0,
                                 1,   0x01, 0xE0, 'M', 'T', 'r', 'k', 0, 0, 0, static_cast<uint8_t>(track.size())};
    file.insert(file.end(), track.begin(), track.end());
    FILE* f = std::fopen(dir.File(name).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(file.data(), 1, file.size(), f);
    std::fclose(f);
  }
};

TEST_F(AudioMusicTest, Mp3LoopsAtTheMusicVolumeUntilStopped) {
  ASSERT_TRUE(WriteToneMp3(dir.File("theme.mp3"), 0.5, 44100, 1, 441.0));
  ASSERT_TRUE(Audio_LegacyPlay(0, true));
  EXPECT_EQ(Audio_MusicAlias(), 1);
  Play(0.2);
  const std::vector<float> full = Play(0.5);
  EXPECT_GT(Rms(full), 0.2);
  EXPECT_NEAR(ZeroCrossings(full), 441, 8);
  // Past its end twice over, it still plays.
  EXPECT_GT(Rms(Play(1.0)), 0.2);
  EXPECT_TRUE(Playing(0));
  // Half the volume is a volume of 500 thousandths, set by the next frame's fade step.
  ASSERT_TRUE(Audio_LegacyVolume(0, 0.5));
  Play(1.0);
  EXPECT_NEAR(Rms(Play(0.5)) / Rms(full), 0.5, 0.02);
  ASSERT_TRUE(Audio_LegacyStop(0));
  EXPECT_FALSE(Playing(0));
  EXPECT_EQ(Audio_MusicAlias(), 0);
  EXPECT_EQ(Rms(Play(0.2)), 0.0);
}

// A file that ended is not closed by a stop: its alias stays, and the next file takes the next one.
TEST_F(AudioMusicTest, Mp3PlayedOnceEndsAndKeepsItsAlias) {
  ASSERT_TRUE(WriteToneMp3(dir.File("once.mp3"), 0.3, 44100, 2, 441.0));
  ASSERT_TRUE(Audio_LegacyPlay(1, false));
  EXPECT_GT(Rms(Play(0.2)), 0.2);
  EXPECT_TRUE(Playing(1));
  Play(1.0);
  EXPECT_FALSE(Playing(1));
  ASSERT_TRUE(Audio_LegacyStop(1));
  EXPECT_EQ(Audio_MusicAlias(), 1);
  ASSERT_TRUE(Audio_LegacyPlay(1, false));
  EXPECT_EQ(Audio_MusicAlias(), 2);
  EXPECT_GT(Rms(Play(0.2)), 0.2);
}

// A MIDI piece plays from the MP3 file of its name (.mid and .midi alike); without that file the channel
// logs the open failure and stays silent, the piece itself unread.
TEST_F(AudioMusicTest, MidiPiecePlaysItsMp3Twin) {
  WriteOneNoteMidi("twin.midi", 1.0);
  ASSERT_TRUE(WriteToneMp3(dir.File("twin.mp3"), 1.0, 44100, 1, 2205.0));
  ASSERT_TRUE(Audio_LegacyPlay(3, false));
  Play(0.2);
  EXPECT_NEAR(ZeroCrossings(Play(0.5)), 2205, 20) << "the MP3 twin's tone";

  WriteOneNoteMidi("piece.mid", 1.0);
  test::ScopedConsoleCapture capture;
  ASSERT_TRUE(Audio_LegacyPlay(2, false));
  EXPECT_NE(capture.text.find("error opening mp3 file " + dir.File("piece.mp3") + " - cannot open the file\n"),
            std::string::npos)
      << capture.text;
  EXPECT_EQ(Rms(Play(0.5)), 0.0);
  EXPECT_FALSE(Playing(2));
}

// The music channel opens a name beginning with a separator as it is, wherever it lies, and any other
// in the game's folder; a sound added from a file keeps the part of its name after the last '\\'.
TEST_F(AudioMusicTest, NamesOpenAsTheyAreWritten) {
  test::TempDir elsewhere;
  ASSERT_EQ(mkdir(dir.File("sub").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(dir.File("a").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(dir.File("a/sub").c_str(), 0755), 0);
  ASSERT_TRUE(WriteToneMp3(elsewhere.File("far.mp3"), 1.0, 44100, 1, 441.0));
  ASSERT_TRUE(WriteToneMp3(dir.File("sub/near.mp3"), 1.0, 44100, 1, 441.0));
  ASSERT_TRUE(WriteToneMp3(dir.File("sub/x.mp3"), 1.0, 44100, 1, 441.0));
  ASSERT_TRUE(WriteToneMp3(dir.File("a/sub/x.mp3"), 1.0, 44100, 1, 2205.0));
  image = BuildImage({{"snd_far", 3, elsewhere.File("far.mp3")}, {"snd_near", 3, "sub\\near.mp3"}}, {});
  ASSERT_TRUE(Audio_LegacyLoadChunk(image.View(), image.sondOffset, image.sondLength));
  const int32_t added = Audio_LegacyAdd("a\\sub/x.mp3", 1, false);
  ASSERT_EQ(added, 2);
  struct Row {
    int32_t sound;
    int crossings;  // in half a second
  } rows[] = {{0, 441}, {1, 441}, {added, 441}};
  for (const Row& r : rows) {
    ASSERT_TRUE(Audio_LegacyPlay(r.sound, false));
    Play(0.2);
    EXPECT_NEAR(ZeroCrossings(Play(0.5)), r.crossings, 8) << Audio_LegacyName(r.sound);
    EXPECT_TRUE(Playing(r.sound)) << Audio_LegacyName(r.sound);
    ASSERT_TRUE(Audio_LegacyStop(r.sound));
  }
}

TEST_F(AudioMusicTest, MissingFileLogsEachRequestOnItsAlias) {
  test::ScopedConsoleCapture capture;
  ASSERT_TRUE(Audio_LegacyPlay(4, false));
  EXPECT_EQ(Audio_MusicAlias(), 1);
  const std::string path = dir.File("gone.mp3");
  for (const std::string& line : {"error opening mp3 file " + path + " - cannot open the file\n",
                                  "error opening set file time format for " + path + " - the media file is not open\n",
                                  "error opening set file seek exactly for " + path + " - the media file is not open\n",
                                  "error playing file for " + path + " - the media file is not open\n",
                                  std::string("error setting mp3 volume to 1(1000) - the media file is not open\n")}) {
    EXPECT_NE(capture.text.find(line), std::string::npos) << line << capture.text;
  }
  EXPECT_FALSE(Playing(4));
  EXPECT_NE(capture.text.find("error getting mp3 status - the media file is not open\n"), std::string::npos);
}

}  // namespace
