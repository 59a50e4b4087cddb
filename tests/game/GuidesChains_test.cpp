// The guide's story chains played from recorded input on the generated rooms: the road walked with
// the keys into the trigger column, and the forest route with the player kept near her. Where a
// conversation's end would carry a chain on, the test writes what that end writes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/Runtime.h"
#include "tests/game/GuidesHarness.h"

namespace {

using namespace gametest;
using namespace guidestest;
namespace obj = game::obj;
namespace S = game::islot;
namespace V = game::varref;

constexpr int32_t kForward = 87;  // W

// The distance from her point (truncated: she has no mask) to the player's 8 x 8 box, whose corner is
// the player's position less the origin (4, 4) rounded half to even.
double GapToPlayer(double qx, double qy, double px, double py) {
  const double x = std::trunc(qx), y = std::trunc(qy);
  const double left = std::nearbyint(px - 4), right = left + 7, top = std::nearbyint(py - 4), bottom = top + 7;
  const double dx = x < left ? left - x : (x > right ? x - right : 0);
  const double dy = y < top ? top - y : (y > bottom ? y - bottom : 0);
  return std::hypot(dx, dy);
}

// The same between two 8 x 8 boxes with origin (4, 4): the forest guide's and the player's.
double GapBetweenSquares(double qx, double qy, double px, double py) {
  const double ql = std::nearbyint(qx - 4), qt = std::nearbyint(qy - 4);
  const double pl = std::nearbyint(px - 4), pt = std::nearbyint(py - 4);
  const double dx = ql > pl + 7 ? ql - (pl + 7) : (pl > ql + 7 ? pl - (ql + 7) : 0);
  const double dy = qt > pt + 7 ? qt - (pt + 7) : (pt > qt + 7 ? pt - (qt + 7) : 0);
  return std::hypot(dx, dy);
}

// The road: the player walks east from the arrival point, the trigger column walks the player to the
// meeting spot and the guide comes north to meet; after the talk she leads while the player is near.
TEST_F(GuidesRun, TheRoadFromTheKeysToTheLead) {
  std::vector<Step> input(702);
  for (int i = 0; i < 260; ++i) input[i].keys = {kForward};
  int32_t moveSet = -1, chatAt = -1, chats = 0;
  double stopY = -1, stopDirection = -1, px = -1, py = -1;
  std::vector<double> lead;  // her y after each step of the lead
  Play(game::rm::Road_To_Gloamwood, 64, 1408, 700, [&](int32_t step) {
    if (Room_CurrentIndex() != game::rm::Road_To_Gloamwood) return;
    CInstance* q = First(obj::Quillamine_1);
    CInstance* p = First(obj::obj_player);
    ASSERT_NE(q, nullptr);
    ASSERT_NE(p, nullptr);
    if (moveSet < 0) {
      if (SlotOf(q, S::move) == 1) moveSet = step;
      return;
    }
    const int32_t walked = step - moveSet;
    if (walked == 139) {
      stopY = Var(q, V::y);
      stopDirection = Var(q, V::direction);
    }
    const int32_t n = static_cast<int32_t>(Count(obj::Quillamine_1_Chat));
    if (n > chats && chatAt < 0) chatAt = walked;
    chats = n;
    if (walked == 200) {
      // The talk's end: she turns north, the player is free and the camera lets go.
      SetSlotOf(q, S::briartalk, 1);
      SetVar(q, V::direction, 0);
      SetSlotOf(p, S::canmove, 1);
      SetSlotOf(First(obj::obj_camera), S::watch, 0);
      // The player stands where the walk left it, without the walk's leftover speed.
      SetSlotOf(p, S::xspeed, 0);
      SetSlotOf(p, S::yspeed, 0);
      px = Var(p, V::x);
      py = Var(p, V::y);
    }
    if (walked > 200 && walked <= 240) lead.push_back(Var(q, V::y));
  }, input);
  ExpectNoErrors();
  ASSERT_GT(moveSet, 0);
  EXPECT_EQ(stopY, 1407);
  EXPECT_EQ(stopDirection, 90);
  EXPECT_EQ(chatAt, 169);
  EXPECT_EQ(chats, 1);
  // She steps 3 north while the gap is below 64 and then stands.
  ASSERT_EQ(lead.size(), 40u);
  double y = 1407;
  for (size_t i = 0; i < lead.size(); ++i) {
    if (GapToPlayer(1152, y, px, py) < 64) y -= 3;
    EXPECT_EQ(lead[i], y) << i;
  }
  EXPECT_LT(lead.back(), 1407 - 30);
  EXPECT_GE(GapToPlayer(1152, lead.back(), px, py), 64);
}

// The forest: with the player kept 64 south of her she meets the thirteen markers in their order, each
// turning her at once, and every marker is used up. The steps and places are those the marker boxes
// give with her 8 x 8 square, edges included.
TEST_F(GuidesRun, TheForestRouteMeetsTheThirteenMarkersInOrder) {
  struct Marker {
    int32_t object;
    double x, y;
  };
  const Marker markers[] = {
      {obj::Quillamine_NPC_Up, 416, 4992},       {obj::Quillamine_NPC_Right, 416, 4480},
      {obj::Quillamine_NPC_Up, 1056, 4512},      {obj::Quillamine_NPC_Left, 1024, 3424},
      {obj::Quillamine_NPC_Up, 608, 3456},       {obj::Quillamine_NPC_Right, 640, 3072},
      {obj::Quillamine_NPC_Up, 736, 3104},       {obj::Quillamine_NPC_Left_Up, 704, 2784},
      {obj::Quillamine_NPC_Up, 544, 2624},       {obj::Quillamine_NPC_Right_Up, 544, 896},
      {obj::Quillamine_NPC_Up, 736, 736},        {obj::Quillamine_NPC_Left_Up, 736, 608},
      {obj::Quillamine_NPC_Up, 480, 384},
  };
  struct Hit {
    int32_t step;
    double x, y, moddir;
    bool operator==(const Hit& o) const { return step == o.step && x == o.x && y == o.y && moddir == o.moddir; }
  };
  std::vector<Hit> hits(std::size(markers), Hit{-1, 0, 0, 0});
  auto present = [](const Marker& m) {
    for (CInstance* i : All(m.object)) {
      if (Var(i, V::x) == m.x && Var(i, V::y) == m.y) return true;
    }
    return false;
  };
  Play(game::rm::Gloamwood_Forest, 448, 5088, 1900, [&](int32_t step) {
    if (Room_CurrentIndex() != game::rm::Gloamwood_Forest) return;
    CInstance* q = First(obj::Quillamine_Guidance);
    CInstance* p = First(obj::obj_player);
    ASSERT_NE(q, nullptr);
    ASSERT_NE(p, nullptr);
    for (size_t m = 0; m < std::size(markers); ++m) {
      if (hits[m].step < 0 && !present(markers[m])) {
        hits[m] = {step, Var(q, V::x), Var(q, V::y), SlotOf(q, S::moddir)};
      }
    }
    // The player is carried along 64 south of her and stands on floor all the way: the forest's floor
    // follows her route.
    if (step > 1) EXPECT_EQ(SlotOf(p, S::z), 0) << "step " << step << " at (" << Var(p, V::x) << ", " << Var(p, V::y) << ")";
    SetVar(p, V::x, Var(q, V::x));
    SetVar(p, V::y, Var(q, V::y) + 64);
  });
  ExpectNoErrors();
  const Hit expected[] = {
      {1, 448, 5024, 0},     {160, 448, 4547, 270},  {362, 1054, 4547, 0},  {714, 1054, 3491, 90},
      {841, 673, 3491, 0},   {959, 673, 3137, 270},  {979, 733, 3137, 0},   {1075, 733, 2849, 45},
      {1128, 574, 2690, 0},  {1704, 574, 962, -45},  {1757, 733, 803, 0},   {1800, 733, 674, 45},
      {1875, 508, 449, 0},
  };
  for (size_t m = 0; m < std::size(markers); ++m) {
    EXPECT_EQ(hits[m], expected[m]) << "marker " << m + 1 << ": step " << hits[m].step << " at (" << hits[m].x
                                    << ", " << hits[m].y << ") moddir " << hits[m].moddir;
  }
}

// After the hut: she walks down the room from its Down marker with the player close behind; the
// trigger row near the fallen tree stops the player and opens the talk, and she walks on until 96 lies
// between them, then waits.
TEST_F(GuidesRun, AfterTheHutSheLeadsDownToTheFallenTreeAndWaits) {
  std::vector<double> ys;
  int32_t talkAt = -1;
  double canmove = -1, watchobj = -1, px = -1, py = -1, qx = -1;
  Play(game::rm::Gloamwood_Forest_Post_Ombrisa, 576, 32, 900, [&](int32_t step) {
    if (Room_CurrentIndex() != game::rm::Gloamwood_Forest_Post_Ombrisa) return;
    CInstance* q = First(obj::Quillamine_Guidance);
    CInstance* p = First(obj::obj_player);
    ASSERT_NE(q, nullptr);
    ASSERT_NE(p, nullptr);
    if (step == 1) EXPECT_EQ(SlotOf(q, S::moddir), 180);
    if (talkAt < 0) {
      if (Count(obj::Quillamine_2_Chat) == 0) {
        // The player follows 64 behind her, on the floor.
        SetVar(p, V::x, Var(q, V::x));
        SetVar(p, V::y, Var(q, V::y) - 64);
        SetSlotOf(p, S::z, 0);
        SetSlotOf(p, S::zspeed, 0);
        return;
      }
      talkAt = step;
      canmove = SlotOf(p, S::canmove);
      watchobj = SlotOf(First(obj::obj_camera), S::watchobj);
      qx = Var(q, V::x);
    }
    SetSlotOf(p, S::xspeed, 0);
    SetSlotOf(p, S::yspeed, 0);
    ys.push_back(Var(q, V::y));
    px = Var(p, V::x);
    py = Var(p, V::y);
  });
  ExpectNoErrors();
  ASSERT_GT(talkAt, 0);
  EXPECT_EQ(canmove, 0);
  EXPECT_EQ(watchobj, obj::Quillamine_Guidance);
  EXPECT_EQ(qx, 576);
  // The player stopped at the trigger row (its box reaching y 2048).
  EXPECT_GE(py + 3, 2048);
  ASSERT_GE(ys.size(), 100u);
  const double stop = ys.back();
  EXPECT_EQ(ys[ys.size() - 50], stop);
  EXPECT_GE(GapBetweenSquares(qx, stop, px, py), 96);
  EXPECT_LT(GapBetweenSquares(qx, stop - 3, px, py), 96);
}

}  // namespace
