// The guide's story chains played on the generated rooms as a player plays them: the keys decided
// step by step go in through the window's input while the runner records them, and every
// conversation is read with Space, one press at a time, to its end. The road walked with the keys
// into the trigger column, the forest route with the player kept near her, the hut's two talks, the
// fallen-tree talks after it, the evil forest's talks, light and clearing, and the forest's edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <vector>

#include "game/Runtime.h"
#include "game/Talk/Talk.h"
#include "tests/game/GuidesHarness.h"

namespace {

using namespace gametest;
using namespace guidestest;
namespace obj = game::obj;
namespace S = game::islot;
namespace V = game::varref;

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

// The road: the player walks east from the arrival point until the trigger column takes over and
// walks the player to the meeting spot; the guide comes north to meet and talks; the player reads the
// talk with Space to its end, then stands while she leads north as long as the player is near.
TEST_F(GuidesRun, TheRoadFromTheKeysThroughTheTalkToTheLead) {
  int32_t moveSet = -1, chatAt = -1, chats = 0, talkEnd = -1;
  double stopY = -1, stopDirection = -1;
  double briartalk = -1, watch = -1, canmove = -1, movetopos = -1;
  struct Lead {
    double y, px, py;  // her y and the player's place after a step
  };
  std::vector<Lead> lead;
  bool walking = true;
  std::vector<std::array<double, 4>> driven, replayed;  // her y, the player's place, talks open
  auto trace = [](std::vector<std::array<double, 4>>* out) {
    CInstance* q = First(obj::Quillamine_1);
    CInstance* p = First(obj::obj_player);
    if (q != nullptr && p != nullptr) {
      out->push_back({Var(q, V::y), Var(p, V::x), Var(p, V::y), static_cast<double>(Count(obj::Quillamine_1_Chat))});
    }
  };
  Drive(game::rm::Road_To_Gloamwood, 64, 1408, 900, [&](int32_t, Keys* keys) {
    trace(&driven);
    if (Room_CurrentIndex() != game::rm::Road_To_Gloamwood) return;
    CInstance* q = First(obj::Quillamine_1);
    CInstance* p = First(obj::obj_player);
    ASSERT_NE(q, nullptr);
    ASSERT_NE(p, nullptr);
    // W until the scene takes the player over.
    if (walking && SlotOf(p, S::canmove) == 0) walking = false;
    if (walking) keys->insert(kForward);
    if (moveSet < 0) {
      if (SlotOf(q, S::move) == 1) moveSet = 0;
      return;
    }
    const int32_t walked = ++moveSet;
    if (walked == 139) {
      stopY = Var(q, V::y);
      stopDirection = Var(q, V::direction);
    }
    const int32_t n = static_cast<int32_t>(Count(obj::Quillamine_1_Chat));
    if (n > chats && chatAt < 0) {
      chatAt = walked;
      reader.Read(obj::Quillamine_1_Chat, 40);
    }
    chats = std::max(chats, n);
    if (chatAt > 0 && talkEnd < 0 && !reader.Busy()) {
      talkEnd = walked;
      briartalk = SlotOf(q, S::briartalk);
      watch = SlotOf(First(obj::obj_camera), S::watch);
      canmove = SlotOf(p, S::canmove);
      movetopos = SlotOf(p, S::movetopos);
    }
    if (talkEnd > 0 && walked < talkEnd + 60) lead.push_back({Var(q, V::y), Var(p, V::x), Var(p, V::y)});
  });
  ExpectNoErrors();
  ASSERT_GE(moveSet, 0);
  EXPECT_EQ(stopY, 1407);
  EXPECT_EQ(stopDirection, 90);
  EXPECT_EQ(chatAt, 169);
  EXPECT_EQ(chats, 1);
  // Every line read; the last advance closed the box and its end let everyone go.
  EXPECT_EQ(reader.advances, 27);
  EXPECT_EQ(reader.closedAt, 27);
  EXPECT_EQ(briartalk, 1);
  EXPECT_EQ(watch, 0);
  EXPECT_EQ(canmove, 1);
  EXPECT_EQ(movetopos, 0);
  // From the step the talk ended in, she steps 3 north in the steps that begin with the player nearer
  // than 64 and then stands.
  ASSERT_EQ(lead.size(), 60u);
  double y = 1407;
  for (size_t i = 0; i < lead.size(); ++i) {
    const Lead& before = i == 0 ? lead[0] : lead[i - 1];
    if (GapToPlayer(1152, y, before.px, before.py) < 64) y -= 3;
    EXPECT_EQ(lead[i].y, y) << i;
  }
  EXPECT_LT(lead.back().y, 1407 - 30);
  EXPECT_GE(GapToPlayer(1152, lead.back().y, lead.back().px, lead.back().py), 64);
  EXPECT_LT(GapToPlayer(1152, lead.back().y + 3, lead.back().px, lead.back().py), 64);
  // The runner's recording of the keys plays the chain back step for step.
  Replay(game::rm::Road_To_Gloamwood, 64, 1408, 900, [&](int32_t) { trace(&replayed); });
  ExpectNoErrors();
  EXPECT_EQ(replayed.size(), driven.size());
  EXPECT_TRUE(replayed == driven);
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
      {obj::Quillamine_NPC_Up, 416, 4992},  {obj::Quillamine_NPC_Right, 416, 4480},
      {obj::Quillamine_NPC_Up, 1056, 4512}, {obj::Quillamine_NPC_Left, 1024, 3424},
      {obj::Quillamine_NPC_Up, 608, 3456},  {obj::Quillamine_NPC_Right, 640, 3072},
      {obj::Quillamine_NPC_Up, 736, 3104},  {obj::Quillamine_NPC_Left_Up, 704, 2784},
      {obj::Quillamine_NPC_Up, 544, 2624},  {obj::Quillamine_NPC_Right_Up, 544, 896},
      {obj::Quillamine_NPC_Up, 736, 736},   {obj::Quillamine_NPC_Left_Up, 736, 608},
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
    if (step > 1) {
      EXPECT_EQ(SlotOf(p, S::z), 0) << "step " << step << " at (" << Var(p, V::x) << ", " << Var(p, V::y) << ")";
    }
    SetVar(p, V::x, Var(q, V::x));
    SetVar(p, V::y, Var(q, V::y) + 64);
  });
  ExpectNoErrors();
  const Hit expected[] = {
      {1, 448, 5024, 0},     {160, 448, 4547, 270}, {362, 1054, 4547, 0},  {714, 1054, 3491, 90}, {841, 673, 3491, 0},
      {959, 673, 3137, 270}, {979, 733, 3137, 0},   {1075, 733, 2849, 45}, {1128, 574, 2690, 0},  {1704, 574, 962, -45},
      {1757, 733, 803, 0},   {1800, 733, 674, 45},  {1875, 508, 449, 0},
  };
  for (size_t m = 0; m < std::size(markers); ++m) {
    EXPECT_EQ(hits[m], expected[m]) << "marker " << m + 1 << ": step " << hits[m].step << " at (" << hits[m].x << ", "
                                    << hits[m].y << ") moddir " << hits[m].moddir;
  }
}

// After the hut: she walks down the room from its Down marker with the player close behind, on the
// forest floor all the way; the trigger row near the fallen tree stops the player and opens the talk,
// and she walks on until 96 lies between them, then waits. The player reads the three fallen-tree
// talks with Space: the first sets the log rolling, whose stop opens the second; the second hides and
// its alarm opens the third 60 steps on; the third leaves the idle guide where she stood, brings
// Carmody and opens the way out.
TEST_F(GuidesRun, AfterTheHutTheFallenTreeTalksAreReadToTheWayOut) {
  std::vector<double> ys;
  int32_t talkAt = -1, firstClosed = -1, firstHidAt = -1, secondAt = -1, secondHidAt = -1, thirdAt = -1,
          thirdClosedAt = -1, stage = 0;
  double canmove = -1, watchobj = -1, px = -1, py = -1, qx = -1, gx = -1, gy = -1, logX = -1, logHspeed = -1;
  double rollingHspeed = -1;
  struct End {
    double idleX = -1, idleY = -1, carmodyX = -1, carmodyY = -1, canmove = -1, watch = -1;
    size_t guides = 9, idles = 0;
    bool wall = true;
  } end;
  Drive(game::rm::Gloamwood_Forest_Post_Ombrisa, 576, 32, 1400, [&](int32_t step, Keys*) {
    if (Room_CurrentIndex() != game::rm::Gloamwood_Forest_Post_Ombrisa) return;
    CInstance* q = First(obj::Quillamine_Guidance);
    CInstance* p = First(obj::obj_player);
    ASSERT_NE(p, nullptr);
    if (step == 1) {
      EXPECT_EQ(SlotOf(q, S::moddir), 180);
    }
    if (talkAt < 0) {
      ASSERT_NE(q, nullptr);
      if (step > 1) {
        EXPECT_EQ(SlotOf(p, S::z), 0) << "step " << step << " at (" << Var(p, V::x) << ", " << Var(p, V::y) << ")";
      }
      if (Count(obj::Quillamine_2_Chat) == 0) {
        // The player follows 64 behind her.
        SetVar(p, V::x, Var(q, V::x));
        SetVar(p, V::y, Var(q, V::y) - 64);
        return;
      }
      talkAt = step;
      canmove = SlotOf(p, S::canmove);
      watchobj = SlotOf(First(obj::obj_camera), S::watchobj);
      qx = Var(q, V::x);
      SetSlotOf(p, S::xspeed, 0);
      SetSlotOf(p, S::yspeed, 0);
      reader.Read(obj::Quillamine_2_Chat, 20);
    }
    CInstance* log = GameLink_FindById(100837);
    ASSERT_NE(log, nullptr);
    if (q != nullptr) {
      ys.push_back(Var(q, V::y));
      px = Var(p, V::x);
      py = Var(p, V::y);
      gx = Var(q, V::x);
      gy = Var(q, V::y);
    }
    if (stage == 0 && !reader.Busy()) {
      stage = 1;
      firstClosed = reader.closedAt;
      firstHidAt = step;
      rollingHspeed = Var(log, V::hspeed);
    }
    if (stage == 1 && Count(obj::Quillamine_2_2_Chat) > 0) {
      stage = 2;
      secondAt = step;
      logX = Var(log, V::x);
      logHspeed = Var(log, V::hspeed);
      reader.Read(obj::Quillamine_2_2_Chat, 1);
    }
    if (stage == 2 && !reader.Busy()) {
      stage = 3;
      secondHidAt = reader.closedAt == 1 ? step : -1;
    }
    if (stage == 3 && Count(obj::Quillamine_2_3_Chat) > 0) {
      stage = 4;
      thirdAt = step;
      reader.Read(obj::Quillamine_2_3_Chat, 20);
    }
    if (stage == 4 && !reader.Busy()) {
      stage = 5;
      thirdClosedAt = reader.closedAt;
      if (CInstance* idle = First(obj::Quillamine_Idle)) end.idleX = Var(idle, V::x), end.idleY = Var(idle, V::y);
      if (CInstance* c = First(obj::Carmody_1)) end.carmodyX = Var(c, V::x), end.carmodyY = Var(c, V::y);
      end.guides = Count(obj::Quillamine_Guidance);
      end.idles = Count(obj::Quillamine_Idle);
      end.wall = GameLink_FindById(100857) != nullptr;
      end.canmove = SlotOf(p, S::canmove);
      end.watch = SlotOf(First(obj::obj_camera), S::watch);
    }
  });
  ExpectNoErrors();
  ASSERT_GT(talkAt, 0);
  EXPECT_EQ(canmove, 0);
  EXPECT_EQ(watchobj, obj::Quillamine_Guidance);
  EXPECT_EQ(qx, 576);
  // The player stopped at the trigger row (its box reaching y 2048).
  EXPECT_GE(py + 3, 2048);
  // She walked on while the first talk was read and waits where 96 lies between them.
  ASSERT_GE(ys.size(), 100u);
  EXPECT_EQ(ys[ys.size() - 50], gy);
  EXPECT_GE(GapBetweenSquares(qx, gy, px, py), 96);
  EXPECT_LT(GapBetweenSquares(qx, gy - 3, px, py), 96);
  // Five lines, the box hidden at the last; the log rolls 2 a step and stops at 708 after 130 steps.
  EXPECT_EQ(firstClosed, 5);
  EXPECT_EQ(rollingHspeed, 2);
  EXPECT_EQ(secondAt - firstHidAt, 130);
  EXPECT_EQ(logX, 708);
  EXPECT_EQ(logHspeed, 0);
  // One line, hidden; the third talk 60 steps on.
  ASSERT_GT(secondHidAt, 0);
  EXPECT_EQ(thirdAt - secondHidAt, 60);
  EXPECT_EQ(thirdClosedAt, 2);
  EXPECT_EQ(end.idles, 1u);
  EXPECT_EQ(end.idleX, gx);
  EXPECT_EQ(end.idleY, gy);
  EXPECT_EQ(end.carmodyX, 352);
  EXPECT_EQ(end.carmodyY, 1568);
  EXPECT_EQ(end.guides, 0u);
  EXPECT_FALSE(end.wall);
  EXPECT_EQ(end.canmove, 1);
  EXPECT_EQ(end.watch, 0);
}

// The trigger row by the fallen tree waits for the guide: with the player on it and the guide far off,
// or 128 from the player's box, nothing happens; at 127 the talk opens and the row is used up.
TEST_F(GuidesRun, TheTriggerRowByTheFallenTreeWaitsForTheGuideWithin128) {
  struct Seen {
    size_t chats, triggers;
    double canmove;
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> seen;
  Drive(game::rm::Gloamwood_Forest_Post_Ombrisa, 576, 32, 40, [&](int32_t step, Keys*) {
    CInstance* q = First(obj::Quillamine_Guidance);
    CInstance* p = First(obj::obj_player);
    ASSERT_NE(q, nullptr);
    ASSERT_NE(p, nullptr);
    if (step == 10 || step == 20 || step == 30) {
      seen.push_back({Count(obj::Quillamine_2_Chat), Count(obj::Trigger_Carmody_1), SlotOf(p, S::canmove)});
    }
    // The player's box spans y 2056 to 2063 on the row; her 8 x 8 square stands above it, its bottom
    // edge at her y + 3.
    SetVar(p, V::x, 576);
    SetVar(p, V::y, 2060);
    if (step >= 10) {
      SetVar(q, V::x, 576);
      SetVar(q, V::y, 2056 - 3 - (step < 20 ? 128 : 127));
      EXPECT_EQ(GapBetweenSquares(576, Var(q, V::y), 576, 2060), step < 20 ? 128 : 127);
    }
  });
  ExpectNoErrors();
  EXPECT_EQ(seen, (std::vector<Seen>{{0, 4, 1}, {0, 4, 1}, {1, 0, 0}}));
}

// The hut: she walks up to Ombrisa and opens the talk; the player reads it to its end, which leaves
// the returning guide where she stood; she walks back down to the player and opens the talk after
// the hut, whose end, two lines on, takes the player to the forest after the hut.
TEST_F(GuidesRun, AtTheHutTheTwoTalksAreReadAndLeadOutOfTheHut) {
  std::vector<double> ys, moddirs;
  std::vector<size_t> chats;
  int32_t ombrisaLines = -1, ombrisaClosed = -1, returnMade = -1, afterAt = -1, afterClosed = -1, arrivedAt = -1;
  double returnX = -1, returnY = -1, returnModdir = -1, playerDirection = -1, afterChats = 0;
  std::vector<double> returnYs;
  double px = -1, py = -1;
  Drive(game::rm::Ombrisa_Chat, 64, 224, 400, [&](int32_t step, Keys*) {
    if (Room_CurrentIndex() == game::rm::Gloamwood_Forest_Post_Ombrisa) {
      if (arrivedAt < 0) {
        arrivedAt = step;
        afterClosed = reader.closedAt;
        CInstance* p = First(obj::obj_player);
        ASSERT_NE(p, nullptr);
        px = Var(p, V::x);
        py = Var(p, V::y);
      }
      return;
    }
    if (CInstance* q = First(obj::Quillamine_2)) {
      ys.push_back(Var(q, V::y));
      moddirs.push_back(SlotOf(q, S::moddir));
      chats.push_back(Count(obj::Ombrisa_1_Chat));
      if (chats.back() == 1 && ombrisaLines < 0) {
        ombrisaLines = static_cast<int32_t>(game::talk::LinesOf(obj::Ombrisa_1_Chat).size());
        reader.Read(obj::Ombrisa_1_Chat, 20);
      }
    }
    if (CInstance* q = First(obj::Quillamine_3)) {
      if (returnMade < 0) {
        returnMade = step;
        ombrisaClosed = reader.closedAt;
        returnX = Var(q, V::x);
      }
      returnYs.push_back(Var(q, V::y));
      const size_t n = Count(obj::Quillamine_After_Ombrisa_Chat);
      if (n > 0 && afterAt < 0) {
        afterAt = static_cast<int32_t>(returnYs.size());
        afterChats = static_cast<double>(n);
        returnY = Var(q, V::y);
        returnModdir = SlotOf(q, S::moddir);
        playerDirection = Var(First(obj::obj_player), V::direction);
        reader.Read(obj::Quillamine_After_Ombrisa_Chat, 20);
      }
    }
  });
  ExpectNoErrors();
  // Steps 1 to 43 take her from 192 up to 63; the 44th sets Ombrisa's 64, opens the talk and turns her.
  ASSERT_GE(ys.size(), 50u);
  for (int i = 0; i < 43; ++i) EXPECT_EQ(ys[i], 189 - 3 * i) << i;
  EXPECT_EQ(ys[43], 64);
  EXPECT_EQ(ys[44], 61);
  EXPECT_EQ(ys.back(), 61);
  EXPECT_EQ(moddirs[42], 0);
  EXPECT_EQ(moddirs[43], 270);
  EXPECT_EQ(chats[42], 0u);
  EXPECT_EQ(chats[43], 1u);
  EXPECT_EQ(*std::max_element(chats.begin(), chats.end()), 1u);
  EXPECT_EQ(ombrisaClosed, ombrisaLines);
  // The returning guide stands where she stood; in her 55th step she is level with the player.
  EXPECT_EQ(returnX, 96);
  ASSERT_GT(afterAt, 0);
  // Made in the talk's last step, she takes her first step in it.
  EXPECT_EQ(returnYs[0], 64);
  EXPECT_EQ(afterAt, 55);
  EXPECT_EQ(returnYs[afterAt - 2], 61 + 3 * 54);
  EXPECT_EQ(returnY, 224);
  EXPECT_EQ(returnModdir, 90);
  EXPECT_EQ(playerDirection, 0);
  EXPECT_EQ(afterChats, 1);
  EXPECT_EQ(afterClosed, 2);
  ASSERT_GT(arrivedAt, 0);
  EXPECT_EQ(px, 576);
  EXPECT_EQ(py, 32);
}

// The evil forest: the player steps into Carmody's trigger and reads the talk; its end starts the
// target circling with the bar that shows the enemies it passes; the next talk opens 260 steps on
// and, read to its end, brings the light ball, which flies in and starts the white fade; the oldest
// fade carries the player to the clearing, where the guide walks up and opens her talk, read to its end.
TEST_F(GuidesRun, TheEvilForestFromCarmodysTalksThroughTheLightToTheClearing) {
  int32_t stage = 0, afterMade = -1, secondAt = -1, glimmerMade = -1, arrived = -1, clearingAt = -1;
  int32_t firstClosed = -1, secondClosed = -1, clearingClosed = -1;
  double afterX = -1, afterY = -1, carmodyX = -1, carmodyY = -1, glimmerX = -1, glimmerY = -1;
  double px = -1, py = -1, playerSpeed = -1, guideHspeed = -1, guideModdir = -1;
  std::set<double> expected, shown;
  std::vector<double> xs;
  std::vector<size_t> lights, clearingChats;
  // Arriving facing south, the player walks down into the trigger north of Carmody.
  Drive(game::rm::Evil_Gloamwood, 5344, 1600, 1000, [&](int32_t step, Keys* keys) {
    const int32_t room = Room_CurrentIndex();
    if (room == game::rm::Evil_Gloamwood) {
      if (stage == 0 && Count(obj::Carmody_1_Chat) == 0) keys->insert(kForward);
      if (stage == 0 && Count(obj::Carmody_1_Chat) > 0) {
        stage = 1;
        reader.Read(obj::Carmody_1_Chat, 30);
      }
      if (stage == 1 && Count(obj::Carmody_1_Afterchat) > 0) {
        stage = 2;
        afterMade = step;
        firstClosed = reader.closedAt;
        CInstance* t = First(obj::Carmody_1_Afterchat);
        // Where it was made: it moved once in that step.
        afterX = Var(t, V::x) - Var(t, V::hspeed);
        afterY = Var(t, V::y) - Var(t, V::vspeed);
        carmodyX = game::TargetGet(obj::Carmody_3, V::x);
        carmodyY = game::TargetGet(obj::Carmody_3, V::y);
      }
      if (stage == 3 && !reader.Busy()) {
        stage = 4;
        secondClosed = reader.closedAt;
        CInstance* g = First(obj::Quillamine_Glimmerhand);
        ASSERT_NE(g, nullptr);
        glimmerMade = step;
        glimmerX = Var(g, V::xstart);
        glimmerY = Var(g, V::y);
      }
      if (stage == 2 || stage == 3) {
        // Until the talk after it ends, an enemy shows exactly when the bar has passed over it.
        CInstance* bar = First(obj::Carmody_1_Afterchat_Collision_Object);
        ASSERT_NE(bar, nullptr);
        for (CInstance* e : All(obj::Nightmare_Grimwarden)) {
          const double key = Var(e, V::x) * 10000 + Var(e, V::y);
          if (BarTouches(Var(bar, V::x), Var(bar, V::y), Var(bar, V::image_angle), Var(e, V::x), Var(e, V::y))) {
            expected.insert(key);
          }
          if (Var(e, V::visible) > 0.5) shown.insert(key);
        }
      }
      if (stage == 2 && Count(obj::Carmody_2_Chat) > 0) {
        stage = 3;
        secondAt = step;
        reader.Read(obj::Carmody_2_Chat, 30);
      }
      if (stage == 4 && step > glimmerMade) {
        xs.push_back(Var(First(obj::Quillamine_Glimmerhand), V::x));
        lights.push_back(Count(obj::Bright_Light));
      }
    }
    if (room == game::rm::Quillamine_Save_Briarbud) {
      CInstance* p = First(obj::obj_player);
      ASSERT_NE(p, nullptr);
      if (arrived < 0) {
        arrived = step;
        px = Var(p, V::x);
        py = Var(p, V::y);
      }
      clearingChats.push_back(Count(obj::Quillamine_3_Chat));
      if (stage == 4 && clearingChats.back() > 0) {
        stage = 5;
        clearingAt = step;
        reader.Read(obj::Quillamine_3_Chat, 30);
      }
      if (stage == 5 && !reader.Busy()) {
        stage = 6;
        clearingClosed = reader.closedAt;
        playerSpeed = Var(p, V::speed);
        CInstance* q = First(obj::Quillamine_4);
        ASSERT_NE(q, nullptr);
        guideHspeed = Var(q, V::hspeed);
        guideModdir = SlotOf(q, S::moddir);
      }
    }
  });
  ExpectNoErrors();
  auto lines = [](int32_t object) { return static_cast<int32_t>(game::talk::LinesOf(object).size()); };
  EXPECT_EQ(firstClosed, lines(obj::Carmody_1_Chat));
  EXPECT_NEAR(afterX, carmodyX - 40, 1e-3);  // positions are kept in single precision
  EXPECT_NEAR(afterY, carmodyY, 1e-3);
  EXPECT_EQ(shown, expected);
  EXPECT_FALSE(expected.empty());
  EXPECT_EQ(secondAt - afterMade, 260);
  EXPECT_EQ(secondClosed, 5);
  EXPECT_EQ(glimmerX, 5824);
  EXPECT_EQ(glimmerY, carmodyY);
  // From the step after it was made: 5340 after 121 of its steps, the first fade in its 122nd and one
  // more each step; the room changes at the end of the oldest fade's 62nd frame.
  ASSERT_FALSE(xs.empty());
  const int32_t made = (5824 - 4 - static_cast<int32_t>(xs[0])) / 4;  // its steps before this list
  ASSERT_GE(xs.size(), static_cast<size_t>(183 - made));
  EXPECT_EQ(xs[120 - made], 5340);
  EXPECT_EQ(xs[119 - made], 5344);
  EXPECT_EQ(lights[120 - made], 0u);
  EXPECT_EQ(lights[121 - made], 1u);
  EXPECT_EQ(lights.back(), 62u);
  EXPECT_EQ(xs.size(), static_cast<size_t>(183 - made));
  EXPECT_EQ(px, 532);
  EXPECT_EQ(py, 288);
  // The guide in the clearing opens her talk once; read to its end it sends her off and slows the player.
  ASSERT_GT(clearingAt, 0);
  EXPECT_EQ(*std::max_element(clearingChats.begin(), clearingChats.end()), 1u);
  EXPECT_EQ(clearingClosed, lines(obj::Quillamine_3_Chat));
  EXPECT_EQ(playerSpeed, 2);
  EXPECT_EQ(guideHspeed, 2);
  EXPECT_EQ(guideModdir, 270);
}

// The forest's edge: Briarbud walks out past the south edge and opens the last talk once; read to its
// end it ends the story in the credits.
TEST_F(GuidesRun, LeavingTheForestTheLastTalkIsReadIntoTheCredits) {
  int32_t opened = -1, credits = -1, closed = -1;
  size_t most = 0;
  double briarbudY = -1;
  Drive(game::rm::Leave_Gloamwood, 256, 480, 700, [&](int32_t step, Keys*) {
    if (Room_CurrentIndex() == game::rm::Credits) {
      if (credits < 0) credits = step, closed = reader.closedAt;
      return;
    }
    most = std::max(most, Count(obj::Carmody_3_Chat));
    if (opened < 0 && Count(obj::Carmody_3_Chat) > 0) {
      opened = step;
      briarbudY = Var(First(obj::Briarbud_1), V::y);
      reader.Read(obj::Carmody_3_Chat, 30);
    }
  });
  ExpectNoErrors();
  ASSERT_GT(opened, 0);
  EXPECT_GT(briarbudY, 512);
  EXPECT_EQ(most, 1u);
  ASSERT_GT(credits, opened);
  EXPECT_EQ(closed, static_cast<int32_t>(game::talk::LinesOf(obj::Carmody_3_Chat).size()));
}

}  // namespace
