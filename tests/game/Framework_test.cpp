// The game's frame-level code played headless on the generated rooms with recorded input: leaving the
// title room, the end-of-game question, the globals' start values, every room's and placed instance's
// creation code, the once-only achievements, the credits, and the input and wall scripts.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "game/GameCode.h"
#include "runner/Code/Code_Function.h"
#include "runner/Graphics/Graphics_Draw.h"
#include "runner/Text/Text_Draw.h"
#include "runner/Text/Text_Testing.h"
#include "tests/game/GameHarness.h"

namespace {

using namespace gametest;
namespace obj = game::obj;
namespace islot = game::islot;
namespace gslot = game::gslot;

constexpr int32_t kEnter = 13, kEscape = 27;

class Framework : public GameRun {};

TEST_F(Framework, EnterLeavesTheTitleRoomForTheRoadAndNowhereElse) {
  std::vector<Step> input = Idle(10);
  Press(&input, kEnter);
  const std::vector<Step> more = Idle(20);
  input.insert(input.end(), more.begin(), more.end());
  Press(&input, kEnter);  // on the road: nothing
  input.push_back(Step{});
  std::map<int32_t, int32_t> roomAt;
  std::vector<double> globals;
  std::vector<double> arrival;  // the road's first frame: player x, y, players, cameras
  Run(
      input,
      [&](const Frame& f) {
        roomAt[f.step] = f.room;
        if (f.room == 1 && arrival.empty()) {
          CInstance* p = First(obj::obj_player);
          arrival = {p != nullptr ? p->x : -1, p != nullptr ? p->y : -1,
                     static_cast<double>(All(obj::obj_player).size()),
                     static_cast<double>(All(obj::obj_camera).size())};
        }
        if (f.step == 3) {
          for (int32_t g : {gslot::pastaon, gslot::adandondoorlock, gslot::havegem, gslot::haveCRANK, gslot::spawnx,
                            gslot::spawny, gslot::enteredbright, gslot::havekey, gslot::gavegem, gslot::zoom,
                            gslot::staybehind, gslot::youdiedother, gslot::theglowfromabove}) {
            globals.push_back(GlobalOf(g));
          }
        }
      },
      60);
  ExpectNoErrors();
  EXPECT_EQ(globals, (std::vector<double>{0, 1, 0, 0, 64, 1408, 0, 0, 0, 24, 0, 0, 0}));
  EXPECT_EQ(roomAt[10], 0);
  // Pressed in step 10; the room changes at the end of that step.
  EXPECT_EQ(roomAt[11], 1);
  EXPECT_EQ(roomAt.rbegin()->second, 1);
  EXPECT_EQ(arrival, (std::vector<double>{64, 1408, 1, 1}));
  EXPECT_GE(roomAt.rbegin()->first, 60);
}

// R restarts the title room where the game began: the player at (128, 128) with its feet at -1, held
// there by the grass, and the room does not restart again by itself.
TEST_F(Framework, TheRestartedTitleRoomPutsThePlayerWhereTheGameBegan) {
  constexpr int32_t kRestart = 82;
  std::vector<Step> input = Idle(5);
  Press(&input, kRestart);
  CInstance* first = nullptr;
  std::vector<double> start, restart;
  int32_t falling = 0;  // steps with the player below the floor
  double z = 0;
  Run(
      input,
      [&](const Frame& f) {
        ASSERT_EQ(f.room, 0);
        CInstance* p = First(obj::obj_player);
        if (p == nullptr) return;
        if (first == nullptr) first = p, start = {p->x, p->y, SlotOf(p, islot::z)};
        if (p != first && restart.empty()) restart = {p->x, p->y, SlotOf(p, islot::z)};
        z = SlotOf(p, islot::z);
        if (z < -1) ++falling;
      },
      400);
  ExpectNoErrors();
  EXPECT_EQ(start, (std::vector<double>{128, 128, -1}));
  EXPECT_EQ(restart, start);
  EXPECT_EQ(falling, 0);
  EXPECT_EQ(z, -1);
}

class EscapeQuestion : public GameRun, public ::testing::WithParamInterface<bool> {};

// Escape asks; "no" keeps the game running, "yes" ends it at the end of that step.
TEST_P(EscapeQuestion, OnlyYesEndsTheGame) {
  const bool yes = GetParam();
  dialogs.answer = yes;
  std::vector<Step> input = Idle(5);
  Press(&input, kEscape);
  int32_t lastStep = 0;
  EXPECT_EQ(Run(
                input, [&](const Frame& f) { lastStep = f.step; }, 40),
            0);
  ExpectNoErrors();
  EXPECT_EQ(dialogs.questions, std::vector<std::string>{"Would you like to end the game?"});
  EXPECT_EQ(lastStep, yes ? 4 : 40);
}
INSTANTIATE_TEST_SUITE_P(Framework, EscapeQuestion, ::testing::Bool());

// Each room's placed instances after their creation code, and the room code's globals.
TEST_F(Framework, EveryCreationCodeAdjustsItsInstance) {
  struct Portal {
    double roomto, sx, sy;
    bool operator<(const Portal& o) const { return std::tie(roomto, sx, sy) < std::tie(o.roomto, o.sx, o.sy); }
    bool operator==(const Portal& o) const { return roomto == o.roomto && sx == o.sx && sy == o.sy; }
  };
  struct Seen {
    std::vector<Portal> portals;
    std::map<int32_t, std::vector<double>> direction;  // by object
    std::vector<double> portalShiftY;
  };
  std::map<int32_t, Seen> seen;
  std::vector<std::function<void()>> checks;
  auto shift = [](CInstance* i) { return std::make_pair(i->x - i->xstart, i->y - i->ystart); };
  std::map<std::string, std::pair<double, double>> shifts;
  std::map<std::string, double> values;
  const int32_t rooms[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
  size_t next = 0;
  Run(
      {},
      [&](const Frame& f) {
        if (next >= std::size(rooms) || f.room != rooms[next]) return;
        Seen& s = seen[f.room];
        for (CInstance* p : All(obj::Portal)) {
          s.portals.push_back({SlotOf(p, islot::roomto), SlotOf(p, islot::sx), SlotOf(p, islot::sy)});
          s.portalShiftY.push_back(p->y - p->ystart);
        }
        std::sort(s.portals.begin(), s.portals.end());
        for (int32_t o :
             {obj::Carmody_NPC, obj::Quillamine_NPC, obj::Castrel_NPC, obj::Fernwick_NPC, obj::obj_player}) {
          for (CInstance* i : All(o)) s.direction[o].push_back(i->direction);
        }
        const std::string room = std::to_string(f.room) + " ";
        if (CInstance* t = First(obj::Trigger_Quillamine_1)) shifts[room + "Trigger_Quillamine_1"] = shift(t);
        if (CInstance* t = First(obj::Trigger_Ashmane_Chat)) shifts[room + "Trigger_Ashmane_Chat"] = shift(t);
        if (CInstance* t = First(obj::Trigger_Carmody_3)) shifts[room + "Trigger_Carmody_3"] = shift(t);
        if (CInstance* t = First(obj::Red_Gem)) shifts[room + "Red_Gem"] = shift(t);
        if (CInstance* p = First(obj::obj_player)) {
          values[room + "player x from arrival"] = p->x - GlobalOf(gslot::spawnx);
          values[room + "canmove"] = SlotOf(p, islot::canmove);
          values[room + "player visible"] = p->visible ? 1 : 0;
        }
        if (CInstance* c = First(obj::obj_camera)) {
          values[room + "watch"] = SlotOf(c, islot::watch);
          values[room + "watchobj"] = SlotOf(c, islot::watchobj);
        }
        if (CInstance* q = First(obj::Quillamine_Guidance)) values[room + "guidance moddir"] = SlotOf(q, islot::moddir);
        int hidden = 0;
        for (CInstance* w : All(obj::Castrel_House_Wall_Middle_Object)) hidden += w->visible ? 0 : 1;
        values[room + "hidden barriers"] = hidden;
        values[room + "enter trigger"] = All(obj::Player_Enter_Brightmere).size();
        values[room + "checkpoint"] = GlobalOf(gslot::checkpointroom);
        if (++next < std::size(rooms)) Command_RoomGoto(rooms[next]);
      },
      400);
  ExpectNoErrors();
  ASSERT_EQ(next, std::size(rooms));

  const std::map<int32_t, std::vector<Portal>> portals = {
      {1, {{2, 448, 5008}, {2, 448, 5008}, {2, 448, 5008}, {2, 448, 5008}}},
      {2, {{3, 64, 224}}},
      {4, {{5, 5728, 1728}, {5, 5728, 1728}}},
      {5, {{8, 1888, 3360}, {8, 1888, 3360}}},
      {6, {{8, 1888, 2400}}},
      {7, {{8, 2400, 160}}},
      {8, {{6, 320, 704}, {6, 320, 704}, {7, 272, 368}, {7, 272, 368}}},
      {9, {{10, 608, 32}, {10, 608, 32}, {11, 304, 752}, {11, 304, 752}}},
      {11, {{9, 1888, 2400}}},
      {12, {{13, 512, 32}}},
  };
  for (int32_t room : rooms) {
    SCOPED_TRACE(room);
    const auto it = portals.find(room);
    EXPECT_EQ(seen[room].portals.size(), it == portals.end() ? 0u : it->second.size());
    if (it != portals.end()) {
      EXPECT_TRUE(seen[room].portals == it->second);
    }
  }
  EXPECT_EQ(seen[8].portalShiftY, (std::vector<double>{-2, -2, -2, -2}));
  EXPECT_EQ(seen[0].direction[obj::Carmody_NPC], std::vector<double>{90});
  EXPECT_EQ(seen[0].direction[obj::Quillamine_NPC], std::vector<double>{180});
  EXPECT_EQ(seen[0].direction[obj::Castrel_NPC], std::vector<double>{270});
  EXPECT_EQ(seen[0].direction[obj::Fernwick_NPC], std::vector<double>{0});
  const std::pair<int32_t, double> facing[] = {{2, 90}, {3, 90}, {4, 270}, {5, 180},  {6, 90},
                                               {7, 90}, {8, 90}, {9, 270}, {10, 270}, {11, 90}};
  for (const auto& [room, direction] : facing) {
    EXPECT_EQ(seen[room].direction[obj::obj_player], std::vector<double>{direction}) << room;
  }
  const std::map<std::string, std::pair<double, double>> expectedShifts = {
      {"1 Trigger_Quillamine_1", {-1, 16}},
      {"8 Trigger_Ashmane_Chat", {16, 1}},
      {"10 Trigger_Carmody_3", {-16, -3}},
      {"8 Red_Gem", {4, 0}},
  };
  for (const auto& [what, d] : expectedShifts) EXPECT_EQ(shifts[what], d) << what;
  // The player arrives at the arrival point; the house's code moves it on by 16.
  EXPECT_EQ(values["6 player x from arrival"], -16);
  EXPECT_EQ(values["5 player x from arrival"], 0);
  EXPECT_EQ(values["3 canmove"], 0);
  EXPECT_EQ(values["12 canmove"], 0);
  EXPECT_EQ(values["13 canmove"], 0);
  EXPECT_EQ(values["1 canmove"], 1);
  EXPECT_EQ(values["13 player visible"], 0);
  EXPECT_EQ(values["3 watch"], 1);
  EXPECT_EQ(values["3 watchobj"], obj::Quillamine_2);
  EXPECT_EQ(values["12 watchobj"], obj::Quillamine_4);
  EXPECT_EQ(values["13 watchobj"], obj::Briarbud_1);
  EXPECT_EQ(values["4 guidance moddir"], 180);
  EXPECT_EQ(values["4 hidden barriers"], 8);
  EXPECT_EQ(values["8 enter trigger"], 1);
  EXPECT_EQ(values["9 checkpoint"], 0);
  EXPECT_EQ(values["10 checkpoint"], 10);
}

// Achievements come once per game however often their room is entered; the house's exit follows the
// discovery flag on every visit; the town's entrance scene goes once it has played.
TEST_F(Framework, RoomFlagsHoldAcrossVisits) {
  struct Visit {
    int32_t room;
    std::function<void()> before;  // run before going there
  };
  std::vector<std::pair<int32_t, std::vector<double>>> seen;  // room: hamlet, kitling, glow, house exit, entrance
  const std::vector<Visit> visits = {
      {8, [] {}},
      {7, [] {}},
      {8, [] {}},
      {11, [] {}},
      {11, [] {}},
      {12, [] {}},
      {12, [] {}},
      {7, [] { CodeValue_SetReal(&Code_GameGlobals()[gslot::pastaon], 1); }},
      {1, [] {}},
      {7, [] {}},
      {8, [] { CodeValue_SetReal(&Code_GameGlobals()[gslot::enteredbright], 1); }},
  };
  size_t next = 0;
  bool going = false;
  double hamletFlag = -1;
  Run(
      {},
      [&](const Frame& f) {
        hamletFlag = GlobalOf(gslot::hamletofsmallbeginnings);
        if (going && next < visits.size() && f.room == visits[next].room) {
          CInstance* exit = f.room == 7 ? First(obj::Portal) : nullptr;
          seen.push_back({f.room,
                          {static_cast<double>(All(obj::Ach_Hamlet_Of_Small_Beginnings_Object).size()),
                           static_cast<double>(All(obj::Ach_The_Kitling_From_Home_Object).size()),
                           static_cast<double>(All(obj::Ach_The_Glow_From_Above_Object).size()),
                           exit != nullptr ? SlotOf(exit, islot::roomto) : -1,
                           static_cast<double>(All(obj::Player_Enter_Brightmere).size() +
                                               All(obj::Trigger_Ashmane_Chat).size())}});
          ++next;
          going = false;
        }
        if (!going && next < visits.size()) {
          visits[next].before();
          Command_RoomGoto(visits[next].room);
          going = true;
        }
      },
      300);
  ExpectNoErrors();
  const std::vector<std::pair<int32_t, std::vector<double>>> expected = {
      {8, {1, 0, 0, -1, 2}},  {7, {0, 0, 0, 8, 0}},   {8, {0, 0, 0, -1, 2}},  {11, {0, 1, 0, -1, 0}},
      {11, {0, 0, 0, -1, 0}}, {12, {0, 0, 1, -1, 0}}, {12, {0, 0, 0, -1, 0}}, {7, {0, 0, 0, 9, 0}},
      {1, {0, 0, 0, -1, 0}},  {7, {0, 0, 0, 9, 0}},   {8, {0, 0, 0, -1, 0}},
  };
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(hamletFlag, 1);
}

struct DrawnText {
  int calls = 0;
  double x = -1, y = -1;
  std::string text;
  uint32_t colour = 1;
  int32_t font = 7;
};
DrawnText g_drawn;
void RecordDrawText(SValue*, CInstance*, CInstance*, int32_t argc, SValue* args) {
  ++g_drawn.calls;
  if (argc == 3) {
    g_drawn.x = args[0].val;
    g_drawn.y = args[1].val;
    g_drawn.text = (args[2].kind & VALUE_KIND_MASK) == VALUE_STRING ? args[2].str : "";
  }
  g_drawn.colour = Draw_GetColour();
  g_drawn.font = Text_GetFont();
}

TEST_F(Framework, TheCreditsDrawTheirTextInBlackUntilAnyKey) {
  g_drawn = DrawnText{};
  std::vector<Step> input = Idle(30);
  Press(&input, 'Q');
  input.push_back(Step{});
  int32_t lastStep = 0, creditsFrames = 0;
  EXPECT_EQ(Run(
                input,
                [&](const Frame& f) {
                  lastStep = f.step;
                  if (f.step == 2) {
                    Function_Replace("draw_text", RecordDrawText);
                    Command_RoomGoto(game::rm::Credits);
                  }
                  creditsFrames += f.room == game::rm::Credits;
                },
                100),
            0);
  ExpectNoErrors();
  // The key pressed in step 30 ends the game at the end of that step's events, before its drawing.
  EXPECT_EQ(lastStep, 29);
  EXPECT_GE(g_drawn.calls, 25);
  EXPECT_EQ(g_drawn.calls, creditsFrames);
  EXPECT_EQ(g_drawn.x, 0);
  EXPECT_EQ(g_drawn.y, 0);
  EXPECT_EQ(g_drawn.colour & 0xFFFFFF, 0u);
  EXPECT_EQ(g_drawn.font, -1);
  EXPECT_EQ(g_drawn.text.rfind("Throughout Varnholm, relics of the#past lay forgotten and alone.#", 0), 0u);
  EXPECT_EQ(std::count(g_drawn.text.begin(), g_drawn.text.end(), '#'), 17);
  EXPECT_NE(g_drawn.text.find("##Press any key to end the game"), std::string::npos);
}

// The scripts called directly on the title room's player, against walls the test places and sizes.
TEST_F(Framework, KeysAndTheWallTestAnswerAsTheScriptsSay) {
  std::vector<Step> input = Idle(4);
  input.push_back(Step{{'W', 'D', ' '}});
  input.push_back(Step{{'W', 'D', ' '}});
  input.push_back(Step{});
  std::vector<double> keysHeld;
  struct Case {
    const char* what;
    double x, y, zlow, zhigh;
    double expected;  // 0, or the index of the wall (1 or 2)
  };
  std::vector<std::pair<std::string, double>> answers, expected;
  Run(
      input,
      [&](const Frame& f) {
        CInstance* player = First(obj::obj_player);
        ASSERT_NE(player, nullptr);
        if (f.step == 5 || f.step == 7) {
          SValue result = CodeValue_Undefined();
          cvl_Script_get_keys(player, player, &result, 0, nullptr);
          for (int32_t s : {islot::k_l, islot::k_r, islot::k_u, islot::k_d, islot::k_a})
            keysHeld.push_back(SlotOf(player, s));
        }
        if (f.step != 8) return;
        // The room's own walls are put out of reach; two 64 x 64 floors stand at (1000, 1000) and
        // (1032, 1000) (overlapping), one from 0 to 10 high and one from 20 to 30.
        for (CInstance* w : All(obj::parent_wall)) {
          SetSlotOf(w, islot::zbottom, -5000);
          SetSlotOf(w, islot::ztop, -4000);
        }
        const int32_t a = GameLink_Create(1000, 1000, obj::obj_floor_sq64);
        const int32_t b = GameLink_Create(1032, 1000, obj::obj_floor_sq64);
        CInstance* wa = Instance_FindById(a);
        CInstance* wb = Instance_FindById(b);
        ASSERT_TRUE(wa != nullptr && wb != nullptr);
        SetSlotOf(wa, islot::zbottom, 0);
        SetSlotOf(wa, islot::ztop, 10);
        SetSlotOf(wb, islot::zbottom, 20);
        SetSlotOf(wb, islot::ztop, 30);
        player->SetPosition(1010, 1010);
        // The first of the two in a `with`'s order.
        const auto both = All(obj::parent_wall);
        const double firstOfBoth =
            std::find(both.begin(), both.end(), wa) < std::find(both.begin(), both.end(), wb) ? a : b;
        const Case cases[] = {
            {"inside the lower", 1010, 1010, 2, 8, static_cast<double>(a)},
            {"top equals zlow", 1010, 1010, 10, 15, 0},
            {"bottom equals zhigh", 1050, 1010, 15, 20, 0},
            {"just overlapping the top", 1010, 1010, 9.9, 15, static_cast<double>(a)},
            {"the upper only", 1080, 1010, 25, 26, static_cast<double>(b)},
            {"both overlap: the first in order", 1050, 1010, 0, 40, firstOfBoth},
            {"beside both", 1200, 1010, 0, 40, 0},
            {"above both", 1050, 1010, 31, 40, 0},
        };
        for (const Case& c : cases) {
          SValue x, y, zl, zh, result = CodeValue_Undefined();
          CodeValue_SetReal(&(x = CodeValue_Undefined()), c.x);
          CodeValue_SetReal(&(y = CodeValue_Undefined()), c.y);
          CodeValue_SetReal(&(zl = CodeValue_Undefined()), c.zlow);
          CodeValue_SetReal(&(zh = CodeValue_Undefined()), c.zhigh);
          SValue* args[] = {&x, &y, &zl, &zh};
          cvl_Script_collidecheck(player, player, &result, 4, args);
          answers.push_back({c.what, result.val});
          expected.push_back({c.what, c.expected});
        }
        // Walls not yet given their heights (0 and 0) are hit only by a range around 0.
        SetSlotOf(wa, islot::zbottom, 0);
        SetSlotOf(wa, islot::ztop, 0);
        for (auto [zlow, zhigh, hit] : {std::tuple{-1.0, 1.0, true}, {0.0, 1.0, false}, {-1.0, 0.0, false}}) {
          SValue x, y, zl, zh, result = CodeValue_Undefined();
          CodeValue_SetReal(&(x = CodeValue_Undefined()), 1010);
          CodeValue_SetReal(&(y = CodeValue_Undefined()), 1010);
          CodeValue_SetReal(&(zl = CodeValue_Undefined()), zlow);
          CodeValue_SetReal(&(zh = CodeValue_Undefined()), zhigh);
          SValue* args[] = {&x, &y, &zl, &zh};
          cvl_Script_collidecheck(player, player, &result, 4, args);
          answers.push_back({"unset heights " + std::to_string(zlow), result.val});
          expected.push_back({"unset heights " + std::to_string(zlow), hit ? a : 0});
        }
        // The distance test is taken from where the caller stands, not from the asked position, and
        // must be below the lower floor's reach of 64 x 2 x 64 = 8192.
        SetSlotOf(wa, islot::ztop, 10);
        for (auto [callerX, hit] : {std::pair{20000.0, false}, {1000.0 + 8192, false}, {1000.0 + 8191, true}}) {
          player->SetPosition(static_cast<float>(callerX), 1000);
          SValue x, y, zl, zh, result = CodeValue_Undefined();
          CodeValue_SetReal(&(x = CodeValue_Undefined()), 1010);
          CodeValue_SetReal(&(y = CodeValue_Undefined()), 1010);
          CodeValue_SetReal(&(zl = CodeValue_Undefined()), 2);
          CodeValue_SetReal(&(zh = CodeValue_Undefined()), 8);
          SValue* args[] = {&x, &y, &zl, &zh};
          cvl_Script_collidecheck(player, player, &result, 4, args);
          answers.push_back({"caller at " + std::to_string(callerX), result.val});
          expected.push_back({"caller at " + std::to_string(callerX), hit ? a : 0});
        }
        Game_RequestEnd();
      },
      20);
  ExpectNoErrors();
  // A, D, W, S, Space: held in step 5, nothing in step 7.
  EXPECT_EQ(keysHeld, (std::vector<double>{0, 1, 1, 0, 1, 0, 0, 0, 0, 0}));
  EXPECT_EQ(answers, expected);
}

}  // namespace

namespace {

// A stand-in audio backend: what is playing, and every call in order.
std::set<int32_t> g_playing;
std::vector<std::string> g_audioCalls;
int32_t SoundArg(int32_t argc, SValue* args) {
  return argc >= 1 && (args[0].kind & VALUE_KIND_MASK) == VALUE_REAL ? static_cast<int32_t>(args[0].val) : -1;
}
void FakePlay(SValue* result, CInstance*, CInstance*, int32_t argc, SValue* args) {
  g_playing.insert(SoundArg(argc, args));
  g_audioCalls.push_back("play " + std::to_string(SoundArg(argc, args)));
  CodeValue_SetReal(result, 1);
}
void FakeIsPlaying(SValue* result, CInstance*, CInstance*, int32_t argc, SValue* args) {
  CodeValue_SetReal(result, g_playing.count(SoundArg(argc, args)) ? 1 : 0);
}
void FakeStop(SValue*, CInstance*, CInstance*, int32_t argc, SValue* args) {
  g_playing.erase(SoundArg(argc, args));
  g_audioCalls.push_back("stop " + std::to_string(SoundArg(argc, args)));
}
void FakeStopAll(SValue*, CInstance*, CInstance*, int32_t, SValue*) {
  g_playing.clear();
  g_audioCalls.push_back("stop all");
}

// One track per part of the game: started only when not playing, so it runs on across room changes.
TEST_F(Framework, MusicRunsOnAcrossRoomsOfOnePart) {
  g_playing.clear();
  g_audioCalls.clear();
  const int32_t route[] = {1, 2, 5, 6, 8, 7, 9, 10, 11, 12};
  size_t next = 0;
  std::vector<std::pair<int32_t, std::vector<std::string>>> heard;
  Run(
      {},
      [&](const Frame& f) {
        if (f.step == 1) {
          RecordBuiltin(game::fnref::audio_play_sound, "audio_play_sound", FakePlay);
          RecordBuiltin(game::fnref::audio_is_playing, "audio_is_playing", FakeIsPlaying);
          RecordBuiltin(game::fnref::audio_stop_sound, "audio_stop_sound", FakeStop);
          RecordBuiltin(game::fnref::audio_stop_all, "audio_stop_all", FakeStopAll);
          g_audioCalls.clear();
          Command_RoomGoto(route[next]);
          return;
        }
        if (f.step > 1 && next < std::size(route) && f.room == route[next]) {
          heard.push_back({f.room, g_audioCalls});
          g_audioCalls.clear();
          if (++next < std::size(route)) Command_RoomGoto(route[next]);
        }
      },
      200);
  ExpectNoErrors();
  const std::string quba = std::to_string(game::snd::bgm_quba), town = std::to_string(game::snd::Town_Melody),
                    pasta = std::to_string(game::snd::Pasta_Town);
  const std::vector<std::pair<int32_t, std::vector<std::string>>> expected = {
      {1, {"play " + quba}},
      {2, {}},
      {5, {}},
      {6, {"stop " + quba, "play " + town}},
      {8, {}},
      {7, {}},
      {9, {"stop " + town, "play " + pasta}},
      {10, {}},
      {11, {}},
      {12, {"stop all"}},
  };
  EXPECT_EQ(heard, expected);
}

struct Projection {
  std::vector<double> args;
};
std::vector<Projection> g_projections;
void RecordProjection(SValue*, CInstance*, CInstance*, int32_t argc, SValue* args) {
  Projection p;
  for (int32_t i = 0; i < argc; ++i) p.args.push_back(args[i].val);
  g_projections.push_back(p);
}

// The controller's perspective: the eye at the camera at the player's eye height, the target 10 ahead
// along the player's facing and raised by its tilt, up along z, 75 degrees, 1.76, 1 to 1000.
TEST_F(Framework, TheControllerLooksFromTheCameraAlongThePlayersFacing) {
  g_projections.clear();
  struct Seen {
    double cameraX, cameraY, x, y, z, zdelta, direction, ztilt;
  };
  std::vector<Seen> seen;
  Run(
      {},
      [&](const Frame& f) {
        CInstance* p = First(obj::obj_player);
        CInstance* camera = First(obj::obj_camera);
        if (p == nullptr || camera == nullptr) return;
        if (f.step == 1) RecordBuiltin(game::fnref::d3d_set_projection_ext, "d3d_set_projection_ext", RecordProjection);
        if (f.step >= 2) {
          ASSERT_FALSE(g_projections.empty());
          seen.push_back({camera->x, camera->y, p->x, p->y, SlotOf(p, islot::z), SlotOf(p, islot::zdelta), p->direction,
                          SlotOf(p, islot::ztilt)});
        }
        // Something to look at: a turn and a tilt that change every step. The draw of the next frame
        // takes them.
        p->SetDirection(static_cast<float>(37 * f.step % 360));
        SetSlotOf(p, islot::ztilt, (f.step % 7) * 11.0 - 30);
        SetSlotOf(p, islot::mouse, 0);
      },
      12);
  ExpectNoErrors();
  // The recorder goes in after step 1's drawing: projection i is step i + 2's, seen at the same frame.
  ASSERT_EQ(g_projections.size(), seen.size());
  const double kPi = 3.14159265358979323846;
  for (size_t i = 0; i < seen.size(); ++i) {
    const Seen& s = seen[i];
    const std::vector<double>& a = g_projections[i].args;
    ASSERT_EQ(a.size(), 13u);
    const double d = s.direction * kPi / 180, t = s.ztilt * kPi / 180;
    const double expected[13] = {s.cameraX,
                                 s.cameraY,
                                 s.z + s.zdelta,
                                 s.x + 10 * std::cos(d),
                                 s.y - 10 * std::sin(d),
                                 s.z - 10 * std::sin(t) + s.zdelta,
                                 0,
                                 0,
                                 1,
                                 75,
                                 1.76,
                                 1,
                                 1000};
    for (int k = 0; k < 13; ++k) EXPECT_NEAR(a[k], expected[k], 1e-5) << i << " argument " << k;
  }
}

}  // namespace
