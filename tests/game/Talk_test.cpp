// Conversations played headless on the generated game: how starters start them.
#include <gtest/gtest.h>

#include "game/Talk/Talk.h"
#include "tests/game/GameHarness.h"

namespace {

using namespace gametest;
namespace obj = game::obj;
namespace islot = game::islot;
namespace talk = game::talk;

constexpr int32_t kEnter = 13;

class TalkStart : public GameRun {};

// The guard sees only its own conversation; the player is stopped only when asked; an unknown object
// starts nothing.
TEST_F(TalkStart, GuardsItsOwnObjectAndStopsThePlayerOnRequest) {
  std::vector<Step> input = Idle(3);
  Press(&input, kEnter);
  std::vector<int32_t> ids;
  std::vector<double> canmove;
  std::vector<size_t> counts;
  Run(input, [&](const Frame& f) {
    if (f.room != 1 || !ids.empty()) return;
    CInstance* player = First(obj::obj_player);
    ASSERT_NE(player, nullptr);
    ids.push_back(talk::Start(player, obj::Door_Locked_Chat, 0));
    canmove.push_back(SlotOf(player, islot::canmove));
    ids.push_back(talk::Start(player, obj::Door_Locked_Chat));
    ids.push_back(talk::Start(player, obj::Find_Gem));
    canmove.push_back(SlotOf(player, islot::canmove));
    ids.push_back(talk::Start(player, obj::Door_Locked_Chat, talk::kStopPlayer));
    ids.push_back(talk::Start(player, 100000));
    counts = {All(obj::Door_Locked_Chat).size(), All(obj::Find_Gem).size()};
  }, 20);
  ASSERT_EQ(ids.size(), 5u);
  EXPECT_GE(ids[0], 100000);
  EXPECT_EQ(ids[1], -1);
  EXPECT_GT(ids[2], ids[0]);
  EXPECT_GT(ids[3], ids[2]);
  EXPECT_EQ(ids[4], -1);
  EXPECT_EQ(canmove, (std::vector<double>{1, 0}));
  EXPECT_EQ(counts, (std::vector<size_t>{2, 1}));
}

}  // namespace
