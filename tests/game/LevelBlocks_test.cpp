// Blocks, the fire, the talker parents, the rolling log and the locked door: the push-back bands
// (strict, x read again after the restore) on the events themselves, the push blocks through the
// runner's own collision pass, and the log and the door in their generated rooms.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "tests/game/LevelFixture.h"

namespace {

using namespace leveltest;

class LevelBlocks : public LevelRun {};

TEST_F(LevelBlocks, PushBackUndoesOneAxisAcrossStrictBands) {
  struct Case {
    const char* name;
    int32_t object;
    EventFn collide;
    double bx, by;  // the piece
    double x0, y0;  // the player at the step's start
    double x1, y1;  // and after its move
    double ex, ey;  // where the event leaves it
  };
  const EventFn talker = cvl_Object_Talker_NPC_Parent_Collision_5,
                talker1 = cvl_Object_Talker_NPC_Event1_Parent_Collision_5;
  const EventFn middle = cvl_Object_Castrel_House_Wall_Middle_Object_Collision_5;
  const EventFn log = cvl_Object_Fallen_Log_Object_Collision_5, rock = cvl_Object_Evil_Rock_Object_Collision_5;
  const EventFn fire = cvl_Object_Fire_Fireplace_Object_Collision_5;
  const Case cases[] = {
      {"talker: level with it, x back", obj::Red_Gem, talker, 100, 100, 97, 110, 101, 110, 97, 110},
      {"talker: in line with it, y back", obj::Red_Gem, talker, 100, 100, 116, 96, 116, 101, 116, 96},
      {"talker: diagonal, x back and y slides", obj::Red_Gem, talker, 100, 100, 98, 96, 101, 101, 98, 101},
      {"talker: y at y - 1 keeps x", obj::Red_Gem, talker, 100, 100, 97, 99, 101, 99, 101, 99},
      {"talker: y at y + 33 keeps x", obj::Red_Gem, talker, 100, 100, 97, 133, 101, 133, 101, 133},
      {"talker: x at x - 1 keeps y", obj::Red_Gem, talker, 100, 100, 99, 96, 99, 101, 99, 101},
      {"second talker parent, the same", obj::Red_Gem, talker1, 100, 100, 97, 110, 101, 110, 97, 110},
      {"fire: its windows, not its mask", obj::Fire_Fireplace_Object, fire, 240, -16, 230, 0, 241, 0, 230, 0},
      {"fire: a corner outside both", obj::Fire_Fireplace_Object, fire, 240, -16, 236, -20, 238, -18, 238, -18},
      {"wall block: straight in", obj::Castrel_House_Wall_Middle_Object, middle, 100, 100, 90, 110, 101, 110, 90, 110},
      {"wall block: diagonal slides", obj::Castrel_House_Wall_Middle_Object, middle, 100, 100, 90, 110, 101, 113, 90,
       113},
      {"log: from its long side", obj::Fallen_Log_Object, log, 100, 100, 300, 90, 300, 101, 300, 90},
      {"log: at its far end", obj::Fallen_Log_Object, log, 100, 100, 360, 110, 356, 110, 360, 110},
      {"rock: from below", obj::Evil_Rock_Object, rock, 100, 100, 150, 170, 150, 164, 150, 170},
      {"rock: x at x + 65 keeps y", obj::Evil_Rock_Object, rock, 100, 100, 165, 170, 165, 164, 165, 164},
  };
  std::vector<std::pair<double, double>> ends;
  Run(
      Idle(4),
      [&](const Frame& f) {
        CInstance* p = First(obj::obj_player);
        if (f.step != 2 || p == nullptr) return;
        Hold(p);
        for (const Case& c : cases) {
          CInstance* piece = Make(c.bx, c.by, c.object);
          p->xprevious = static_cast<float>(c.x0);
          p->yprevious = static_cast<float>(c.y0);
          p->SetPosition(static_cast<float>(c.x1), static_cast<float>(c.y1));
          c.collide(piece, p);
          ends.emplace_back(p->x, p->y);
          GameLink_Destroy(piece);
        }
      },
      3);
  ExpectNoErrors();
  ASSERT_EQ(ends.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(ends[i], std::make_pair(cases[i].ex, cases[i].ey)) << cases[i].name;
  }
}

// Each block draws one box from the floor over its mask, its own texture, the colour left alone.
TEST_F(LevelBlocks, BlocksDrawOneBoxOverTheirMask) {
  struct Case {
    int32_t object;
    EventFn draw;
    int32_t background;
    double w, h, d;
  };
#define B(name) obj::name, cvl_Object_##name##_Draw_0
  const Case cases[] = {{B(Castrel_House_Wall_Middle_Object), bg::Castrel_House_Wall_Middle, 32, 32, 32},
                        {B(Fallen_Log_Object), bg::Log, 256, 32, 32},
                        {B(Evil_Rock_Object), bg::Evil_Rock, 64, 64, 64},
                        {B(Moving_Box_Object), bg::Moving_Box, 32, 32, 32},
                        {B(Evil_Brightmere_Pushable_Rock), bg::Pushable_Rock, 64, 64, 64}};
#undef B
  int checked = 0;
  Run(
      Idle(4),
      [&](const Frame& f) {
        if (f.step != 2) return;
        ScopedRecorder rec;
        for (const Case& c : cases) {
          CInstance* block = Make(3000, 3000, c.object);
          EXPECT_EQ(TexOf(block), TextureOf(c.background)) << c.object;
          EXPECT_NE(TexOf(block), -1) << c.object;
          GameLink_DrawColour(0x0000FF);
          const auto draws = rec.Draw(c.draw, block);
          ASSERT_FALSE(draws.empty()) << c.object;
          float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
          for (const auto& d : draws) {
            for (const Vertex& v : Vertices(d)) {
              const float p[3] = {v.x, v.y, v.z};
              for (int k = 0; k < 3; ++k) {
                lo[k] = std::min(lo[k], p[k]);
                hi[k] = std::max(hi[k], p[k]);
              }
            }
          }
          EXPECT_EQ(std::vector<float>(lo, lo + 3), (std::vector<float>{3000, 3000, 0})) << c.object;
          EXPECT_EQ(std::vector<float>(hi, hi + 3),
                    (std::vector<float>{float(3000 + c.w), float(3000 + c.h), float(c.d)}))
              << c.object;
          EXPECT_EQ(DrawColour(), 0x0000FF) << c.object;
          GameLink_Destroy(block);
          ++checked;
        }
      },
      3);
  ExpectNoErrors();
  EXPECT_EQ(checked, 5);
}

// The fire's achievement comes with the first touch only; the push-back goes on.
TEST_F(LevelBlocks, TheFireAwardsOnceAndStillPushesBack) {
  std::vector<double> seen;
  Run(
      Idle(4),
      [&](const Frame& f) {
        CInstance* p = First(obj::obj_player);
        if (f.step != 2 || p == nullptr) return;
        CInstance* fire = Make(240, -16, obj::Fire_Fireplace_Object);
        CodeValue_SetReal(&Code_GameGlobals()[gslot::cinderwalker], 0);
        for (int touch = 0; touch < 2; ++touch) {
          p->xprevious = 230;
          p->yprevious = 0;
          p->SetPosition(241, 0);
          cvl_Object_Fire_Fireplace_Object_Collision_5(fire, p);
          seen.push_back(p->x);
          seen.push_back(static_cast<double>(All(obj::Ach_Cinder_Walker_Object).size()));
        }
        seen.push_back(GlobalOf(gslot::cinderwalker));
      },
      3);
  ExpectNoErrors();
  EXPECT_EQ(seen, (std::vector<double>{230, 1, 230, 1, 1}));
}

// Push blocks give way one unit a step, stopped only by a house-wall block; the player goes back.
TEST_F(LevelBlocks, PushBlocksGiveWayUnlessAWallBlockIsInTheWay) {
  const int32_t box = obj::Moving_Box_Object, middle = obj::Castrel_House_Wall_Middle_Object;
  const std::vector<MoveCase> cases = {
      {"a box pushed right", {{box, 0, 0}}, -6, 16, 3, 0, -6, 16},
      {"against a wall block it stays", {{box, 0, 0}, {middle, 32, 0}}, -6, 16, 3, 0, -6, 16},
      {"against another box it moves", {{box, 0, 0}, {box, 32, 0}}, -6, 16, 3, 0, -6, 16},
      {"the rock goes through rocks",
       {{obj::Evil_Brightmere_Pushable_Rock, 0, 0}, {obj::Evil_Rock_Object, 64, 0}},
       -6,
       32,
       3,
       0,
       -6,
       32},
      {"a box pushed up from below", {{box, 0, 0}}, 16, 38, 0, -3, 16, 38},
  };
  const std::vector<std::pair<double, double>> blockEnds = {{1, 0}, {0, 0}, {1, 0}, {1, 0}, {0, -1}};
  std::vector<std::pair<double, double>> seen(cases.size());
  const auto ends = Moves(cases, [&](size_t i, const std::vector<CInstance*>& made, CInstance*, double bx, double by) {
    seen[i] = {made[0]->x - bx, made[0]->y - by};
  });
  ExpectNoErrors();
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(ends[i], std::make_pair(cases[i].ex, cases[i].ey)) << cases[i].name;
    EXPECT_EQ(seen[i], blockEnds[i]) << cases[i].name;
  }
}

// The placed log 100837 rolls at 2 a step, rests at 708 and starts its conversation once.
TEST_F(LevelBlocks, TheLogRollsToItsStopAndStartsOneConversation) {
  int32_t start = -1;
  std::vector<double> at130;
  size_t chatsLater = 0;
  bool wallThere = false;
  Run(
      Idle(4),
      [&](const Frame& f) {
        if (f.step == 2) Command_RoomGoto(game::rm::Gloamwood_Forest_Post_Ombrisa);
        if (f.room != game::rm::Gloamwood_Forest_Post_Ombrisa) return;
        CInstance* log = Instance_FindById(100837);
        ASSERT_NE(log, nullptr);
        // The player stays put, clear of the room's portals and edges.
        if (CInstance* p = First(obj::obj_player)) Hold(p);
        if (start < 0) {
          start = f.step;
          EXPECT_EQ(log->object_index, obj::Fallen_Log_Object);
          EXPECT_EQ(std::make_pair(log->x, log->y), std::make_pair(448.0f, 2176.0f));
          CInstance* wall = Instance_FindById(100857);
          wallThere = wall != nullptr && wall->object_index == obj::Gloamwood_Wall_Side_Object && wall->x == 128 &&
                      wall->y == 1536;
          EXPECT_TRUE(All(obj::Quillamine_2_2_Chat).empty());
          // The other logs lie short of the stop, or one would start the scene on its first step.
          const auto logs = All(obj::Fallen_Log_Object);
          EXPECT_EQ(logs.size(), 4u);
          for (CInstance* other : logs) {
            if (other != log) {
              EXPECT_LT(other->x, 708) << other->id;
            }
          }
          game::Set(log, game::varref::hspeed, 2);
        }
        // 130 moves bring it to 708; its next step sees that and stops it.
        if (f.step == start + 130 || f.step == start + 131) {
          for (double v : {double(log->x), double(log->hspeed), SlotOf(log, islot::alreadystop),
                           double(All(obj::Quillamine_2_2_Chat).size())}) {
            at130.push_back(v);
          }
        }
        if (f.step == start + 129) {
          EXPECT_LT(log->x, 708);
        }
        if (f.step == start + 160) chatsLater = All(obj::Quillamine_2_2_Chat).size();
      },
      200);
  ExpectNoErrors();
  EXPECT_TRUE(wallThere);
  EXPECT_EQ(at130, (std::vector<double>{708, 2, 0, 0, 708, 0, 1, 1}));
  EXPECT_EQ(chatsLater, 1u);
}

// The locked door in the town: a touch freezes the player and shows one conversation however long it
// lasts; the talk key opens it only with the key and within reach, in the same step; it stays open.
TEST_F(LevelBlocks, TheLockedDoorStopsTalksAndOpensWithTheKey) {
  constexpr int32_t kE = 69;
  std::vector<Step> input = Idle(20);
  for (int32_t press : {20, 23, 26}) {
    input.resize(press);
    input.push_back(Step{{kE}});
  }
  int32_t brightmereVisits = 0, lastRoom = -1;
  std::vector<double> firstTexture, touch, presses, pass, reentry;
  int64_t texClosed = 0, texOpen = 0;
  Run(
      input,
      [&](const Frame& f) {
        const bool entered = f.room != lastRoom;
        lastRoom = f.room;
        if (f.step == 2) Command_RoomGoto(game::rm::Brightmere);
        if (f.room != game::rm::Brightmere) {
          if (entered && brightmereVisits == 1 && f.step >= 29) Command_RoomGoto(game::rm::Brightmere);
          return;
        }
        CInstance* door = First(obj::Abandoned_House_Door_Outside_Brightmere_Object);
        CInstance* p = First(obj::obj_player);
        ASSERT_NE(door, nullptr);
        ASSERT_NE(p, nullptr);
        if (entered) {
          // Out past the room's edge, clear of the portals behind it and of the town's walls.
          Hold(p);
          p->SetPosition(5032, 5100);
          door->SetPosition(5000, 5000);
          ++brightmereVisits;
          texClosed = TextureOf(bg::Closed_Door);
          texOpen = TextureOf(bg::Castrel_House_Door);
          if (brightmereVisits == 1) {
            firstTexture = {TexOf(door) == texClosed ? 1.0 : 0.0, GlobalOf(gslot::adandondoorlock)};
          } else {
            reentry = {TexOf(door) == texOpen ? 1.0 : 0.0};
            Game_RequestEnd();
          }
          return;
        }
        auto placeAbove = [&](double vspeed) {
          SetSlotOf(p, islot::canmove, 1);
          SetSlotOf(p, islot::yspeed, 0.5);
          p->SetPosition(door->x + 32, door->y - 8);
          game::Set(p, game::varref::vspeed, vspeed);
        };
        // A touch held over three steps.
        if (f.step == 8) placeAbove(8);
        if (f.step >= 9 && f.step <= 11) {
          touch.push_back(p->y - door->y);
          touch.push_back(SlotOf(p, islot::canmove));
          touch.push_back(SlotOf(p, islot::yspeed));
          touch.push_back(double(All(obj::Door_Locked_Chat).size()));
        }
        if (f.step == 11) game::Set(p, game::varref::vspeed, 0);
        // The talk key: without the key at 47.9, with it at 48, with it at 47.9.
        const std::map<int32_t, std::pair<double, double>> setups = {{19, {0, 47.9}}, {22, {1, 48}}, {25, {1, 47.9}}};
        if (auto it = setups.find(f.step); it != setups.end()) {
          CodeValue_SetReal(&Code_GameGlobals()[gslot::havekey], it->second.first);
          p->ComputeBoundingBox();
          door->SetPosition(p->x, static_cast<float>(p->bbox_bottom + it->second.second));
        }
        if (f.step == 20 || f.step == 23 || f.step == 26) {
          presses.push_back(GlobalOf(gslot::adandondoorlock));
          presses.push_back(TexOf(door) == texOpen ? 1.0 : 0.0);
        }
        // Open: a touch passes.
        if (f.step == 28) placeAbove(8);
        if (f.step == 29) {
          pass = {p->y >= door->y ? 1.0 : 0.0, SlotOf(p, islot::canmove)};  // through, still free
          game::Set(p, game::varref::vspeed, 0);
          Command_RoomGoto(game::rm::Castrel_House);  // the title room would set the globals back
        }
      },
      60);
  ExpectNoErrors();
  EXPECT_EQ(firstTexture, (std::vector<double>{1, 1}));
  // Put back to 8 above each step, frozen, momentum gone, one conversation.
  EXPECT_EQ(touch, (std::vector<double>{-8, 0, 0, 1, -8, 0, 0, 1, -8, 0, 0, 1}));
  EXPECT_EQ(presses, (std::vector<double>{1, 0, 1, 0, 0, 1}));
  EXPECT_EQ(pass, (std::vector<double>{1, 1}));
  EXPECT_EQ(reentry, (std::vector<double>{1}));
}

}  // namespace
