#include <gtest/gtest.h>

#include "tests/Audio/Audio_TestSupport.h"

using namespace audiotest;

namespace {

class AudioRecordsTest : public AudioFixture {};

TEST_F(AudioRecordsTest, KindsSetTheStreamFlags) {
  struct Case {
    int32_t kind;
    bool file, compressed, whole;
  } cases[] = {{0, false, false, false},  {1, true, true, false},     {99, true, true, false},
               {100, true, true, false},  {101, false, false, false}, {102, false, true, false},
               {103, false, false, true}, {104, false, false, false}, {-3, false, false, false}};
  std::vector<SoundSpec> specs;
  for (const Case& c : cases) specs.push_back({"s" + std::to_string(c.kind), c.kind, "f.ogg", 0.75f, 0, 0});
  Load(BuildImage(specs, {}));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const CAudioSound& s = *Audio_State().sounds[i];
    EXPECT_EQ(s.streamedFromFile, cases[i].file) << cases[i].kind;
    EXPECT_EQ(s.compressed, cases[i].compressed) << cases[i].kind;
    EXPECT_EQ(s.decompressOnLoad, cases[i].whole) << cases[i].kind;
    EXPECT_FLOAT_EQ(s.gain, 0.75f);
    EXPECT_EQ(s.name, "f.ogg");
  }
  EXPECT_EQ(Audio_State().soundNames[3], "s100");
}

TEST_F(AudioRecordsTest, WaveIndexPicksItsEntryAndAbsentRecordsStayEmpty) {
  const std::vector<std::vector<uint8_t>> images = {{1, 2}, {3, 4, 5}, {6, 7, 8, 9}};
  SoundSpec absent;
  absent.absent = true;
  Load(BuildImage({{"a", 0, "a.wav", 1, 0, 2}, absent, {"c", 0, "c.wav", 1, 0, 7}, {"d", 100, "d.ogg", 1, 0, -1}},
                  images));
  const SAudioState& s = Audio_State();
  ASSERT_EQ(s.sounds.size(), 4u);
  ASSERT_NE(s.sounds[0]->wave, nullptr);
  EXPECT_EQ(s.sounds[0]->waveLength, 4u);
  EXPECT_EQ(s.sounds[0]->wave[4], 6);
  EXPECT_EQ(s.sounds[1], nullptr);
  EXPECT_EQ(s.sounds[2]->wave, nullptr);  // index out of range: no wave
  EXPECT_EQ(s.sounds[3]->wave, nullptr);
  // Not WAV images: ALUT refuses them and the sound keeps no buffer.
  EXPECT_LE(s.sounds[0]->alBuffer, 0);
  EXPECT_EQ(Audio_PlaySoundSimple(0, 1.0, 0), 400001);
  EXPECT_FALSE(Audio_IsPlaying(0));
}

// Offsets and lengths from the file are checked before use.
TEST_F(AudioRecordsTest, DamagedChunksAreRefused) {
  AudioImage img = BuildImage({{"a", 101, "a.wav", 1, 0, 0}}, {{1, 2, 3, 4}});
  const gamedata::View view = img.View();
  // A count larger than the chunk holds.
  AudioImage big = img;
  Put32(&big.bytes, big.sondOffset, 1000000);
  EXPECT_FALSE(Audio_LoadSounds(big.View(), big.sondOffset, big.sondLength));
  // A record offset past the end of the file.
  AudioImage outside = img;
  Put32(&outside.bytes, outside.sondOffset + 4, static_cast<uint32_t>(outside.bytes.size()) - 8);
  EXPECT_FALSE(Audio_LoadSounds(outside.View(), outside.sondOffset, outside.sondLength));
  // A chunk that runs past the file.
  EXPECT_FALSE(Audio_LoadSounds(view, img.sondOffset, static_cast<uint32_t>(img.bytes.size())));
  // An AUDO entry whose length runs past the file leaves the sound without a wave.
  ASSERT_TRUE(Audio_LoadSounds(view, img.sondOffset, img.sondLength));
  AudioImage longEntry = img;
  uint32_t entry = 0;
  std::memcpy(&entry, longEntry.bytes.data() + longEntry.audoOffset + 4, 4);
  Put32(&longEntry.bytes, entry, 0xFFFFFFF0u);
  test::ScopedConsoleCapture capture;
  EXPECT_TRUE(Audio_AttachWaves(longEntry.View(), longEntry.audoOffset, longEntry.audoLength, 0));
  EXPECT_EQ(Audio_State().sounds[0]->wave, nullptr);
  EXPECT_NE(capture.text.find("Format error loading a.wav"), std::string::npos);
}

TEST_F(AudioRecordsTest, WithoutGroupsEverySoundIsGroupZero) {
  const std::string wav = dir.File("t.wav");
  ASSERT_TRUE(WriteToneWav(wav, 0.1, 22050, 1, 200));
  Load(BuildImage({{"t", 101, "t.wav", 1, 3, 0}}, {ReadBytes(wav)}));
  EXPECT_EQ(Audio_State().sounds[0]->audioGroup, 0);
  EXPECT_GT(Audio_State().sounds[0]->alBuffer, 0);
  EXPECT_NEAR(Audio_SoundLength(0), 0.1, 1e-4);
}

// An image decoded whole that is no Ogg stream: the decoder's own code is logged and no buffer made.
TEST_F(AudioRecordsTest, UndecodableWholeImageLogsTheDecodersCode) {
  test::ScopedConsoleCapture console;
  Load(BuildImage({{"w", 103, "w.ogg", 1, 0, 0}}, {std::vector<uint8_t>(64, 0x5A)}));
  EXPECT_NE(console.text.find("Error -132 opening ogg stream for w.ogg\n"), std::string::npos) << console.text;
  EXPECT_EQ(Audio_State().sounds[0]->alBuffer, 0);
}

}  // namespace
