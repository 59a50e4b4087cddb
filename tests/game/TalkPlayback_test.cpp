// Conversations driven by recorded key presses through the game's own key events: two at once on one
// Space, the fallen-tree talks handed on by the alarm, Umberlee's Q; and a box created late drawing
// over the depth-0 figures before it.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/Runtime.h"
#include "game/Talk/Talk.h"
#include "runner/Room/Room_Commands.h"
#include "tests/game/GameHarness.h"
#include "tests/game/TalkRecording.h"

namespace {

using namespace gametest;
using talktest::Rec;
namespace obj = game::obj;
namespace islot = game::islot;
namespace talk = game::talk;

constexpr int32_t kSpace = 32, kQ = 81;

// Input that presses `key` (held one step) at each of `steps`.
std::vector<Step> PressesAt(std::initializer_list<int32_t> steps, int32_t key = kSpace) {
  std::vector<Step> input(*std::max_element(steps.begin(), steps.end()) + 2);
  for (int32_t s : steps) input[s].keys.insert(key);
  return input;
}

class TalkPlayback : public GameRun {};

// Each Space reaches every conversation: the first completes both typing lines, the second ends both.
TEST_F(TalkPlayback, OneSpaceAdvancesTwoConversations) {
  struct Seen {
    double doorCount, crankCount;
    size_t door, crank;
    double canmove;
  };
  std::vector<Seen> seen;
  Run(
      PressesAt({11, 13}),
      [&](const Frame& f) {
        if (f.step == 1) {
          talktest::Install();
          Command_RoomGoto(1);
        }
        CInstance* player = First(obj::obj_player);
        if (f.step == 10) {
          talk::Start(player, obj::Door_Locked_Chat);
          talk::Start(player, obj::Find_CRANK, talk::kOnlyOne);
        }
        if (f.step == 11 || f.step == 13) {
          CInstance* door = First(obj::Door_Locked_Chat);
          CInstance* crank = First(obj::Find_CRANK);
          seen.push_back({door != nullptr ? SlotOf(door, islot::count) : -1,
                          crank != nullptr ? SlotOf(crank, islot::count) : -1, All(obj::Door_Locked_Chat).size(),
                          All(obj::Find_CRANK).size(), SlotOf(player, islot::canmove)});
        }
      },
      16);
  ExpectNoErrors();
  ASSERT_EQ(seen.size(), 2u);
  // Completed by the press (the frame's typing comes after the look).
  EXPECT_EQ(seen[0].doorCount, 27);
  EXPECT_EQ(seen[0].crankCount, 49);
  EXPECT_EQ(seen[0].canmove, 0);
  EXPECT_EQ(seen[1].door + seen[1].crank, 0u);
  EXPECT_EQ(seen[1].canmove, 1);
  EXPECT_NE(std::find(Rec().audio.begin(), Rec().audio.end(), "stop " + std::to_string(game::snd::Briar_Bud_23)),
            Rec().audio.end());
  EXPECT_NE(std::find(Rec().audio.begin(), Rec().audio.end(), "stop " + std::to_string(game::snd::Briar_Bud_39)),
            Rec().audio.end());
}

// The second fallen-tree talk hides at its end and its alarm opens the third; nothing is drawn in
// between and the player stays held until the third ends.
TEST_F(TalkPlayback, TheFallenTreeTalksHandOnThroughTheAlarm) {
  int32_t hidden = -1, opened = -1, secondGone = -1;
  std::vector<int32_t> boxFrames;
  double canmoveBetween = -1, canmoveAfter = -1;
  size_t idle = 0;
  Run(
      PressesAt({11, 13, 80, 82, 84, 86}),
      [&](const Frame& f) {
        Rec().frame = f.step;
        if (f.step == 1) {
          talktest::Install();
          Command_RoomGoto(game::rm::Gloamwood_Forest_Post_Ombrisa);
        }
        if (f.room != game::rm::Gloamwood_Forest_Post_Ombrisa) return;
        CInstance* player = First(obj::obj_player);
        if (f.step == 10) talk::Start(player, obj::Quillamine_2_2_Chat);
        CInstance* second = First(obj::Quillamine_2_2_Chat);
        if (hidden < 0 && second != nullptr && GameLink_GetReal(second, game::VarId(game::varref::visible)) == 0) {
          hidden = f.step;
        }
        if (opened < 0 && !All(obj::Quillamine_2_3_Chat).empty()) opened = f.step;
        if (secondGone < 0 && f.step > 10 && second == nullptr) secondGone = f.step;
        if (f.step == 40) canmoveBetween = SlotOf(player, islot::canmove);
        if (f.step == 88) {
          canmoveAfter = SlotOf(player, islot::canmove);
          idle = All(obj::Quillamine_Idle).size();
        }
      },
      90);
  ExpectNoErrors();
  for (const auto& t : Rec().texts) boxFrames.push_back(t.frame);
  EXPECT_EQ(hidden, 13);
  // Exactly 60 steps after the press that ended it.
  EXPECT_EQ(opened, 73);
  EXPECT_EQ(secondGone, 73);
  EXPECT_EQ(std::count_if(boxFrames.begin(), boxFrames.end(), [](int32_t f) { return f > 13 && f < 73; }), 0);
  EXPECT_EQ(canmoveBetween, 0);
  EXPECT_EQ(canmoveAfter, 1);
  EXPECT_EQ(idle, 1u);
}

// Q ends Umberlee's talk on its first line, while it types.
TEST_F(TalkPlayback, QEndsUmberleesTalkWhileItTypes) {
  std::vector<double> seen;
  Run(
      PressesAt({11}, kQ),
      [&](const Frame& f) {
        if (f.step == 1) {
          talktest::Install();
          Command_RoomGoto(game::rm::Secret_House);
        }
        CInstance* player = First(obj::obj_player);
        if (f.step == 10) talk::Start(player, obj::Umberlee_1_Chat);
        if (f.step == 10 || f.step == 11) {
          seen.push_back(static_cast<double>(All(obj::Umberlee_1_Chat).size()));
          seen.push_back(SlotOf(player, islot::canmove));
        }
      },
      14);
  ExpectNoErrors();
  EXPECT_EQ(seen, (std::vector<double>{1, 0, 0, 1}));
  EXPECT_TRUE(Rec().audio.empty());
}

// Equal depths draw in creation order: a box created after a depth-0 figure draws over it, and the
// overlay of depth -1000 comes after the box.
TEST_F(TalkPlayback, ALateBoxDrawsAfterTheDepthZeroFigures) {
  std::vector<std::string> order;
  Run(
      {},
      [&](const Frame& f) {
        Rec().frame = f.step;
        if (f.step == 1) {
          talktest::Install();
          Command_RoomGoto(1);
        }
        if (f.step == 8) {
          CInstance* player = First(obj::obj_player);
          game::Create(player->x + 64, player->y, obj::Carmody_NPC);
        }
        if (f.step == 9) talk::Start(First(obj::obj_player), obj::Door_Locked_Chat);
      },
      14);
  ExpectNoErrors();
  for (const auto& c : Rec().calls) {
    if (c.frame == 12 && (c.what == "geometry" || c.what == "sprite")) {
      if (order.empty() || order.back() != c.what) order.push_back(c.what);
    }
  }
  EXPECT_EQ(order, (std::vector<std::string>{"geometry", "sprite"}));
}

}  // namespace
