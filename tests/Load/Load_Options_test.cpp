#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "runner/Code/Code_Constant.h"
#include "runner/Core/Core_State.h"
#include "runner/Load/Load_Options.h"
#include "runner/Load/Load_Testing.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/Memory/Memory_Testing.h"
#include "tests/support/TestSupport.h"
#include "tools/gamedata/Writer.h"

namespace {

namespace optn = gamedata::optn;

class OptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_blocks = MemoryManager_BlocksInUse();
    Core_State().launch.inAWindow = false;
    Options_SetDefaults();
  }
  void TearDown() override {
    Options_SetDefaults();
    Core_State().launch.inAWindow = false;
    Code_Constant_Finalize();
    EXPECT_EQ(MemoryManager_BlocksInUse(), m_blocks) << "memory-manager blocks leaked";
  }

  // A file with the writer's OPTN chunk; `m_offset`/`m_length` locate the chunk.
  gamedata::View Build(const gamedata::OptionsDef& options) {
    gamedata::Writer w;
    w.SetOptions(options);
    m_file = w.Build();
    EXPECT_TRUE(gamedata::FindChunk(m_file, gamedata::kTagOPTN, &m_offset, &m_length));
    return gamedata::View(m_file.data(), m_file.size());
  }

  // An old-layout chunk at offset 8: words 0-35 as given, then the constant pairs, then their texts.
  gamedata::View BuildOld(const std::vector<std::pair<int, uint32_t>>& words,
                          const std::vector<std::pair<std::string, std::string>>& constants = {}) {
    return BuildWords(36, words, constants);
  }

  // A chunk at offset 8 written word by word, independent of our writer: `fixed` words as given (the
  // last one the constant count), then the constant pairs, then their texts.
  gamedata::View BuildWords(size_t fixed, const std::vector<std::pair<int, uint32_t>>& words,
                            const std::vector<std::pair<std::string, std::string>>& constants = {}) {
    std::vector<uint32_t> chunk(fixed + 2 * constants.size(), 0);
    for (auto [n, value] : words) chunk[n] = value;
    chunk[fixed - 1] = static_cast<uint32_t>(constants.size());
    std::string texts;
    const uint32_t textsAt = 8 + static_cast<uint32_t>(chunk.size()) * 4;
    for (size_t i = 0; i < constants.size(); ++i) {
      chunk[fixed + 2 * i] = textsAt + static_cast<uint32_t>(texts.size());
      texts += constants[i].first + '\0';
      chunk[fixed + 1 + 2 * i] = textsAt + static_cast<uint32_t>(texts.size());
      texts += constants[i].second + '\0';
    }
    m_file.assign(8, 0);
    m_file.resize(textsAt);
    std::memcpy(m_file.data() + 8, chunk.data(), chunk.size() * 4);
    m_file.insert(m_file.end(), texts.begin(), texts.end());
    m_offset = 8;
    m_length = static_cast<uint32_t>(chunk.size() * 4);
    return gamedata::View(m_file.data(), m_file.size());
  }

  // Reads the chunk just built (the members are read after the build, not alongside it).
  bool ReadBuilt(const gamedata::View& file, int headerVersion) {
    return Options_Read(file, m_offset, m_length, headerVersion);
  }

  std::vector<uint8_t> m_file;
  uint32_t m_offset = 0;
  uint32_t m_length = 0;
  int64_t m_blocks = 0;
};

// The options a file without OPTN runs with.
void ExpectDefaults() {
  const SGameOptions& o = Core_State().options;
  EXPECT_FALSE(o.newAudio);
  EXPECT_TRUE(o.showCursor);
  EXPECT_EQ(o.windowColour, 0xFFFFFFu);
  EXPECT_FALSE(o.changeDisplayMode);
  EXPECT_EQ(o.colourDepth, 0);
  EXPECT_EQ(o.resolution, 0);
  EXPECT_EQ(o.frequency, 0);
  EXPECT_TRUE(o.fullScreenKeySwitch);
  EXPECT_FALSE(o.freezeOnLostFocus);  // the game keeps running while its window is inactive
  EXPECT_FALSE(o.fullScreen);
  EXPECT_EQ(o.scale, 100);
  EXPECT_EQ(o.priority, 0);
  EXPECT_EQ(o.valueWord, 0);
  EXPECT_EQ(o.secondValueWord, 255);
  EXPECT_EQ(o.imageOffset, 0u);
  EXPECT_EQ(o.unusedFlags, (0x1Fu << 10) | (1u << 16));
  EXPECT_EQ(o.constantCount, 0);
  EXPECT_FALSE(Core_State().abortOnAllErrors);
  EXPECT_FALSE(Core_State().uninitialisedVarsAreErrors);
}

TEST_F(OptionsTest, DefaultsAndTheWritersDefaultChunkAgree) {
  Core_State().abortOnAllErrors = true;
  Options_SetDefaults();
  ExpectDefaults();
  // Our writer's default options are the runner's defaults, but for the unused second value word: the
  // chunk can only say 0 or 1 there.
  ASSERT_TRUE(ReadBuilt(Build(gamedata::OptionsDef()), 14));
  Core_State().options.secondValueWord = 255;
  ExpectDefaults();
}

struct FlagCase {
  uint32_t bit;
  bool SGameOptions::*option;  // null: one of the error globals
  bool* global;
};

TEST_F(OptionsTest, NewLayoutFlagsAndWords) {
  const FlagCase flags[] = {
      {0, &SGameOptions::fullScreen, nullptr},          {2, &SGameOptions::newAudio, nullptr},
      {4, &SGameOptions::showCursor, nullptr},          {7, &SGameOptions::changeDisplayMode, nullptr},
      {9, &SGameOptions::fullScreenKeySwitch, nullptr}, {15, &SGameOptions::freezeOnLostFocus, nullptr},
      {21, nullptr, &Core_State().abortOnAllErrors},    {22, nullptr, &Core_State().uninitialisedVarsAreErrors},
  };
  auto isOn = [](const FlagCase& c) { return c.option ? Core_State().options.*c.option : *c.global; };
  for (const FlagCase& only : flags) {
    gamedata::OptionsDef def;
    def.flags = 1u << only.bit;
    ASSERT_TRUE(ReadBuilt(Build(def), 14)) << only.bit;
    for (const FlagCase& c : flags) EXPECT_EQ(isOn(c), &c == &only) << "bit " << only.bit << " vs " << c.bit;
    EXPECT_EQ(Core_State().options.unusedFlags, 0u) << only.bit;
  }

  gamedata::OptionsDef def;
  def.flags = optn_unused::kAll;
  def.scale = -2;
  def.windowColour = 0x123456;
  def.colourDepth = 3;
  def.resolution = 4;
  def.frequency = 5;
  def.valueWord = 6;
  def.priority = 7;
  def.secondValue = 2;
  ASSERT_TRUE(ReadBuilt(Build(def), 14));
  EXPECT_EQ(Core_State().options.unusedFlags, optn_unused::kAll);
  EXPECT_EQ(Core_State().options.scale, -2);
  EXPECT_EQ(Core_State().options.windowColour, 0x123456u);
  EXPECT_EQ(Core_State().options.colourDepth, 3);
  EXPECT_EQ(Core_State().options.resolution, 4);
  EXPECT_EQ(Core_State().options.frequency, 5);
  EXPECT_EQ(Core_State().options.valueWord, 6);
  EXPECT_EQ(Core_State().options.priority, 7);
  EXPECT_EQ(Core_State().options.secondValueWord, 1);  // any non-zero word reads as 1

  // Bit 23 is read only above header version 4 (it keeps its default, off).
  Options_SetDefaults();
  ASSERT_TRUE(ReadBuilt(Build(def), 4));
  EXPECT_EQ(Core_State().options.unusedFlags & optn_unused::kBit23, 0u);
}

TEST_F(OptionsTest, InAWindowKeepsFullScreenOff) {
  gamedata::OptionsDef def;
  def.flags = optn::kFlagFullScreen;
  Core_State().launch.inAWindow = true;
  ASSERT_TRUE(ReadBuilt(Build(def), 14));
  EXPECT_FALSE(Core_State().options.fullScreen);
  Core_State().launch.inAWindow = false;
  ASSERT_TRUE(ReadBuilt(Build(def), 14));
  EXPECT_TRUE(Core_State().options.fullScreen);
}

TEST_F(OptionsTest, ConstantsReachTheConstantsModule) {
  gamedata::OptionsDef def;
  def.constants = {{"VersionMajor", "3"}, {"VersionMinor", "12"}, {"SPEED", "4.5"}, {"TITLE", "\"Vexlor\""}};
  ASSERT_TRUE(ReadBuilt(Build(def), 14));
  ASSERT_EQ(Core_State().options.constantCount, 4);
  EXPECT_STREQ(Core_State().options.constantNames[2], "SPEED");
  EXPECT_STREQ(Core_State().options.constantValues[3], "\"Vexlor\"");
  EXPECT_EQ(Core_State().options.versionMajor, 3);
  EXPECT_EQ(Core_State().options.versionMinor, 12);

  ASSERT_TRUE(Code_Constant_Prepare());
  const SValue* speed = Code_Constant_Find("SPEED");
  ASSERT_NE(speed, nullptr);
  EXPECT_EQ(speed->val, 4.5);
  const SValue* major = Code_Constant_Find("VersionMajor");
  ASSERT_NE(major, nullptr);
  EXPECT_EQ(major->val, 3.0);

  // The defaults for the next file take the constants back from the constants module too: it holds
  // them by reference until it defines them.
  Code_Constant_Finalize();
  Options_SetDefaults();
  EXPECT_EQ(Core_State().options.versionMajor, 0);
  ASSERT_TRUE(Code_Constant_Prepare());
  EXPECT_EQ(Code_Constant_Find("SPEED"), nullptr);
}

TEST_F(OptionsTest, LayoutVersionOtherThanTwoIsRejectedAndTheDefaultsStay) {
  for (uint32_t version : {0u, 1u, 3u, 0xFFFFFFFFu}) {
    gamedata::OptionsDef def;
    def.layoutVersion = version;
    def.flags = optn::kFlagNewAudio | optn::kFlagErrorsAbort;
    def.constants = {{"A", "1"}};
    EXPECT_FALSE(ReadBuilt(Build(def), 14)) << version;
    ExpectDefaults();
  }
}

struct OldFlagCase {
  int word;
  bool SGameOptions::*option;
};

TEST_F(OptionsTest, OldLayoutWordByWord) {
  const OldFlagCase used[] = {
      {0, &SGameOptions::fullScreen},           {2, &SGameOptions::newAudio},
      {4, &SGameOptions::showCursor},           {9, &SGameOptions::changeDisplayMode},
      {15, &SGameOptions::fullScreenKeySwitch}, {22, &SGameOptions::freezeOnLostFocus},
  };
  for (const OldFlagCase& only : used) {
    ASSERT_TRUE(ReadBuilt(BuildOld({{only.word, 7}}), 14)) << only.word;
    for (const OldFlagCase& c : used) {
      EXPECT_EQ(Core_State().options.*c.option, &c == &only) << only.word << " " << c.word;
    }
  }
  ASSERT_TRUE(ReadBuilt(BuildOld({{32, 1}}), 14));
  EXPECT_TRUE(Core_State().abortOnAllErrors);
  EXPECT_FALSE(Core_State().uninitialisedVarsAreErrors);
  ASSERT_TRUE(ReadBuilt(BuildOld({{33, 1}}), 14));
  EXPECT_FALSE(Core_State().abortOnAllErrors);
  EXPECT_TRUE(Core_State().uninitialisedVarsAreErrors);

  // The unused items land on the new layout's flag bits.
  const std::pair<int, uint32_t> unused[] = {
      {1, 1u << 1},   {3, 1u << 3},   {6, 1u << 5},   {7, 1u << 6},   {13, 1u << 8},
      {16, 1u << 10}, {17, 1u << 11}, {18, 1u << 12}, {19, 1u << 13}, {20, 1u << 14},
      {23, 1u << 16}, {27, 1u << 17}, {29, 1u << 18}, {31, 1u << 20}, {34, 1u << 23},
  };
  for (auto [word, bit] : unused) {
    ASSERT_TRUE(ReadBuilt(BuildOld({{word, 1}}), 14)) << word;
    EXPECT_EQ(Core_State().options.unusedFlags, bit) << word;
  }
  // Word 34 only above header version 4; words 24, 25 and 30 are never read.
  Options_SetDefaults();
  ASSERT_TRUE(ReadBuilt(BuildOld({{34, 1}, {24, 1}, {25, 1}, {30, 1}}), 4));
  EXPECT_EQ(Core_State().options.unusedFlags, 0u);

  ASSERT_TRUE(ReadBuilt(
      BuildOld({{5, 150}, {8, 0xABCDEF}, {10, 16}, {11, 2}, {12, 60}, {14, 9}, {21, 3}, {26, 0x400}, {28, 77}},
               {{"VersionMajor", "2"}, {"NAME", "x"}}),
      14));
  EXPECT_EQ(Core_State().options.scale, 150);
  EXPECT_EQ(Core_State().options.windowColour, 0xABCDEFu);
  EXPECT_EQ(Core_State().options.colourDepth, 16);
  EXPECT_EQ(Core_State().options.resolution, 2);
  EXPECT_EQ(Core_State().options.frequency, 60);
  EXPECT_EQ(Core_State().options.valueWord, 9);
  EXPECT_EQ(Core_State().options.priority, 3);
  EXPECT_EQ(Core_State().options.imageOffset, 0x400u);
  EXPECT_EQ(Core_State().options.secondValueWord, 1);
  ASSERT_EQ(Core_State().options.constantCount, 2);
  EXPECT_STREQ(Core_State().options.constantNames[1], "NAME");
  EXPECT_EQ(Core_State().options.versionMajor, 2);
}

TEST_F(OptionsTest, MalformedChunksChangeNothing) {
  gamedata::OptionsDef def;
  def.flags = optn::kFlagNewAudio;
  def.constants = {{"A", "1"}, {"B", "2"}};
  Build(def);
  const std::vector<uint8_t> goodFile = m_file;
  const uint32_t offset = m_offset;
  const uint32_t length = m_length;

  struct Case {
    const char* what;
    uint32_t length;
    int word = -1;  // a word of the chunk to overwrite
    uint32_t value = 0;
  };
  const Case cases[] = {
      {"empty", 0},
      {"only the marker", 4},
      {"cut before the constant count", 15 * 4},
      {"cut inside the pairs", 16 * 4 + 12},
      {"count past the chunk", length, 15, 3},
      {"huge count", length, 15, 0xFFFFFFFFu},
      {"name outside the file", length, 16, 0xFFFFFF00u},
      {"value outside the file", length, 19, static_cast<uint32_t>(goodFile.size())},
  };
  for (const Case& c : cases) {
    m_file = goodFile;
    if (c.word >= 0) std::memcpy(m_file.data() + offset + 4 * c.word, &c.value, 4);
    const gamedata::View file(m_file.data(), m_file.size());
    EXPECT_FALSE(Options_Read(file, offset, c.length, 14)) << c.what;
    ExpectDefaults();
  }
  // An old-layout chunk shorter than its 36 words.
  const gamedata::View old = BuildOld({{2, 1}});
  EXPECT_FALSE(Options_Read(old, m_offset, 35 * 4, 14));
  ExpectDefaults();
}

TEST_F(OptionsTest, ChunkReaderGoesOnAfterARejectedVersionButNotAfterAMalformedChunk) {
  test::ScopedConsoleCapture console;
  gamedata::OptionsDef def;
  def.layoutVersion = 3;
  def.flags = optn::kFlagNewAudio;
  const gamedata::View rejected = Build(def);
  EXPECT_TRUE(LoadOptions_Load(rejected, m_offset, m_length));
  ExpectDefaults();
  const gamedata::View good = Build(gamedata::OptionsDef());
  EXPECT_FALSE(LoadOptions_Load(good, m_offset, 8));
  EXPECT_NE(console.text.find("OPTN"), std::string::npos);
}

// The new layout laid out by hand, so that a word the writer and the reader both misplace shows.
TEST_F(OptionsTest, NewLayoutWordsByHand) {
  const uint32_t flags = (1u << 2) | (1u << 15) | (1u << 21) | (1u << 10) | (1u << 24);
  const std::vector<std::pair<int, uint32_t>> words = {{0, 0x80000000u}, {1, 2},   {2, flags}, {3, 111},    {4, 90},
                                                       {5, 0x0000FF},    {6, 32},  {7, 5},     {8, 75},     {9, 44},
                                                       {10, 6},          {11, 99}, {12, 98},   {13, 0x200}, {14, 0}};
  ASSERT_TRUE(ReadBuilt(BuildWords(16, words, {{"VersionMinor", "7"}, {"K", "1"}}), 14));
  const SGameOptions& o = Core_State().options;
  EXPECT_TRUE(o.newAudio);
  EXPECT_FALSE(o.showCursor);  // bit 4 clear
  EXPECT_TRUE(o.freezeOnLostFocus);
  EXPECT_FALSE(o.fullScreenKeySwitch);
  EXPECT_TRUE(Core_State().abortOnAllErrors);
  EXPECT_FALSE(Core_State().uninitialisedVarsAreErrors);
  EXPECT_EQ(o.unusedFlags, (1u << 10) | (1u << 24));
  EXPECT_EQ(o.scale, 90);
  EXPECT_EQ(o.windowColour, 0x0000FFu);
  EXPECT_EQ(o.colourDepth, 32);
  EXPECT_EQ(o.resolution, 5);
  EXPECT_EQ(o.frequency, 75);
  EXPECT_EQ(o.valueWord, 44);
  EXPECT_EQ(o.priority, 6);
  EXPECT_EQ(o.imageOffset, 0x200u);
  EXPECT_EQ(o.secondValueWord, 0);
  ASSERT_EQ(o.constantCount, 2);
  EXPECT_STREQ(o.constantNames[0], "VersionMinor");
  EXPECT_STREQ(o.constantValues[1], "1");
  EXPECT_EQ(o.versionMinor, 7);
  EXPECT_EQ(o.versionMajor, 0);
}

TEST_F(OptionsTest, OldLayoutFreezeTurnsBits24And25Off) {
  const gamedata::View file = BuildOld({{22, 1}});
  Core_State().options.unusedFlags = optn_unused::kBits24And25;
  ASSERT_TRUE(ReadBuilt(file, 14));
  EXPECT_TRUE(Core_State().options.freezeOnLostFocus);
  EXPECT_EQ(Core_State().options.unusedFlags & optn_unused::kBits24And25, 0u);
}

TEST_F(OptionsTest, AMissingConstantTextClearsItsEntry) {
  gamedata::View file = BuildOld({}, {{"A", "1"}, {"B", "2"}});
  uint32_t zero = 0;
  std::memcpy(m_file.data() + m_offset + 4 * 37, &zero, 4);  // A's value
  std::memcpy(m_file.data() + m_offset + 4 * 38, &zero, 4);  // B's name
  file = gamedata::View(m_file.data(), m_file.size());
  ASSERT_TRUE(ReadBuilt(file, 14));
  ASSERT_EQ(Core_State().options.constantCount, 2);
  EXPECT_STREQ(Core_State().options.constantNames[0], "A");
  EXPECT_EQ(Core_State().options.constantValues[0], nullptr);
  EXPECT_EQ(Core_State().options.constantNames[1], nullptr);
  EXPECT_STREQ(Core_State().options.constantValues[1], "2");
}

}  // namespace
