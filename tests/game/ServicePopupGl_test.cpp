// An achievement's badge drawn for real: the game on the GL device through SDL's offscreen driver, and
// the back buffer read while the badge rests in the bottom-right corner.
#include <gtest/gtest.h>

#include <cstdint>

#include "game/Award.h"
#include "runner/Room/Room_Commands.h"
#include "tests/game/GlReadBack.h"

namespace {

using namespace gametest;
namespace obj = game::obj;

class PopupGl : public GlReadBack {};

// At rest the badge covers x 224..479, y 208..271 of the 480 x 272 screen: its gold rim, its dark
// plate, the medal at its left and its words, gold above white.
TEST_F(PopupGl, TheBadgeShowsItsMedalAndItsWordsInTheCorner) {
  RunOnGl(
      [&](const Frame& f) {
        if (f.step == 1) Command_RoomGoto(1);
        if (f.step == 10 && f.room == 1) {
          game::AwardOnce(game::gslot::cinderwalker, obj::Ach_Cinder_Walker_Object);
          ReadAfter(60);
        }
      },
      100);
  ExpectNoErrors();
  ASSERT_TRUE(HavePixels()) << console.text;
  auto at = [](double x, double y) { return At(x, y); };
  auto channel = [](uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); };
  auto gold = [&](uint32_t c) { return channel(c, 16) > 180 && channel(c, 8) > 130 && channel(c, 0) < 110; };
  auto white = [&](uint32_t c) { return channel(c, 16) > 200 && channel(c, 8) > 200 && channel(c, 0) > 200; };
  auto dark = [&](uint32_t c) { return channel(c, 16) < 60 && channel(c, 8) < 60 && channel(c, 0) < 70; };
  EXPECT_TRUE(gold(at(224.5, 208.5))) << std::hex << at(224.5, 208.5);
  EXPECT_TRUE(gold(at(479.5, 271.5))) << std::hex << at(479.5, 271.5);
  EXPECT_TRUE(dark(at(470, 260))) << std::hex << at(470, 260);
  // Left of the badge the 3-D view goes on.
  EXPECT_FALSE(gold(at(222, 240)) && gold(at(222, 250)));
  int32_t goldWords = 0, whiteWords = 0, medal = 0;
  for (double y = 210; y < 231; y += 1) {
    for (double x = 292; x < 470; x += 1) goldWords += gold(at(x, y));
  }
  for (double y = 231; y < 258; y += 1) {
    for (double x = 292; x < 470; x += 1) whiteWords += white(at(x, y));
  }
  for (double y = 216; y < 264; y += 1) {
    for (double x = 232; x < 280; x += 1) medal += !dark(at(x, y));
  }
  EXPECT_GT(goldWords, 60);
  EXPECT_GT(whiteWords, 120);
  EXPECT_GT(medal, 48 * 48 / 2);
}

}  // namespace
