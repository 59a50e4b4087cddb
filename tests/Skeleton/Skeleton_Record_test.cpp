// Skeleton sprite records written by our writer: the texts come back whole through the scramble, the
// game data is never changed by reading it, and records reaching past the file are refused.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runner/GameData/GameData.h"
#include "runner/GameData/GameData_Scramble.h"
#include "runner/Skeleton/Skeleton_Record.h"
#include "runner/Sprite/Sprite_Main.h"
#include "tests/support/RoomTestSupport.h"

namespace {

TEST(SkeletonScramble, TheKeyRunsFromTheSeedThroughItsStep) {
  // The key sequence worked out by hand: 0xA7, then k x (k + 0x5C) mod 256.
  uint8_t zeros[4] = {0, 0, 0, 0};
  GameData_Scramble(zeros, 4);
  EXPECT_EQ(std::vector<uint8_t>(zeros, zeros + 4), (std::vector<uint8_t>{0xA7, 0xF5, 0x85, 0xE5}));
  // The key stays odd, so no run of the text is ever left plain.
  std::vector<uint8_t> text(4096, 'a');
  GameData_Scramble(text.data(), text.size());
  for (size_t i = 0; i < text.size(); ++i) ASSERT_NE(text[i], 'a') << i;
  EXPECT_EQ(GameData_Unscramble(text.data(), text.size()), std::string(4096, 'a'));
}

class SkeletonRecord : public roomtest::RoomTest {};

TEST_F(SkeletonRecord, TextsAndPageComeBackFromAWriterMadeRecordAndTheFileStaysAsItWas) {
  const std::string json = R"({"bones":[{"name":"root"}],"slots":[]})";
  const std::string atlas = "page.png\nsize: 4,2\nregion\n  xy: 0, 0\n";
  const std::vector<uint8_t> page = {0x89, 'P', 'N', 'G', 1, 2, 3};
  gamedata::Writer w = roomtest::BaseWriter();
  gamedata::SpriteDef s;
  s.name = "spr_skeleton";
  s.kind = 2;
  s.kindData = gamedata::SkeletonKindData(json, atlas, page, 4, 2);
  w.AddSprite(s);
  Load(w);
  const CSprite* sprite = Sprite_Get(0);
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->frames, kSkeletonFrameCount);

  const gamedata::View file = GameData_View();
  const std::vector<uint8_t> before(file.base(), file.base() + file.size());
  for (int pass = 0; pass < 2; ++pass) {
    SSkeletonRecord r;
    ASSERT_TRUE(Skeleton_ReadRecord(file, sprite->record, &r));
    EXPECT_EQ(r.json, json);
    EXPECT_EQ(r.atlas, atlas);
    EXPECT_EQ(std::vector<uint8_t>(r.page, r.page + r.pageLength), page);
    EXPECT_EQ(r.pageWidth, 4);
    EXPECT_EQ(r.pageHeight, 2);
  }
  EXPECT_TRUE(std::memcmp(before.data(), file.base(), before.size()) == 0);
  // Stored scrambled: the plain text is nowhere in the file.
  EXPECT_EQ(std::string(before.begin(), before.end()).find("bones"), std::string::npos);
}

TEST(SkeletonRecordBounds, RecordsReachingPastTheFileAreRefused) {
  struct Case {
    std::vector<uint32_t> words;
    size_t tail;
    bool ok;
  };
  for (const Case& c : {Case{{3, 2, 1, 4, 2}, 6, true}, Case{{3, 2, 1, 4, 2}, 5, false},
                        Case{{0xFFFFFFFFu, 0xFFFFFFFFu, 2, 1, 1}, 64, false}, Case{{0, 0, 0, 1, 0xFFFFFFFFu}, 0, false},
                        Case{{0, 0}, 0, false}}) {
    std::vector<uint8_t> bytes(72, 0);
    for (uint32_t v : c.words) {
      for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    bytes.resize(bytes.size() + c.tail, 0);
    SSkeletonRecord r;
    EXPECT_EQ(Skeleton_ReadRecord(gamedata::View(bytes.data(), bytes.size()), 0, &r), c.ok) << c.words[0];
  }
}

}  // namespace
