// The camera and the story markers, played headless: the zoom's limits and odd values, the heading's
// four cases, the markers' table of effects, and the markers that stay.
#include <gtest/gtest.h>

#include <cmath>

#include "game/GameCode.h"
#include "tests/game/GameHarness.h"

namespace {

using namespace gametest;
namespace obj = game::obj;
namespace islot = game::islot;
namespace gslot = game::gslot;

class Camera : public GameRun {};

TEST_F(Camera, ZoomStepsByTwoWithinItsLimitsOnlyUnderControl) {
  std::vector<Step> input = Idle(2);
  for (int i = 0; i < 10; ++i) input.push_back(Step{{}, -1, -1, true, false});  // 2-11: 24 → 8
  for (int i = 0; i < 20; ++i) input.push_back(Step{{}, -1, -1, false, true});  // 12-31: → 40
  input.push_back(Step{});                                                      // 32: zoom := 9
  input.push_back(Step{{}, -1, -1, true, false});                               // 33: 9 → 7
  input.push_back(Step{});                                                      // 34: zoom := 39
  input.push_back(Step{{}, -1, -1, false, true});                               // 35: 39 → 41
  input.push_back(Step{});                                                      // 36: held
  input.push_back(Step{{}, -1, -1, true, false});                               // 37: nothing
  std::map<int32_t, double> zoom;
  Run(
      input,
      [&](const Frame& f) {
        CInstance* p = First(obj::obj_player);
        if (p == nullptr) return;
        if (f.step == 1) Ground(p);
        zoom[f.step] = GlobalOf(gslot::zoom);
        if (f.step == 32) CodeValue_SetReal(&Code_GameGlobals()[gslot::zoom], 9);
        if (f.step == 34) CodeValue_SetReal(&Code_GameGlobals()[gslot::zoom], 39);
        if (f.step == 36) SetSlotOf(p, islot::canmove, 0);
      },
      38);
  ExpectNoErrors();
  EXPECT_EQ(zoom[2], 22);
  EXPECT_EQ(zoom[9], 8);
  EXPECT_EQ(zoom[11], 8);
  EXPECT_EQ(zoom[12], 10);
  EXPECT_EQ(zoom[27], 40);
  EXPECT_EQ(zoom[31], 40);
  EXPECT_EQ(zoom[33], 7);
  EXPECT_EQ(zoom[35], 41);
  EXPECT_EQ(zoom[37], 41);
}

// Where the eye stands a frame after the heading is taken: towed behind the player on the line from
// the camera (default and held cases), behind the player's facing (Control), or behind the player
// on the line from the watched character.
TEST_F(Camera, TheHeadingTowsTheEyeBehindThePlayer) {
  struct Case {
    const char* what;
    bool control, hold, watch;
    std::pair<double, double> expected;  // the eye relative to the player after the tow, zoom 24
  };
  // The player stands at P facing 90; the camera is put 100 left of P; the watched Carmody stands
  // 100 above P.
  const Case cases[] = {
      {"default: from the camera", false, false, false, {-24, 0}},
      {"control taken: from the camera", false, true, false, {-24, 0}},
      {"Control held: the player's facing", true, false, false, {0, 24}},
      {"watching: away from the character", false, false, true, {0, 24}},
  };
  std::vector<Step> input = Idle(2);
  for (const Case& c : cases) {
    for (int i = 0; i < 4; ++i) input.push_back(c.control ? Step{{17}} : Step{});
  }
  std::vector<std::pair<double, double>> eye;
  Run(
      input,
      [&](const Frame& f) {
        CInstance* p = First(obj::obj_player);
        CInstance* camera = First(obj::obj_camera);
        if (p == nullptr || camera == nullptr || f.step < 1) return;
        const int32_t k = (f.step - 1) / 4, phase = (f.step - 1) % 4;
        if (phase == 0 && k > 0) eye.push_back({camera->x - p->x, camera->y - p->y});
        if (phase == 0 && k < static_cast<int32_t>(std::size(cases))) {
          if (k == 0) Ground(p);
          const Case& c = cases[k];
          p->SetDirection(90);
          SetSlotOf(p, islot::canmove, c.hold ? 0 : 1);
          SetSlotOf(p, islot::mouse, 0);
          camera->SetPosition(static_cast<float>(p->x - 100), static_cast<float>(p->y));
          SetSlotOf(camera, islot::watch, c.watch ? 1 : 0);
          SetSlotOf(camera, islot::watchobj, obj::Carmody_NPC);
          if (CInstance* carmody = First(obj::Carmody_NPC))
            carmody->SetPosition(static_cast<float>(p->x), static_cast<float>(p->y - 100));
        }
      },
      2 + 4 * static_cast<int32_t>(std::size(cases)));
  ExpectNoErrors();
  ASSERT_EQ(eye.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_NEAR(eye[i].first, cases[i].expected.first, 1e-4) << cases[i].what;
    EXPECT_NEAR(eye[i].second, cases[i].expected.second, 1e-4) << cases[i].what;
  }
}

}  // namespace

namespace {

class Markers : public GameRun {};

// One trigger at a time is put on the player; a frame later its effects are read.
TEST_F(Markers, EachTriggerActsOnceAsItsTableSays) {
  struct Case {
    const char* what;
    int32_t trigger;
    int32_t copies;  // instances of the trigger side by side (the first on the player)
    double canmove, movetopos, targetX, targetY;
    double direction;  // -1: toward the walk target; -2: unchanged (0)
    double watch, watchobj;
    int32_t created;  // object expected once, -1 none
    int32_t triggersLeft;
  };
  const Case cases[] = {
      {"stop", obj::Canmove_Equals_Zero, 1, 0, 0, 0, 0, -2, 0, -1, -1, 0},
      {"town entrance", obj::Player_Enter_Brightmere, 1, 0, 1, 1888, 3104, -1, 1, obj::Ashmane_1, -1, 0},
      {"line to the guide", obj::Trigger_Move_To_Quillamine_Pos_1, 13, 0, 1, 1120, 1408, -1, 0, -1, -1, 0},
      {"the guide", obj::Trigger_Quillamine_1, 1, 1, 0, 0, 0, 0, 1, obj::Quillamine_1, -1, 0},
      {"Ashmane", obj::Trigger_Ashmane_Chat, 1, 1, 0, 0, 0, 180, 0, -1, obj::Ashmane_1_Chat, 0},
      {"Carmody", obj::Trigger_Carmody_3, 1, 1, 0, 0, 0, 180, 1, obj::Carmody_3, obj::Carmody_1_Chat, 0},
      {"forest", obj::Trigger_Gloamwood_1, 9, 0, 0, 0, 0, -2, 0, -1, obj::Gloamwood_1_Chat, 0},
      {"deep forest", obj::Trigger_Gloamwood_2, 7, 0, 0, 0, 0, -2, 0, -1, obj::Gloamwood_2_Chat, 0},
      {"nightmare Ashmane", obj::Trigger_Nightmare_Ashmane_Chat, 1, 0, 0, 0, 0, -2, 0, -1, obj::Nightmare_Ashmane_Chat,
       0},
      {"nightmare Castrel", obj::Trigger_Nightmare_Castrel, 11, 0, 0, 1888, 2816, -3, 1, obj::Nightmare_Castrel,
       obj::Nightmare_Castrel, 0},
      {"nightmare Lissel", obj::Trigger_Nightmare_Lissel, 5, 0, 0, 1856, 3296, -3, 1, obj::Nightmare_Lissel,
       obj::Nightmare_Lissel, 0},
      {"discovery (stays)", obj::Tigger_Discovery_Chat, 1, 0, 0, 0, 0, -2, 0, -1, obj::Discovery_Chat, 1},
  };
  const int32_t kPhase = 4;
  std::vector<std::string> failures;
  std::vector<double> discovery;  // pastaon, the exit's roomto
  Run(
      {},
      [&](const Frame& f) {
        CInstance* p = First(obj::obj_player);
        CInstance* camera = First(obj::obj_camera);
        if (p == nullptr || camera == nullptr || f.step < 1) return;
        const int32_t k = (f.step - 1) / kPhase, phase = (f.step - 1) % kPhase;
        if (k >= static_cast<int32_t>(std::size(cases))) return;
        const Case& c = cases[k];
        if (phase == 0) {
          if (k == 0) Ground(p);
          // A fresh state: control, no walk, facing 0, the camera free, nothing of the last case left.
          p->SetPosition(static_cast<float>(p->xstart), static_cast<float>(p->ystart));
          SetSlotOf(p, islot::canmove, 1);
          SetSlotOf(p, islot::movetopos, 0);
          SetSlotOf(p, islot::postomovex, 0);
          SetSlotOf(p, islot::postomovey, 0);
          SetSlotOf(p, islot::mouse, 0);
          SetSlotOf(p, islot::xspeed, 0);
          SetSlotOf(p, islot::yspeed, 0);
          p->SetDirection(0);
          SetSlotOf(camera, islot::watch, 0);
          SetSlotOf(camera, islot::watchobj, -1);
          // The trigger's mask is at least 32 wide: the first copy on the player, the rest further right.
          for (int32_t i = 0; i < c.copies; ++i) {
            GameLink_Create(static_cast<float>(p->x - 4 + 64 * i), static_cast<float>(p->y - 4), c.trigger);
          }
          return;
        }
        if (phase != 2) return;
        auto check = [&](bool ok, const std::string& what) {
          if (!ok) failures.push_back(std::string(c.what) + ": " + what);
        };
        check(SlotOf(p, islot::canmove) == c.canmove, "canmove " + std::to_string(SlotOf(p, islot::canmove)));
        check(SlotOf(p, islot::movetopos) == c.movetopos, "movetopos");
        if (c.movetopos == 1) {
          check(SlotOf(p, islot::postomovex) == c.targetX && SlotOf(p, islot::postomovey) == c.targetY, "walk target");
        }
        if (c.direction == -1 || c.direction == -3) {
          const double expected = GameLink_PointDirection(static_cast<float>(p->xstart), static_cast<float>(p->ystart),
                                                          static_cast<float>(c.targetX), static_cast<float>(c.targetY));
          check(std::fabs(p->direction - expected) < 1e-3,
                "direction " + std::to_string(p->direction) + " vs " + std::to_string(expected));
        } else {
          check(p->direction == (c.direction == -2 ? 0 : c.direction), "direction " + std::to_string(p->direction));
        }
        check(SlotOf(camera, islot::watch) == c.watch, "watch");
        if (c.watch == 1) check(SlotOf(camera, islot::watchobj) == c.watchobj, "watchobj");
        if (c.created >= 0) check(All(c.created).size() == 1, "created " + std::to_string(All(c.created).size()));
        check(static_cast<int32_t>(All(c.trigger).size()) == c.triggersLeft,
              "left " + std::to_string(All(c.trigger).size()));
        if (c.trigger == obj::Tigger_Discovery_Chat) discovery = {GlobalOf(gslot::pastaon), 0};
        for (int32_t o : {c.trigger, c.created}) {
          if (o >= 0) {
            for (CInstance* i : All(o)) GameLink_Destroy(i);
          }
        }
      },
      1 + kPhase * static_cast<int32_t>(std::size(cases)));
  ExpectNoErrors();
  EXPECT_EQ(failures, std::vector<std::string>{});
  EXPECT_EQ(discovery, (std::vector<double>{1, 0}));
}

// The guide's route markers turn the guide that runs into them and go; the enemy's markers that stay
// fire every step: 600 steps on Tamberlin_Disable_Follow make exactly 3 markers a step.
TEST_F(Markers, RouteMarkersSteerAndTheFollowMarkerKeepsMaking) {
  std::vector<double> guide;
  std::vector<size_t> made;
  Run(
      {},
      [&](const Frame& f) {
        CInstance* p = First(obj::obj_player);
        if (p == nullptr || f.step < 1) return;
        if (f.step == 1) {
          Ground(p);
          CInstance* g = Instance_FindById(GameLink_Create(3000, 3000, obj::Quillamine_Guidance));
          SetSlotOf(g, islot::xmove, 7);
          GameLink_Create(2990, 2990, obj::Quillamine_NPC_Right_Up);
          GameLink_Create(static_cast<float>(p->x - 32), static_cast<float>(p->y - 32), obj::Tamberlin_Disable_Follow);
          GameLink_Create(100, 100, obj::Nightmare_Tamberlin);
        }
        if (f.step == 3) {
          CInstance* g = First(obj::Quillamine_Guidance);
          guide = {SlotOf(g, islot::xmove), SlotOf(g, islot::ymove), SlotOf(g, islot::moddir),
                   static_cast<double>(All(obj::Quillamine_NPC_Right_Up).size())};
        }
        if (f.step >= 2) {
          made.push_back(All(obj::Tamberlin_Turn_Right).size() + All(obj::Tamberlin_Turn_Down).size() +
                         All(obj::Tamberlin_Enable_Follow_Tamberlin).size());
        }
      },
      602);
  ExpectNoErrors();
  EXPECT_EQ(guide, (std::vector<double>{3, -3, -45, 0}));
  ASSERT_EQ(made.size(), 601u);
  for (size_t i = 1; i < made.size(); ++i) ASSERT_EQ(made[i] - made[i - 1], 3u) << i;
}

// The discovery in the abandoned house points the house's exit (instance 101563) at the evil town,
// and the room's own code keeps it so on the next visit.
TEST_F(Markers, TheDiscoveryTurnsTheHouseExitForGood) {
  std::vector<double> exits;
  int visits = 0;
  bool inHouse = false;
  Run(
      {},
      [&](const Frame& f) {
        if (f.step == 1) Command_RoomGoto(game::rm::Abandoned_House);
        if (f.room != game::rm::Abandoned_House) {
          inHouse = false;
          if (f.room == game::rm::Brightmere && visits == 1) Command_RoomGoto(game::rm::Abandoned_House);
          return;
        }
        CInstance* p = First(obj::obj_player);
        CInstance* exit = Instance_FindById(101563);
        if (p == nullptr || exit == nullptr) return;
        if (!inHouse) {
          inHouse = true;
          ++visits;
          exits.push_back(SlotOf(exit, islot::roomto));
          if (visits == 1) {
            Ground(p);
            CInstance* trigger = First(obj::Tigger_Discovery_Chat);
            p->SetPosition(static_cast<float>(trigger->x + 16), static_cast<float>(trigger->y + 16));
          } else {
            Game_RequestEnd();
          }
          return;
        }
        if (visits == 1 && exits.size() == 1) {
          exits.push_back(SlotOf(exit, islot::roomto));
          Command_RoomGoto(game::rm::Brightmere);
        }
      },
      200);
  ExpectNoErrors();
  EXPECT_EQ(exits, (std::vector<double>{8, 9, 9}));
}

}  // namespace
