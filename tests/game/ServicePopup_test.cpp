// The achievement pop-ups in the running game: the badge's path and end, the trophy request (only
// with someone logged in) as the stand-in service receives it, and the draw's projections.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/GameCode.h"
#include "game/Runtime.h"
#include "runner/Network/Network_State.h"
#include "tests/game/GameHarness.h"
#include "tests/support/PeerProcess.h"

namespace {

using namespace gametest;
namespace obj = game::obj;
namespace code = game::code;
namespace fnref = game::fnref;

const std::string kKey = "fedcba9876543210fedcba9876543210";

// y after each step of the watched pop-up, by its timer.
std::map<int32_t, double>& Path() {
  static std::map<int32_t, double> path;
  return path;
}
void WatchedStep(CInstance* self, CInstance* other) {
  cvl_Object_Ach_You_Died_Object_Step_0(self, other);
  Path()[static_cast<int32_t>(game::Slot(self, game::islot::timer))] = game::Get(self, game::varref::y);
}

// The draw calls the badge makes, by built-in, with their arguments as numbers.
std::map<std::string, std::vector<std::vector<double>>>& Drawn() {
  static std::map<std::string, std::vector<std::vector<double>>> drawn;
  return drawn;
}
// Only the badge's own draw is recorded (the game's control object sets a view too); the player's
// height and eye height at the call follow the arguments, as the player may be falling.
bool& InBadgeDraw() {
  static bool inside = false;
  return inside;
}
void WatchedDraw(CInstance* self, CInstance* other) {
  InBadgeDraw() = true;
  cvl_Object_Ach_Bleached_Ribs_Object_Draw_0(self, other);
  InBadgeDraw() = false;
}
template <int kRef>
void Record(SValue*, CInstance*, CInstance*, int32_t argc, SValue* args) {
  if (!InBadgeDraw()) return;
  std::vector<double> values;
  for (int32_t i = 0; i < argc; ++i) values.push_back(game::Real(args[i]));
  if (kRef == fnref::d3d_set_projection_ext) {
    CInstance* player = First(obj::obj_player);
    CInstance* camera = First(obj::obj_camera);
    for (const double v : {game::Slot(player, game::islot::z), game::Slot(player, game::islot::zdelta),
                           game::Get(player, game::varref::x), game::Get(player, game::varref::y),
                           game::Get(player, game::varref::direction), game::Get(camera, game::varref::x),
                           game::Get(camera, game::varref::y)}) {
      values.push_back(v);
    }
  }
  Drawn()[Game_BuiltinRefs()[kRef]->name].push_back(values);
}

class Popup : public GameRun {
 protected:
  void SetUp() override {
    GameRun::SetUp();
    Path().clear();
    Drawn().clear();
    setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
    const std::string cert = dir.File("cert.pem"), key = dir.File("key.pem");
    ASSERT_TRUE(test::MakeLoopbackCertificate(cert, key));
    service = std::make_unique<test::PeerProcess>(
        std::vector<std::string>{test::kPeerDir + "game_service.py", cert, key, kKey});
    ASSERT_GT(service->Port(), 0);
    Network_State().httpCaFile = cert;
    setenv("CORVALEN_SERVICE_KEY", kKey.c_str(), 1);
    setenv("CORVALEN_SERVICE_URL", ("https://127.0.0.1:" + service->First()).c_str(), 1);
  }
  void TearDown() override {
    GameRun::TearDown();
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("CORVALEN_SERVICE_KEY");
    setenv("CORVALEN_SERVICE_URL", "", 1);
    Network_ResetState();
  }
  std::vector<std::string> Requests() {
    std::vector<std::string> lines;
    for (std::string line; !(line = service->ReadLine(300)).empty();) lines.push_back(line);
    return lines;
  }
  std::unique_ptr<test::PeerProcess> service;
};

class PopupLogin : public Popup, public ::testing::WithParamInterface<bool> {};

// Created at (224, 272): up 2 a step to 208 by step 32, at rest until 155, down to 272 by step 187,
// and gone in that step. The trophy goes out once at creation, only with someone logged in.
TEST_P(PopupLogin, SlidesInAndOutAndAwardsItsTrophyOnlyWhenLoggedIn) {
  const bool loggedIn = GetParam();
  Overrides()[code::cvl_Object_Ach_You_Died_Object_Step_0] = WatchedStep;
  constexpr int32_t kCreated = 10;
  std::map<int32_t, size_t> alive;
  std::vector<std::string> requests;
  Run(
      Idle(5),
      [&](const Frame& f) {
        if (f.step == kCreated) game::Create(224, 272, obj::Ach_You_Died_Object);
        if (f.step >= kCreated) alive[f.step - kCreated] = All(obj::Ach_You_Died_Object).size();
        for (std::string line; !(line = service->ReadLine(0)).empty();) requests.push_back(line);
        WaitForTransfers();
        // Past the badge's end, and (logged in) once its trophy request has arrived.
        const bool trophySeen = std::any_of(requests.begin(), requests.end(), [](const std::string& r) {
          return r.find("/trophies/") != std::string::npos;
        });
        if (f.step > kCreated + 190 && (!loggedIn || trophySeen)) Game_RequestEnd();
      },
      kCreated + 3000,
      loggedIn ? std::vector<std::string>{"gjapi_username=alice", "gjapi_token=Tk-1"} : std::vector<std::string>{});
  ExpectNoErrors();
  const std::map<int32_t, double> expected = {{1, 270},   {2, 268},   {32, 208},  {33, 208},
                                              {155, 208}, {156, 210}, {186, 270}, {187, 272}};
  for (const auto& [step, y] : expected) EXPECT_EQ(Path()[step], y) << step;
  EXPECT_EQ(Path().rbegin()->first, 187);
  EXPECT_EQ(alive[0], 1u);
  EXPECT_EQ(alive[186], 1u);
  EXPECT_EQ(alive[187], 0u);
  for (const std::string& line : Requests()) requests.push_back(line);
  int trophies = 0;
  for (const std::string& line : requests) {
    if (line.find("/trophies/add-achieved/") == std::string::npos) continue;
    ++trophies;
    EXPECT_NE(
        line.find(R"([["game_id", "47302"], ["username", "alice"], ["user_token", "Tk-1"], ["trophy_id", "92848"]])"),
        std::string::npos)
        << line;
    EXPECT_EQ(line.rfind("GET\t1\t1\t", 0), 0u) << line;
  }
  EXPECT_EQ(trophies, loggedIn ? 1 : 0);
}
INSTANTIATE_TEST_SUITE_P(Popup, PopupLogin, ::testing::Bool());

class PopupRoom : public Popup, public ::testing::WithParamInterface<int32_t> {};

// The draw: the badge at its place in a 480 x 272 screen area, then the player's view rebuilt from
// the camera object's position, its eye raised by 25 only in Castrel_House, and the camera direction.
TEST_P(PopupRoom, DrawsTheBadgeThenRestoresThePlayersView) {
  const int32_t room = GetParam();
  Overrides()[code::cvl_Object_Ach_Bleached_Ribs_Object_Draw_0] = WatchedDraw;
  std::map<std::string, std::vector<std::vector<double>>> drawn;
  double direction = 0, cameraDirection = 0;
  int32_t drawnIn = -1;
  Run(
      Idle(5),
      [&](const Frame& f) {
        if (f.step == 2 && room != game::rm::Test_Level) Core_State().newRoom = room;
        if (f.step == 10) {
          RecordBuiltin(fnref::d3d_set_projection_ortho, "d3d_set_projection_ortho",
                        Record<fnref::d3d_set_projection_ortho>);
          RecordBuiltin(fnref::d3d_set_projection_ext, "d3d_set_projection_ext", Record<fnref::d3d_set_projection_ext>);
          RecordBuiltin(fnref::draw_sprite, "draw_sprite", Record<fnref::draw_sprite>);
          game::Create(224, 272, obj::Ach_Bleached_Ribs_Object);
        }
        if (f.step == 50) {
          direction = game::Get(First(obj::obj_player), game::varref::direction);
          cameraDirection = GlobalOf(game::gslot::cameradirection);
          drawn = Drawn();
          drawnIn = f.room;
          Game_RequestEnd();
        }
      },
      60);
  ExpectNoErrors();
  ASSERT_EQ(drawnIn, room);
  ASSERT_TRUE(drawn.count("draw_sprite") && drawn.count("d3d_set_projection_ortho") &&
              drawn.count("d3d_set_projection_ext"));
  // After step 40 the badge rests with its top-left corner at (224, 208): a 256 x 64 sprite there
  // covers the bottom-right corner of the 480 x 272 area exactly.
  EXPECT_EQ(drawn.at("draw_sprite").back(), (std::vector<double>{game::spr::Ach_Bleached_Ribs, 0, 224, 208}));
  EXPECT_EQ(drawn.at("d3d_set_projection_ortho").back(), (std::vector<double>{0, 0, 480, 272, 0}));
  // One view per player, per draw.
  EXPECT_EQ(drawn.at("d3d_set_projection_ext").size(), drawn.at("draw_sprite").size());
  const auto& v = drawn.at("d3d_set_projection_ext").back();
  ASSERT_EQ(v.size(), 20u);
  const double z = v[13], zdelta = v[14], px = v[15], py = v[16], dir = v[17], cx = v[18], cy = v[19];
  const double raise = room == game::rm::Castrel_House ? 25 : 0;
  // The eye at the camera object, raised in Castrel_House; the target 10 ahead of the player.
  EXPECT_EQ(v[0], cx);
  EXPECT_EQ(v[1], cy);
  EXPECT_DOUBLE_EQ(v[2], z + raise + zdelta);
  EXPECT_NEAR(v[3], px + 10 * std::cos(dir * M_PI / 180), 1e-3);
  EXPECT_NEAR(v[4], py - 10 * std::sin(dir * M_PI / 180), 1e-3);
  EXPECT_EQ((std::vector<double>(v.begin() + 6, v.begin() + 13)), (std::vector<double>{0, 0, 1, 75, 1.76, 1, 1000}));
  EXPECT_EQ(cameraDirection, direction - 90);
}
INSTANTIATE_TEST_SUITE_P(Popup, PopupRoom, ::testing::Values(game::rm::Test_Level, game::rm::Castrel_House));

}  // namespace
