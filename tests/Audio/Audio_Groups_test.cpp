#include <gtest/gtest.h>

#include <fstream>

#include "runner/Audio/Audio_Groups.h"
#include "runner/DS/DS_Handles.h"
#include "runner/DS/DS_Map.h"
#include "runner/DS/DS_Native.h"
#include "runner/File/File_Folders.h"
#include "runner/File/File_Testing.h"
#include "runner/Network/Network_Thread.h"
#include "tests/Audio/Audio_TestSupport.h"
#include "tools/gamedata/Writer.h"

using namespace audiotest;

namespace {

std::vector<std::pair<int32_t, int32_t>> g_events;  // (map, subtype)

// The chunk with this tag in a written file: its data offset and length.
bool FindChunk(const std::vector<uint8_t>& file, const char* tag, uint32_t* offset, uint32_t* length) {
  for (size_t at = 8; at + 8 <= file.size();) {
    uint32_t size = 0;
    std::memcpy(&size, file.data() + at + 4, 4);
    if (std::memcmp(file.data() + at, tag, 4) == 0) {
      *offset = static_cast<uint32_t>(at + 8);
      *length = size;
      return true;
    }
    at += 8 + size;
  }
  return false;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class AudioGroupTest : public AudioFixture {
 protected:
  void SetUp() override {
    AudioFixture::SetUp();
    File_SetBundle(dir.path().c_str());
    g_events.clear();
    SetAudioHook(&Audio_Hooks::postMapEvent, [](int32_t map, int32_t subtype) { g_events.emplace_back(map, subtype); });
    // Three sounds of group 1, their images in audiogroup1.dat; the writer makes the data file.
    gamedata::Writer w;
    w.AddAudioGroup("audiogroup_default");
    w.AddAudioGroup("music");
    for (int i = 0; i < 3; ++i) {
      gamedata::SoundDef s;
      s.name = "snd_" + std::to_string(i);
      s.fileName = s.name + ".wav";
      s.kind = 101;
      s.group = 1;
      s.waveIndex = i;
      w.AddSound(s);
    }
    file = w.Build();
    uint32_t o = 0, n = 0;
    ASSERT_TRUE(FindChunk(file, "SOND", &o, &n));
    ASSERT_TRUE(Audio_LoadSounds(gamedata::View(file.data(), file.size()), o, n));
    ASSERT_TRUE(FindChunk(file, "AGRP", &o, &n));
    ASSERT_TRUE(Audio_LoadGroups(gamedata::View(file.data(), file.size()), o, n));
    ASSERT_TRUE(Audio_Prepare());
    for (int i = 0; i < 3; ++i) {
      const std::string wav = dir.File("w" + std::to_string(i) + ".wav");
      ASSERT_TRUE(WriteToneWav(wav, 0.25 * (i + 1), 22050, 1, 300.0));
      images.push_back(ReadBytes(wav));
    }
  }
  // Waits for the group's loader thread to end; the next update takes what it loaded.
  bool LoadedAfterItsThread(int32_t group) {
    Audio_State().groups[static_cast<size_t>(group)]->loader->Wait();
    Audio_Tick();
    return Audio_GroupIsLoaded(group);
  }
  std::vector<uint8_t> file;
  std::vector<std::vector<uint8_t>> images;
};

TEST_F(AudioGroupTest, GroupFileLoadsOnItsThreadThenPostsItsEvent) {
  EXPECT_EQ(Audio_GroupName(1), "music");
  EXPECT_EQ(Audio_GroupName(2), "<undefined>");
  EXPECT_TRUE(Audio_GroupIsLoaded(0));
  EXPECT_EQ(Audio_GroupLoadProgress(0), 100);
  EXPECT_FALSE(Audio_GroupLoad(0));
  EXPECT_FALSE(Audio_GroupIsLoaded(1));
  // Not loaded: its sounds refuse to play.
  EXPECT_EQ(Audio_PlaySoundSimple(0, 1.0, 0), -1);
  WriteFile(dir.File("audiogroup1.dat"), gamedata::AudioGroupFile(images));
  ASSERT_TRUE(Audio_GroupLoad(1));
  EXPECT_FALSE(Audio_GroupLoad(1));  // already loading
  SAudioGroup& g = *Audio_State().groups[1];
  g.loader->Wait();
  EXPECT_EQ(Audio_GroupLoadProgress(1), 100);
  EXPECT_FALSE(Audio_GroupIsLoaded(1));  // until the next update
  EXPECT_TRUE(g_events.empty());
  Audio_Tick();
  ASSERT_TRUE(Audio_GroupIsLoaded(1));
  ASSERT_EQ(g_events.size(), 1u);
  EXPECT_EQ(g_events[0].second, 72);
  CDS_Map* map = DsMap_Get(g_events[0].first);
  ASSERT_NE(map, nullptr);
  SValue key = CodeValue_Undefined();
  CodeValue_SetString(&key, "group_id");
  ASSERT_NE(map->Find(&key), nullptr);
  EXPECT_EQ(map->Find(&key)->value.val, 1.0);
  CodeValue_SetString(&key, "type");
  EXPECT_STREQ(map->Find(&key)->value.str, "audiogroup_load");
  Value_Free(&key);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(Audio_SoundLength(i), 0.25 * (i + 1), 1e-3);
  EXPECT_GT(Audio_PlaySoundSimple(2, 1.0, 0), 400000);
}

TEST_F(AudioGroupTest, UnloadWaitsForSilenceThenDropsBuffersAndImageLinks) {
  WriteFile(dir.File("audiogroup1.dat"), gamedata::AudioGroupFile(images));
  ASSERT_TRUE(Audio_GroupLoad(1));
  ASSERT_TRUE(LoadedAfterItsThread(1));
  const int32_t id = Audio_PlaySoundSimple(1, 1.0, 1);
  Render(512);
  ASSERT_TRUE(Audio_IsPlaying(id));
  ASSERT_TRUE(Audio_GroupUnload(1));
  EXPECT_FALSE(Audio_GroupUnload(1));
  Audio_Tick();  // the voice stops
  Audio_Tick();  // silent: freed
  EXPECT_EQ(Audio_State().groups[1]->state, 0);
  for (int i = 0; i < 3; ++i) {
    const CAudioSound& s = *Audio_State().sounds[static_cast<size_t>(i)];
    EXPECT_EQ(s.alBuffer, -1);
    EXPECT_EQ(s.wave, nullptr);
  }
  EXPECT_TRUE(Audio_State().groups[1]->fileData.empty());
  // And it loads again, on a new loader.
  ASSERT_TRUE(Audio_GroupLoad(1));
  ASSERT_TRUE(LoadedAfterItsThread(1));
  EXPECT_EQ(g_events.size(), 2u);
}

TEST_F(AudioGroupTest, MalformedGroupFilesAreRefused) {
  const std::vector<uint8_t> good = gamedata::AudioGroupFile(images);
  std::vector<uint8_t> notAudo = good;
  std::memcpy(notAudo.data() + 8, "AUDX", 4);
  std::vector<uint8_t> emptyChunk = good;
  std::memset(emptyChunk.data() + 12, 0, 4);
  std::vector<uint8_t> cut(good.begin(), good.begin() + 40);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"not AUDO", notAudo}, {"AUDO length 0", emptyChunk}, {"cut short", cut}, {"tiny", {'F', 'O', 'R', 'M'}}};
  for (const Case& c : cases) {
    WriteFile(dir.File("audiogroup1.dat"), c.bytes);
    test::ScopedConsoleCapture capture;
    EXPECT_FALSE(Audio_GroupLoad(1)) << c.what;
    EXPECT_NE(capture.text.find("Format error loading audiogroup1.dat"), std::string::npos) << c.what;
    EXPECT_EQ(Audio_State().groups[1]->state, 0) << c.what;
  }
  // An entry offset outside the file: that sound gets no image, the others load.
  std::vector<uint8_t> badEntry = good;
  Put32(&badEntry, 20 + 4, 0x7FFFFFF0u);
  WriteFile(dir.File("audiogroup1.dat"), badEntry);
  ASSERT_TRUE(Audio_GroupLoad(1));
  ASSERT_TRUE(LoadedAfterItsThread(1));
  EXPECT_EQ(Audio_State().sounds[1]->wave, nullptr);
  EXPECT_GT(Audio_State().sounds[2]->alBuffer, 0);
  std::remove(dir.File("audiogroup1.dat").c_str());
  test::ScopedConsoleCapture capture;
  Audio_GroupUnload(1);
  Audio_Tick();
  EXPECT_FALSE(Audio_GroupLoad(1));
  EXPECT_NE(capture.text.find("Failed to load audiogroup1.dat"), std::string::npos);
}

}  // namespace
