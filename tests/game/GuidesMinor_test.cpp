// The figures with the least behaviour in the running game: the guide in the clearing walks up to
// the player and opens her talk once, the idle guide answers the talk key with one aside at a time,
// and Briarbud walks out of the forest's edge and opens the last talk once.
#include <gtest/gtest.h>

#include <vector>

#include "game/GameCode.h"
#include "tests/game/GuidesHarness.h"

namespace {

using namespace gametest;
using namespace guidestest;
namespace obj = game::obj;
namespace S = game::islot;
namespace V = game::varref;

// Placed at (768, 288) she walks west 3 a step and stops at the first place her point is within 32 of
// the player's box (the player arrives at (532, 288), its box's east edge at 535).
TEST_F(GuidesRun, InTheClearingSheWalksUpAndOpensHerTalkOnce) {
  std::vector<double> xs;
  std::vector<size_t> talks;
  double hspeed = -1, metbriar = -1, moddir = -1, maxshape = -1;
  Play(game::rm::Quillamine_Save_Briarbud, 532, 288, 120, [&](int32_t step) {
    CInstance* q = First(obj::Quillamine_4);
    ASSERT_NE(q, nullptr);
    if (step == 1) maxshape = SlotOf(q, S::maxshape);
    xs.push_back(Var(q, V::x));
    talks.push_back(Count(obj::Quillamine_3_Chat));
    hspeed = Var(q, V::hspeed);
    metbriar = SlotOf(q, S::metbriar);
    moddir = SlotOf(q, S::moddir);
  });
  ExpectNoErrors();
  EXPECT_EQ(maxshape, 26);
  ASSERT_GE(xs.size(), 100u);
  EXPECT_EQ(xs[0], 765);
  const double stop = xs.back();
  EXPECT_LT(stop - 535, 32);
  EXPECT_GE(stop + 3 - 535, 32);
  size_t first = 0;
  while (talks[first] == 0) ++first;
  // The motion comes after her step: she arrives in one step and sees the player near in the next.
  EXPECT_EQ(xs[first], stop);
  EXPECT_EQ(xs[first - 1], stop);
  EXPECT_EQ(xs[first - 2], stop + 3);
  EXPECT_EQ(talks.back(), 1u);
  EXPECT_EQ(hspeed, 0);
  EXPECT_EQ(metbriar, 1);
  EXPECT_EQ(moddir, 90);
}

// Her talk's end sets the held player walking along +x from where the light put it: the clearing's way
// out must lie on that line, or the game can never leave the clearing.
TEST_F(GuidesRun, AfterHerTalkTheHeldPlayerWalksOutOfTheClearing) {
  std::vector<Step> input = Idle(60);
  for (int i = 0; i < 60; ++i) {
    Press(&input, 32);
    input.push_back(Step{});
  }
  int32_t left = -1;
  double y = -1;
  Play(
      game::rm::Quillamine_Save_Briarbud, 532, 288, 500,
      [&](int32_t step) {
        if (left >= 0) return;
        if (Room_CurrentIndex() == game::rm::Leave_Gloamwood) {
          left = step;
          return;
        }
        if (CInstance* p = First(obj::obj_player)) y = Var(p, V::y);
      },
      std::move(input));
  ExpectNoErrors();
  EXPECT_EQ(y, 288);
  EXPECT_GT(left, 0) << "the player never left the clearing";
}

// Made where the forest guide stood, the idle guide stands in the guide's model; the talk key stops
// the player and opens the narrator's aside, never a second one while it shows.
TEST_F(GuidesRun, TheIdleGuideOpensOneAsideAtATime) {
  std::vector<size_t> asides;
  double canmove = -1, maxshape = -1, moddir = -1;
  Play(game::rm::Gloamwood_Forest_Post_Ombrisa, 576, 32, 10, [&](int32_t step) {
    if (step != 2) return;
    CInstance* guide = First(obj::Quillamine_Guidance);
    ASSERT_NE(guide, nullptr);
    CInstance* idle = GameLink_FindById(GameLink_Create(static_cast<float>(Var(guide, V::x)),
                                                        static_cast<float>(Var(guide, V::y)), obj::Quillamine_Idle));
    ASSERT_NE(idle, nullptr);
    maxshape = SlotOf(idle, S::maxshape);
    moddir = SlotOf(idle, S::moddir);
    CInstance* player = First(obj::obj_player);
    for (int i = 0; i < 2; ++i) {
      cvl_Object_Quillamine_Idle_Other_10(idle, player);
      asides.push_back(Count(obj::Briarbud_Quillamine_Ignore));
    }
    canmove = SlotOf(player, S::canmove);
    DestroyAllOf(obj::Briarbud_Quillamine_Ignore);
    cvl_Object_Quillamine_Idle_Other_10(idle, player);
    asides.push_back(Count(obj::Briarbud_Quillamine_Ignore));
  });
  ExpectNoErrors();
  EXPECT_EQ(maxshape, 26);
  EXPECT_EQ(moddir, 180);
  EXPECT_EQ(asides, (std::vector<size_t>{1, 1, 1}));
  EXPECT_EQ(canmove, 0);
}

// Briarbud walks south 2 a step from (256, 288); the step that takes it past the south edge opens the
// last talk, once, and hides it.
TEST_F(GuidesRun, BriarbudLeavesTheForestAndOpensTheLastTalkOnce) {
  std::vector<double> ys;
  std::vector<size_t> talks;
  double visible = -1, didspawn = -1;
  Play(game::rm::Leave_Gloamwood, 256, 480, 160, [&](int32_t step) {
    CInstance* b = First(obj::Briarbud_1);
    ASSERT_NE(b, nullptr);
    ys.push_back(Var(b, V::y));
    talks.push_back(Count(obj::Carmody_3_Chat));
    visible = Var(b, V::visible);
    didspawn = SlotOf(b, S::didspawn);
    (void)step;
  });
  ExpectNoErrors();
  ASSERT_GE(ys.size(), 150u);
  EXPECT_EQ(ys[0], 290);
  size_t out = 0;
  while (ys[out] <= 512) ++out;
  EXPECT_EQ(ys[out], 514);
  EXPECT_EQ(talks[out - 1], 0u);
  EXPECT_EQ(talks[out], 1u);
  EXPECT_EQ(talks.back(), 1u);
  EXPECT_EQ(visible, 0);
  EXPECT_EQ(didspawn, 1);
}

}  // namespace
