// Ramps, platforms and floor tiles, placed in no room of the game, made in the title room: the
// ramps' slab against the player's next position, their drawn surfaces through the world transform,
// the moving platform's swing, carry and push, and the tiles' two faces.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "tests/game/LevelFixture.h"

namespace {

using namespace leveltest;

class LevelRamps : public GameRun {};

TEST_F(LevelRamps, TheSlabFollowsThePlayersNextPosition) {
  struct Case {
    const char* name;
    int32_t object;
    EventFn endStep;
    double dx, dy;  // the player from the ramp's corner
    double vx, vy;  // and its speed
    double ztop;
  };
  const EventFn r64 = cvl_Object_obj_ramp_r64_Step_2, l64 = cvl_Object_obj_ramp_l64_Step_2;
  const EventFn u128 = cvl_Object_obj_ramp_u128_Step_2, d128 = cvl_Object_obj_ramp_d128_Step_2;
  const Case cases[] = {
      {"r64 halfway", obj::obj_ramp_r64, r64, 32, 10, 0, 0, 38},
      {"r64 at the low edge", obj::obj_ramp_r64, r64, 0, 10, 0, 0, 6},
      {"r64 six short of it", obj::obj_ramp_r64, r64, -6, 10, 0, 0, 0},
      {"r64 far short", obj::obj_ramp_r64, r64, -40, 10, 0, 0, 0},
      {"r64 in the last six", obj::obj_ramp_r64, r64, 58, 10, 0, 0, 64},
      {"r64 far beyond", obj::obj_ramp_r64, r64, 300, 10, 0, 0, 64},
      {"r64 judged a step ahead", obj::obj_ramp_r64, r64, 29, 10, 3, 0, 38},
      {"l64", obj::obj_ramp_l64, l64, 16, 10, 0, 0, 54},
      {"u128", obj::obj_ramp_u128, u128, 10, 32, 0, 0, 54},
      {"d128", obj::obj_ramp_d128, d128, 10, 32, 0, 0, 22},
      {"d128 judged a step ahead", obj::obj_ramp_d128, d128, 10, 30, 0, 2, 22},
      {"u128 twelve short", obj::obj_ramp_u128, u128, 10, 140, 0, 0, 0},
      {"u128 in its last twelve", obj::obj_ramp_u128, u128, 10, 12, 0, 0, 64},
  };
  std::vector<double> tops, bottoms, created, alone;
  Run(
      Idle(4),
      [&](const Frame& f) {
        CInstance* p = First(obj::obj_player);
        if (p == nullptr) return;
        if (f.step == 2) {
          Hold(p);
          for (const Case& c : cases) {
            CInstance* ramp = Make(1000, 1000, c.object);
            p->SetPosition(static_cast<float>(1000 + c.dx), static_cast<float>(1000 + c.dy));
            SetSlotOf(p, islot::xspeed, c.vx);
            SetSlotOf(p, islot::yspeed, c.vy);
            c.endStep(ramp, ramp);
            tops.push_back(SlotOf(ramp, islot::ztop));
            bottoms.push_back(SlotOf(ramp, islot::zbottom));
            GameLink_Destroy(ramp);
          }
          SetSlotOf(p, islot::xspeed, 0);
          SetSlotOf(p, islot::yspeed, 0);
        }
        if (f.step == 3) {
          // Without a player the slab stays the whole ramp, as the create left it.
          CInstance* ramp = Make(1000, 1000, obj::obj_ramp_u128);
          created = {SlotOf(ramp, islot::z),    SlotOf(ramp, islot::slope),   SlotOf(ramp, islot::zmin),
                     SlotOf(ramp, islot::zmax), SlotOf(ramp, islot::zbottom), SlotOf(ramp, islot::ztop)};
          for (CInstance* player : All(obj::obj_player)) GameLink_Destroy(player);
          cvl_Object_obj_ramp_u128_Step_2(ramp, ramp);
          alone = {SlotOf(ramp, islot::zbottom), SlotOf(ramp, islot::ztop)};
        }
      },
      3);
  ExpectNoErrors();
  ASSERT_EQ(tops.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(tops[i], cases[i].ztop) << cases[i].name;
    EXPECT_EQ(bottoms[i], cases[i].ztop - 1) << cases[i].name;
  }
  EXPECT_EQ(created, (std::vector<double>{0, 0.5, 0, 64, 0, 64}));
  EXPECT_EQ(alone, (std::vector<double>{0, 64}));
}

// Every d3d_draw_floor call: its arguments, the world transform and draw colour in force.
struct FloorCall {
  std::vector<double> args;
  Matrix world;
  double colour;
};
std::vector<FloorCall>& FloorCalls() {
  static std::vector<FloorCall> calls;
  return calls;
}
void RecordFloor(SValue*, CInstance*, CInstance*, int32_t argc, SValue* args) {
  FloorCall c;
  for (int i = 0; i < argc; ++i) c.args.push_back(i == 6 ? double(Handle(args[i])) : game::Real(args[i]));
  GR_D3D_GetMatrix(MATRIX_WORLD, &c.world);
  c.colour = DrawColour();
  FloorCalls().push_back(c);
}
// Each ramp draws its surface and a grey copy one lower; the oblong ones turned onto y, so that
// u128 is high along its top edge and low along its bottom one. Tiles draw top and grey underside.
TEST_F(LevelRamps, RampsAndTilesDrawTheirSurfacesInRoomSpace) {
  struct Case {
    int32_t object;
    EventFn draw;
    // Two corners of the surface in the room, with their heights, and the repeats.
    double x1, y1, z1, x2, y2, z2, rh, rv;
  };
  const double x = 100, y = 200;
  const Case cases[] = {
      {obj::obj_ramp_r64, cvl_Object_obj_ramp_r64_Draw_0, x, y, 0, x + 64, y + 64, 64, 2, 2},
      {obj::obj_ramp_l64, cvl_Object_obj_ramp_l64_Draw_0, x, y, 64, x + 64, y + 64, 0, 2, 2},
      {obj::obj_ramp_u128, cvl_Object_obj_ramp_u128_Draw_0, x, y, 64, x + 64, y + 128, 0, 4, 2},
      {obj::obj_ramp_d128, cvl_Object_obj_ramp_d128_Draw_0, x, y, 0, x + 64, y + 128, 64, 4, 2},
      {obj::obj_floor_sq64, cvl_Object_obj_floor_sq64_Draw_0, x, y, 0, x + 64, y + 64, 0, 2, 2},
      {obj::obj_floor_sq256, cvl_Object_obj_floor_sq256_Draw_0, x, y, 0, x + 256, y + 256, 0, 8, 8},
  };
  int checked = 0;
  Run(
      Idle(4),
      [&](const Frame& f) {
        if (f.step != 2) return;
        ScopedRecorder rec;  // the transforms are kept only while a device is there
        RecordBuiltin(fnref::d3d_draw_floor, "d3d_draw_floor", RecordFloor);
        for (const Case& c : cases) {
          CInstance* piece = Make(x, y, c.object);
          FloorCalls().clear();
          GameLink_DrawColour(0x00FF00);
          c.draw(piece, piece);
          ASSERT_EQ(FloorCalls().size(), 2u) << c.object;
          for (int k = 0; k < 2; ++k) {
            const FloorCall& call = FloorCalls()[k];
            const auto& a = call.args;
            ASSERT_EQ(a.size(), 9u);
            // The call's two corners, through the transform, are the surface's (the copy one lower).
            const auto p1 = Apply(call.world, a[0], a[1], a[2]), p2 = Apply(call.world, a[3], a[4], a[5]);
            const double want[6] = {c.x1, c.y1, c.z1 - k, c.x2, c.y2, c.z2 - k};
            for (int i = 0; i < 3; ++i) {
              EXPECT_NEAR(p1[i], want[i], 1e-3) << c.object << " call " << k << " corner 1, " << i;
              EXPECT_NEAR(p2[i], want[3 + i], 1e-3) << c.object << " call " << k << " corner 2, " << i;
            }
            EXPECT_EQ(a[6], double(TexOf(piece))) << c.object;
            EXPECT_EQ(std::vector<double>(a.begin() + 7, a.end()), (std::vector<double>{c.rh, c.rv})) << c.object;
            EXPECT_EQ(call.colour, k == 0 ? 0x00FF00 : 8421504) << c.object;
          }
          EXPECT_EQ(DrawColour(), 16777215);
          EXPECT_TRUE(WorldIsIdentity()) << c.object;
          GameLink_Destroy(piece);
          ++checked;
        }
      },
      3);
  ExpectNoErrors();
  EXPECT_EQ(checked, 6);
}

// From where it was made the platform first runs out to +84.5, then swings between -69 and +69 once
// every 592 steps, never faster than 0.5 after its first turn.
TEST_F(LevelRamps, TheMovingPlatformSwingsAboutItsStart) {
  std::vector<double> xs, speeds;
  double xstart = 0;
  Run(
      Idle(4),
      [&](const Frame& f) {
        if (f.step == 2) {
          if (CInstance* p = First(obj::obj_player)) Hold(p);  // it would fall out of the world and restart the room
          CInstance* platform = Make(3000, 3000, obj::obj_platform_sq32_moving_hori);
          xstart = platform->xstart;
          EXPECT_EQ((std::vector<double>{SlotOf(platform, islot::z), SlotOf(platform, islot::zbottom),
                                         SlotOf(platform, islot::ztop), SlotOf(platform, islot::xspeed)}),
                    (std::vector<double>{80, 80, 84, 1}));
        }
        if (f.step > 2) {
          CInstance* platform = First(obj::obj_platform_sq32_moving_hori);
          ASSERT_NE(platform, nullptr);
          xs.push_back(platform->x - xstart);
          speeds.push_back(SlotOf(platform, islot::xspeed));
        }
      },
      1500);
  ExpectNoErrors();
  // Turning points: where the motion changes direction.
  std::vector<std::pair<size_t, double>> turns;
  for (size_t i = 1; i + 1 < xs.size(); ++i) {
    if ((xs[i] > xs[i - 1] && xs[i] >= xs[i + 1]) || (xs[i] < xs[i - 1] && xs[i] <= xs[i + 1]))
      turns.emplace_back(i, xs[i]);
  }
  ASSERT_GE(turns.size(), 4u);
  EXPECT_NEAR(turns[0].second, 84.5, 1e-3);
  EXPECT_NEAR(turns[1].second, -69, 1e-3);
  EXPECT_NEAR(turns[2].second, 69, 1e-3);
  EXPECT_NEAR(turns[3].second, -69, 1e-3);
  EXPECT_EQ(turns[3].first - turns[1].first, 592u);
  double fastest = 0;
  for (size_t i = turns[0].first; i < speeds.size(); ++i) fastest = std::max(fastest, std::fabs(speeds[i]));
  EXPECT_LE(fastest, 0.5);
  EXPECT_GE(fastest, 0.5 - 1e-9);
}

// A player standing on the platform goes with it and onto its top; one it runs into at its height
// is pushed; one on the ground under it is left alone.
TEST_F(LevelRamps, ThePlatformCarriesOrPushesOnlyAtItsHeight) {
  struct Case {
    const char* name;
    double zbottom, ztop;
    double dx, z;  // the player's move and its height after
  };
  const Case cases[] = {{"standing on it", 84, 114, 1, 84},
                        {"run into below its top", 50.5, 80.5, 1, 50.5},
                        {"on the ground under it", 0, 30, 0, 0}};
  std::vector<std::pair<double, double>> seen;
  Run(
      Idle(4),
      [&](const Frame& f) {
        CInstance* p = First(obj::obj_player);
        if (f.step != 2 || p == nullptr) return;
        Hold(p);
        for (const Case& c : cases) {
          CInstance* platform = Make(3000, 3000, obj::obj_platform_sq32_moving_hori);
          p->SetPosition(3016, 3016);
          SetSlotOf(p, islot::z, c.zbottom);
          SetSlotOf(p, islot::zbottom, c.zbottom);
          SetSlotOf(p, islot::ztop, c.ztop);
          cvl_Object_obj_platform_sq32_moving_hori_Step_2(platform, platform);
          seen.emplace_back(p->x - 3016, SlotOf(p, islot::z));
          EXPECT_EQ(platform->x, 3001) << c.name;
          GameLink_Destroy(platform);
        }
      },
      3);
  ExpectNoErrors();
  ASSERT_EQ(seen.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(seen[i], std::make_pair(cases[i].dx, cases[i].z)) << cases[i].name;
  }
}

// Every d3d_draw_wall and d3d_draw_floor call in order: which, its arguments (the texture as its
// handle) and the draw colour in force.
struct ShapeCall {
  char kind;
  std::vector<double> args;
  double colour;
  bool operator==(const ShapeCall&) const = default;
};
std::vector<ShapeCall>& ShapeCalls() {
  static std::vector<ShapeCall> calls;
  return calls;
}
void RecordShape(char kind, int32_t argc, SValue* args) {
  ShapeCall c{kind, {}, DrawColour()};
  for (int i = 0; i < argc; ++i) c.args.push_back(i == 6 ? double(Handle(args[i])) : game::Real(args[i]));
  ShapeCalls().push_back(c);
}
void RecordWallCall(SValue*, CInstance*, CInstance*, int32_t argc, SValue* args) { RecordShape('w', argc, args); }
void RecordFloorCall(SValue*, CInstance*, CInstance*, int32_t argc, SValue* args) { RecordShape('f', argc, args); }

// A platform: four sides, the top in the colour in force, the underside in grey, then white.
TEST_F(LevelRamps, PlatformsDrawFourSidesATopAndAGreyUnderside) {
  struct Case {
    int32_t object;
    EventFn draw;
    double zb, zt;
  };
  const Case cases[] = {{obj::obj_platform_sq32, cvl_Object_obj_platform_sq32_Draw_0, 0, 4},
                        {obj::obj_platform_sq32_moving_hori, cvl_Object_obj_platform_sq32_moving_hori_Draw_0, 80, 84}};
  int checked = 0;
  Run(
      Idle(4),
      [&](const Frame& f) {
        if (f.step != 2) return;
        RecordBuiltin(fnref::d3d_draw_wall, "d3d_draw_wall", RecordWallCall);
        RecordBuiltin(fnref::d3d_draw_floor, "d3d_draw_floor", RecordFloorCall);
        for (const Case& c : cases) {
          CInstance* p = Make(100, 200, c.object);
          const double wex = double(TexOf(p, islot::my_wex)), fex = double(TexOf(p, islot::my_fex));
          EXPECT_EQ(wex, double(TextureOf(bg::tex_wall_metal1_small)));
          EXPECT_EQ(fex, double(TextureOf(bg::tex_floor_metal1)));
          ShapeCalls().clear();
          GameLink_DrawColour(0x00FF00);
          c.draw(p, p);
          const double g = 0x00FF00, grey = 8421504, b = c.zb, t = c.zt;
          const std::vector<ShapeCall> want = {
              {'w', {100, 200, b, 132, 200, t, wex, 8, 1}, g}, {'w', {100, 200, b, 100, 232, t, wex, 8, 1}, g},
              {'w', {132, 200, b, 132, 232, t, wex, 8, 1}, g}, {'w', {100, 232, b, 132, 232, t, wex, 8, 1}, g},
              {'f', {100, 200, t, 132, 232, t, fex, 1, 1}, g}, {'f', {100, 200, b, 132, 232, b, fex, 1, 1}, grey},
          };
          EXPECT_EQ(ShapeCalls(), want) << c.object;
          EXPECT_EQ(DrawColour(), 16777215);
          GameLink_Destroy(p);
          ++checked;
        }
      },
      3);
  ExpectNoErrors();
  EXPECT_EQ(checked, 2);
}

}  // namespace
