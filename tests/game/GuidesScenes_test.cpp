// The scenes around the guide: the light ball's model, its flight and the white fade that carries the
// player to the rescue room, and the circling target whose turning bar shows the hidden enemies.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <vector>

#include "game/Guides/Guides.h"
#include "runner/Code/Code_ValueArray.h"
#include "tests/game/BoxModelRecording.h"
#include "tests/game/GuidesHarness.h"

namespace {

using namespace gametest;
using namespace guidestest;
namespace obj = game::obj;
namespace S = game::islot;
namespace G = game::gslot;
namespace V = game::varref;

// One 5 x 5 x 5 ellipsoid at the instance's axis, 30 up, turned only by `direction`.
TEST(GuidesScenes, TheLightBallIsOneEllipsoidTurnedByDirection) {
  boxtest::RecordingHost host;
  boxmodel::Create(host, nullptr, guides::GlimmerhandModel());
  EXPECT_EQ(host.Own(S::tex_shape_1).val, 98);
  EXPECT_EQ(host.Own(S::z).val, 30);
  EXPECT_EQ(host.Own(S::maxshape).val, 1);
  EXPECT_EQ(CodeValue_ArrayHeight(&host.Own(S::shapes)), 2);
  host.builtins[V::direction] = 90;
  host.builtins[V::x] = 5824;
  host.builtins[V::y] = 1696;
  host.SetReal(S::moddir, 45);  // not read
  boxmodel::Draw(host, nullptr, nullptr, guides::GlimmerhandProfile());
  EXPECT_EQ(boxtest::Trace(host.calls), "I Rz(90) T(5824,1696,30) ellipsoid(-2.5,-2.5,5,2.5,2.5,0,598,1,1,24) I");
}

// Made at x 5824, it flies 4 a step to 5340 in 121 steps, then makes one fade a step; the oldest fade
// changes the room at the end of its 62nd frame, the player arrives at (532, 288), and the guide in
// the clearing walks up and opens her talk, once.
TEST_F(GuidesRun, TheLightBallFliesInAndTheOldestFadeCarriesThePlayerOff) {
  constexpr int32_t kMade = 2;
  std::vector<double> xs;
  std::vector<size_t> lights;
  int32_t arrived = -1;
  double px = -1, py = -1, spawnx = -1, spawny = -1;
  size_t clearingTalks = 0;
  Play(game::rm::Evil_Gloamwood, 5376, 1696, 300, [&](int32_t step) {
    const int32_t room = Room_CurrentIndex();
    if (step == kMade) {
      GameLink_Create(5824, static_cast<float>(game::TargetGet(obj::Carmody_3, V::y)), obj::Quillamine_Glimmerhand);
      return;
    }
    if (room == game::rm::Evil_Gloamwood && step > kMade) {
      CInstance* g = First(obj::Quillamine_Glimmerhand);
      ASSERT_NE(g, nullptr);
      xs.push_back(Var(g, V::x));
      lights.push_back(Count(obj::Bright_Light));
    }
    if (room == game::rm::Quillamine_Save_Briarbud && arrived < 0) {
      arrived = step - kMade;
      CInstance* p = First(obj::obj_player);
      ASSERT_NE(p, nullptr);
      px = Var(p, V::x);
      py = Var(p, V::y);
      spawnx = GlobalOf(G::spawnx);
      spawny = GlobalOf(G::spawny);
    }
    if (room == game::rm::Quillamine_Save_Briarbud) clearingTalks = Count(obj::Quillamine_3_Chat);
  });
  ExpectNoErrors();
  ASSERT_GE(xs.size(), 183u);
  EXPECT_EQ(xs[119], 5344);
  EXPECT_EQ(xs[120], 5340);  // after 121 steps
  EXPECT_EQ(xs[182], 5340);
  EXPECT_EQ(lights[120], 0u);
  EXPECT_EQ(lights[121], 1u);  // the 122nd step
  EXPECT_EQ(lights[182], 62u);
  EXPECT_EQ(xs.size(), 183u);  // no frame drawn in the old room after the oldest fade's 62nd
  EXPECT_EQ(arrived, 184);
  EXPECT_EQ(px, 532);
  EXPECT_EQ(py, 288);
  EXPECT_EQ(spawnx, 532);
  EXPECT_EQ(spawny, 288);
  EXPECT_EQ(clearingTalks, 1u);
}

// The target starts 40 west of Carmody_3 and circles the player; the bar, anchored 8 east of her,
// turns after it and shows the enemies it passes over; 260 steps on the next talk opens, once.
TEST_F(GuidesRun, TheTurningBarShowsTheEnemiesItPasses) {
  constexpr int32_t kMade = 2;
  std::set<double> expected, shown;
  std::vector<size_t> talks;
  double startX = -1, startY = -1, anchorX = -1, anchorY = -1;
  Play(game::rm::Evil_Gloamwood, 5376, 1696, 420, [&](int32_t step) {
    if (Room_CurrentIndex() != game::rm::Evil_Gloamwood) return;
    if (step == kMade) {
      const double cx = game::TargetGet(obj::Carmody_3, V::x), cy = game::TargetGet(obj::Carmody_3, V::y);
      CInstance* t = GameLink_FindById(
          GameLink_Create(static_cast<float>(cx - 40), static_cast<float>(cy), obj::Carmody_1_Afterchat));
      ASSERT_NE(t, nullptr);
      startX = Var(t, V::x);
      startY = Var(t, V::y);
      CInstance* bar = First(obj::Carmody_1_Afterchat_Collision_Object);
      ASSERT_NE(bar, nullptr);
      anchorX = Var(bar, V::x);
      anchorY = Var(bar, V::y);
      return;
    }
    if (step <= kMade) return;
    CInstance* bar = First(obj::Carmody_1_Afterchat_Collision_Object);
    ASSERT_NE(bar, nullptr);
    for (CInstance* e : All(obj::Nightmare_Grimwarden)) {
      const double key = Var(e, V::x) * 10000 + Var(e, V::y);
      if (BarTouches(Var(bar, V::x), Var(bar, V::y), Var(bar, V::image_angle), Var(e, V::x), Var(e, V::y))) {
        expected.insert(key);
      }
      if (Var(e, V::visible) > 0.5) shown.insert(key);
    }
    talks.push_back(Count(obj::Carmody_2_Chat));
  });
  ExpectNoErrors();
  EXPECT_EQ(startX, 5312 - 40);
  EXPECT_EQ(startY, 1696);
  EXPECT_EQ(anchorX, 5320);
  EXPECT_EQ(anchorY, 1696);
  EXPECT_EQ(shown, expected);
  EXPECT_FALSE(expected.empty());
  ASSERT_GE(talks.size(), 300u);
  EXPECT_EQ(talks[258], 0u);  // 259 steps after it was made
  EXPECT_EQ(talks[259], 1u);
  EXPECT_EQ(talks[299], 1u);
}

}  // namespace
