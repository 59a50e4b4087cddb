// The guide's forms in the running game, each in its own room reached from the title room: where her
// model is drawn, the road meeting and lead, the forest guide's wait and achievement, the walk to
// Ombrisa and the return from it. Conversations are looked at only as the instances the guide makes.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "game/GameCode.h"
#include "game/Runtime.h"
#include "platform/graphics/recording/RecordingDevice.h"
#include "runner/Code/Code_Function.h"
#include "runner/Graphics/Graphics_Device.h"
#include "runner/Graphics/Graphics_Matrix.h"
#include "tests/game/GuidesHarness.h"
#include "tests/support/GraphicsFixture.h"

namespace {

using namespace gametest;
using namespace guidestest;
namespace obj = game::obj;
namespace S = game::islot;
namespace G = game::gslot;
namespace V = game::varref;

// The cones drawn and the world transform each was drawn with.
std::vector<Matrix>& Cones() {
  static std::vector<Matrix> cones;
  return cones;
}
void RecordCone(SValue*, CInstance*, CInstance*, int32_t, SValue*) {
  Matrix m;
  GR_D3D_GetMatrix(MATRIX_WORLD, &m);
  Cones().push_back(m);
}

// The horn's apex (the cone's base point) drawn through the real transform built-ins: 6.561 ahead of
// her and 14.161 up, ahead being -y turned by the form's facing.
TEST_F(GuidesRun, TheHornPointsTheWayEachFormFaces) {
  struct Case {
    int32_t object;
    CompiledEventFn draw;
    double direction, moddir;
    double dx, dy;
  };
  const Case cases[] = {
      {obj::Quillamine_1, cvl_Object_Quillamine_1_Draw_0, 0, 90, 0, -6.561},
      {obj::Quillamine_1, cvl_Object_Quillamine_1_Draw_0, 90, 0, -6.561, 0},
      {obj::Quillamine_3, cvl_Object_Quillamine_3_Draw_0, 90, 0, 0, -6.561},
      {obj::Quillamine_3, cvl_Object_Quillamine_3_Draw_0, 0, 90, -6.561, 0},
      {obj::Quillamine_3, cvl_Object_Quillamine_3_Draw_0, 0, 180, 0, 6.561},
  };
  bool checked = false;
  Play(game::rm::Road_To_Gloamwood, 64, 1408, 3, [&](int32_t step) {
    if (step != 1) return;
    checked = true;
    int32_t id = -1;
    ASSERT_TRUE(Function_Find("d3d_draw_cone", &id));
    const TRoutine real = CodeFunction_GetEntry(id).function;
    Function_Replace("d3d_draw_cone", RecordCone);
    platform::gfx::RecordingDevice device;
    test::ScopedDevice onRecorder(&device);
    GameLink_Create(300, 400, obj::Quillamine_3);
    for (const Case& c : cases) {
      CInstance* q = First(c.object);
      ASSERT_NE(q, nullptr);
      SetVar(q, V::direction, c.direction);
      SetSlotOf(q, S::moddir, c.moddir);
      Cones().clear();
      c.draw(q, q);
      ASSERT_EQ(Cones().size(), 1u);
      const Matrix& m = Cones()[0];
      // The apex is the part-space origin: the transform's translation row.
      EXPECT_NEAR(m.m[12], Var(q, V::x) + c.dx, 1e-3) << c.object << " " << c.direction << " " << c.moddir;
      EXPECT_NEAR(m.m[13], Var(q, V::y) + c.dy, 1e-3) << c.object << " " << c.direction << " " << c.moddir;
      EXPECT_NEAR(m.m[14], 14.161, 1e-3);
    }
    Function_Replace("d3d_draw_cone", real);
  });
  EXPECT_TRUE(checked);
  ExpectNoErrors();
}

// The road: `move` set, she walks 3 a step to the meeting line, stops at 1407 turned to the player and
// opens the talk 30 steps later, once whatever sets `move` again. After the talk she leads only in
// steps in which the player is nearer than 64.
TEST_F(GuidesRun, OnTheRoadSheMeetsThePlayerThenLeads) {
  std::vector<double> ys;
  std::vector<size_t> chats;
  std::vector<double> leadMoves;
  double directionAtStop = -1, moveAtStop = -1, alarmFlag = -1;
  // Gap from her point to the player's box, west of her: 63 moves her, 64 does not.
  const double gaps[] = {63, 64, 40, 200};
  Play(game::rm::Road_To_Gloamwood, 64, 1408, 260, [&](int32_t step) {
    CInstance* q = First(obj::Quillamine_1);
    ASSERT_NE(q, nullptr);
    if (step == 1) {
      // The trigger's doing, without the walk there.
      SetSlotOf(q, S::move, 1);
      return;
    }
    const int32_t walked = step - 1;  // her steps since `move` was set
    if (walked <= 200) {
      ys.push_back(Var(q, V::y));
      chats.push_back(Count(obj::Quillamine_1_Chat));
    }
    if (walked == 139) {
      directionAtStop = Var(q, V::direction);
      moveAtStop = SlotOf(q, S::move);
      alarmFlag = SlotOf(q, S::alreadyalarm);
    }
    if (walked == 170) SetSlotOf(q, S::move, 1);  // no second countdown
    if (walked == 210) SetSlotOf(q, S::briartalk, 1);
    if (walked >= 210 && walked < 210 + static_cast<int32_t>(std::size(gaps)) + 1) {
      const int32_t i = walked - 210;
      if (i > 0) leadMoves.push_back(Var(q, V::y));
      if (i < static_cast<int32_t>(std::size(gaps))) {
        CInstance* p = First(obj::obj_player);
        SetVar(p, V::x, 1152 - 3 - gaps[i]);
        SetVar(p, V::y, Var(q, V::y));
        leadMoves.push_back(Var(q, V::y));
      }
    }
  });
  ExpectNoErrors();
  ASSERT_GE(ys.size(), 200u);
  EXPECT_EQ(ys[137], 1410);  // after 138 steps
  EXPECT_EQ(ys[138], 1407);
  // Set again after the talk began, `move` takes her 3 on and stops her again, with no second talk.
  EXPECT_EQ(ys[168], 1407);
  EXPECT_EQ(ys[199], 1404);
  EXPECT_EQ(directionAtStop, 90);
  EXPECT_EQ(moveAtStop, 0);
  EXPECT_EQ(alarmFlag, 1);
  // The talk opens in the 169th step after `move` was set, and only once.
  EXPECT_EQ(chats[167], 0u);
  EXPECT_EQ(chats[168], 1u);
  EXPECT_EQ(chats[199], 1u);
  // Pairs of (before, after) one step with each gap.
  ASSERT_EQ(leadMoves.size(), 2 * std::size(gaps));
  const double moved[] = {3, 0, 3, 0};
  for (size_t i = 0; i < std::size(gaps); ++i) {
    EXPECT_EQ(leadMoves[2 * i] - leadMoves[2 * i + 1], moved[i]) << "gap " << gaps[i];
  }
}

// The forest guide walks her course while the gap is below 96 and waits at 96; the first time the
// player is more than 512 away the achievement comes, once in the whole game.
// Where each achievement badge was made: counted at its Create, whatever the badge does after.
std::vector<std::pair<double, double>>& Badges() {
  static std::vector<std::pair<double, double>> badges;
  return badges;
}

TEST_F(GuidesRun, TheForestGuideWaitsAndGivesTheAchievementOnce) {
  Badges().clear();
  Overrides()[game::code::cvl_Object_Ach_Stay_Behind_Object_Create_0] = [](CInstance* self, CInstance*) {
    Badges().push_back({Var(self, V::x), Var(self, V::y)});
  };
  std::vector<double> ys;
  size_t badgesAfterFirst = 0, badgesAfterSecond = 0;
  double staybehind = -1, resumed = -1, staybehindLater = -1;
  bool nextRoom = false;
  Play(game::rm::Gloamwood_Forest, 448, 5088, 100, [&](int32_t step) {
    if (Room_CurrentIndex() == game::rm::Gloamwood_Forest_Post_Ombrisa) {
      // The next room's guide: the player far from her gives no second achievement.
      CInstance* guide = First(obj::Quillamine_Guidance);
      CInstance* player = First(obj::obj_player);
      ASSERT_NE(guide, nullptr);
      ASSERT_NE(player, nullptr);
      SetVar(player, V::y, Var(guide, V::y) + 900);
      staybehindLater = GlobalOf(G::staybehind);
      nextRoom = true;
      return;
    }
    CInstance* q = First(obj::Quillamine_Guidance);
    CInstance* p = First(obj::obj_player);
    ASSERT_NE(q, nullptr);
    ASSERT_NE(p, nullptr);
    if (step <= 40) ys.push_back(Var(q, V::y));
    if (step == 40) SetVar(p, V::y, Var(q, V::y) + 64);  // back within reach
    if (step == 41) resumed = ys.back() - Var(q, V::y);
    if (step == 50) SetVar(p, V::y, Var(q, V::y) + 600);
    if (step == 51) {
      badgesAfterFirst = Badges().size();
      staybehind = GlobalOf(G::staybehind);
      SetVar(p, V::y, Var(q, V::y) + 64);
    }
    if (step == 60) SetVar(p, V::y, Var(q, V::y) + 900);
    if (step == 70) badgesAfterSecond = Badges().size();
    if (step == 71) Command_RoomGoto(game::rm::Gloamwood_Forest_Post_Ombrisa);
  });
  ExpectNoErrors();
  // Step 1 only steers her; from step 2 she walks north until 96 lies between the two squares.
  EXPECT_EQ(ys[0], 5024);
  EXPECT_EQ(ys[1], 5021);
  // Her square's top at y - 4, the player's bottom at 5088 + 3: she stops where the gap is 96.
  EXPECT_EQ(ys[39], 5084 - 96 - 3);
  EXPECT_EQ(ys[30], ys[39]);
  EXPECT_EQ(resumed, 3);
  EXPECT_EQ(badgesAfterFirst, 1u);
  EXPECT_EQ(staybehind, 1);
  EXPECT_EQ(badgesAfterSecond, 1u);
  EXPECT_TRUE(nextRoom);
  EXPECT_EQ(staybehindLater, 1);
  EXPECT_EQ(Badges(), (std::vector<std::pair<double, double>>{{224, 272}}));
}

// The hut: she walks north until level with Ombrisa, takes Ombrisa's y, opens the talk and turns, then
// steps once more and stands.
TEST_F(GuidesRun, AtTheHutSheWalksUpToOmbrisaAndOpensTheTalkOnce) {
  std::vector<double> ys, moddirs;
  std::vector<size_t> chats;
  Play(game::rm::Ombrisa_Chat, 64, 224, 60, [&](int32_t step) {
    CInstance* q = First(obj::Quillamine_2);
    ASSERT_NE(q, nullptr);
    if (step > 50) return;
    ys.push_back(Var(q, V::y));
    moddirs.push_back(SlotOf(q, S::moddir));
    chats.push_back(Count(obj::Ombrisa_1_Chat));
  });
  ExpectNoErrors();
  ASSERT_EQ(ys.size(), 50u);
  for (int i = 0; i < 43; ++i) EXPECT_EQ(ys[i], 189 - 3 * i) << i;
  EXPECT_EQ(ys[43], 64);
  EXPECT_EQ(ys[44], 61);
  EXPECT_EQ(ys[49], 61);
  EXPECT_EQ(moddirs[42], 0);
  EXPECT_EQ(moddirs[43], 270);
  EXPECT_EQ(chats[42], 0u);
  EXPECT_EQ(chats[43], 1u);
  EXPECT_EQ(chats[49], 1u);
}

// With no Ombrisa the approach fails at once: the talk opens in the first step and her y stays.
TEST_F(GuidesRun, WithoutOmbrisaTheTalkOpensAtOnceAndSheStays) {
  Overrides()[game::code::cvl_Object_Ombrisa_1_Create_0] = [](CInstance* self, CInstance*) { GameLink_Destroy(self); };
  std::vector<double> ys;
  std::vector<size_t> chats;
  Play(game::rm::Ombrisa_Chat, 64, 224, 5, [&](int32_t step) {
    CInstance* q = First(obj::Quillamine_2);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(Count(obj::Ombrisa_1), 0u);
    ys.push_back(Var(q, V::y));
    chats.push_back(Count(obj::Ombrisa_1_Chat));
  });
  ExpectNoErrors();
  ASSERT_GE(ys.size(), 3u);
  EXPECT_EQ(ys[0], 192);
  EXPECT_EQ(ys[2], 192);
  EXPECT_EQ(chats[0], 1u);
  EXPECT_EQ(chats[2], 1u);
}

// The return: made where she stood, she walks south 3 a step, stops level with the player in her 55th
// step, turns the player north and opens the talk after the hut once. With no player she walks on.
class GuidesReturn : public GuidesRun, public ::testing::WithParamInterface<bool> {};

TEST_P(GuidesReturn, AfterTheHutSheWalksBackToThePlayer) {
  const bool player = GetParam();
  {
    CInstance* q = nullptr;
    int32_t made = -1;
    std::vector<double> ys;
    std::vector<size_t> chats;
    double startModdir = -1, startMovedown = -1, endModdir = -1, endMovedown = -1, playerDirection = -1;
    Play(game::rm::Ombrisa_Chat, 64, 224, 80, [&](int32_t step) {
      if (step == 5) {
        DestroyAllOf(obj::Quillamine_2);
        if (!player)
          DestroyAllOf(obj::obj_player);
        else
          SetVar(First(obj::obj_player), V::direction, 180);
        q = GameLink_FindById(GameLink_Create(96, 61, obj::Quillamine_3));
        ASSERT_NE(q, nullptr);
        made = step;
        startModdir = SlotOf(q, S::moddir);
        startMovedown = SlotOf(q, S::movedown);
        return;
      }
      if (made < 0 || step - made > 60) return;
      ys.push_back(Var(q, V::y));
      chats.push_back(Count(obj::Quillamine_After_Ombrisa_Chat));
      if (step - made == 60) {
        endModdir = SlotOf(q, S::moddir);
        endMovedown = SlotOf(q, S::movedown);
        if (CInstance* p = First(obj::obj_player)) playerDirection = Var(p, V::direction);
      }
    });
    ExpectNoErrors();
    ASSERT_EQ(ys.size(), 60u);
    EXPECT_EQ(startModdir, 180);
    EXPECT_EQ(startMovedown, 1);
    EXPECT_EQ(ys[53], 61 + 3 * 54);
    if (player) {
      EXPECT_EQ(ys[54], 224);
      EXPECT_EQ(ys[59], 224);
      EXPECT_EQ(chats[53], 0u);
      EXPECT_EQ(chats[54], 1u);
      EXPECT_EQ(chats[59], 1u);
      EXPECT_EQ(endModdir, 90);
      EXPECT_EQ(endMovedown, 0);
      EXPECT_EQ(playerDirection, 0);
    } else {
      EXPECT_EQ(ys[59], 61 + 3 * 60);
      EXPECT_EQ(chats[59], 0u);
      EXPECT_EQ(endModdir, 180);
    }
  }
}
INSTANTIATE_TEST_SUITE_P(GuidesRun, GuidesReturn, ::testing::Bool());

}  // namespace
