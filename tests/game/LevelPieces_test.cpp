// Walls, floors and billboards made in the title room: their values after their create event, the
// quads they send to a recording device (corners and texture repeats worked out here from each
// member's size and repeats), the colour and transform they leave, and the walls' blocking through
// the runner's own collision pass.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/game/LevelFixture.h"

namespace {

using namespace leveltest;

// A quad's raw texture coordinates: the page entry's mapping taken back out when there is one.
struct Corner {
  double x, y, z, u, v;
};

void ExpectQuad(const std::vector<platform::gfx::RecDraw>& draws, int64_t texture, const Corner (&want)[4],
                const char* what) {
  ASSERT_EQ(draws.size(), 1u) << what;
  ASSERT_EQ(draws[0].type, platform::gfx::PT_TRIANGLEFAN) << what;
  const auto v = Vertices(draws[0]);
  ASSERT_EQ(v.size(), 4u) << what;
  // The piece's own picture: a live page entry. Headless runs upload no pages, so the quad comes
  // untextured with its repeat counts as they are; with a page they are mapped onto the entry.
  const TexturePageEntry* e = GraphicsTexturePage_FromHandle(texture);
  ASSERT_NE(e, nullptr) << what;
  const DeviceTexture* t = Texture_GetDeviceTexture(e->texture);
  for (int i = 0; i < 4; ++i) {
    double u = v[i].u, w = v[i].v;
    if (t != nullptr) {
      u = (u * Graphics_DeviceTextureWidth(t) - e->sourceX) / e->targetWidth;
      w = (w * Graphics_DeviceTextureHeight(t) - e->sourceY) / e->targetHeight;
    }
    EXPECT_EQ(v[i].x, want[i].x) << what << " corner " << i;
    EXPECT_EQ(v[i].y, want[i].y) << what << " corner " << i;
    EXPECT_EQ(v[i].z, want[i].z) << what << " corner " << i;
    EXPECT_NEAR(u, want[i].u, 1e-4) << what << " corner " << i;
    EXPECT_NEAR(w, want[i].v, 1e-4) << what << " corner " << i;
  }
}

class LevelPieces : public LevelRun {};

TEST_F(LevelPieces, WallsAndFloorsDrawTheirMembersQuads) {
  struct WallCase {
    int32_t object;
    EventFn draw;
    int32_t background;
    double length, height, along, up;
    bool alongX;
  };
#define W(name) obj::name, cvl_Object_##name##_Draw_0
  const WallCase walls[] = {
      {W(Castrel_House_Wall_Side_Object), bg::Castrel_House_Wall, 32, 32, 1, 1, false},
      {W(Castrel_House_Wall_UpDown_Object), bg::Castrel_House_Wall, 32, 32, 1, 1, true},
      {W(Castrel_House_Door_Inside_Object), bg::Castrel_House_Door, 32, 32, 1, 1, true},
      {W(Abandoned_Wall_Hor), bg::Abandoned_House_Wall, 32, 32, 3, 3, true},
      {W(Abandoned_Wall_Ver), bg::Abandoned_House_Wall, 32, 32, 3, 3, false},
      {W(Fireplace_Wall_Hor), bg::Fireplace, 32, 32, 8, 8, true},
      {W(Fireplace_Wall_Ver), bg::Fireplace, 32, 32, 8, 8, false},
      {W(Gloamwood_Wall_Side_Object), bg::Gloamwood_Walls, 64, 64, 1, 1, false},
      {W(Gloamwood_Wall_UpDown_Object), bg::Gloamwood_Walls, 64, 64, 1, 1, true},
      {W(Gloamwood_Wall_Side_Object_X256), bg::Gloamwood_Walls, 256, 64, 4, 1, false},
      {W(Gloamwood_Wall_UpDown_Object_X256), bg::Gloamwood_Walls, 256, 64, 4, 1, true},
      {W(Ombrisa_Hut_Wall), bg::Ombrisa_Hut, 256, 256, 1, 1, true},
      {W(Light_Wall_Object), bg::Light, 64, 64, 1, 1, true},
      {W(Fence_Vertical_Object), bg::Fence, 64, 32, 1, 1, false},
      {W(Fence_Horizontal_Object), bg::Fence, 64, 32, 1, 1, true},
      {W(House_Door_Outside_Brightmere_Object), bg::Castrel_House_Door, 64, 64, 1, 1, true},
      {W(Regular_House_Door_Outside_Brightmere_Object), bg::Closed_Door, 64, 64, 1, 1, true},
      {W(Pasta_House_Door_Outside_Brightmere_Object), bg::Pasta_Closed_Door, 64, 64, 1, 1, true},
      {W(House_Wall_Ver_Outside_Brightmere_Object), bg::Outside_Wall, 64, 64, 1, 1, false},
      {W(House_Wall_Hor_Outside_Brightmere_Object), bg::Outside_Wall, 64, 64, 1, 1, true},
      {W(Wall_Invisible_Vertical_Object), bg::Blank, 64, 64, 1, 1, false},
      {W(Wall_Invisible_Horizontal_Object), bg::Blank, 64, 64, 1, 1, true},
      // The locked town door draws as one of them, closed while the game's lock holds.
      {W(Abandoned_House_Door_Outside_Brightmere_Object), bg::Closed_Door, 64, 64, 1, 1, true},
  };
  struct FloorCase {
    int32_t object;
    EventFn draw;
    int32_t background;  // the first of eight for grass
    bool grass;
    double width, height, drawZ, repeat;
  };
  const FloorCase floors[] = {
      {W(Castrel_House_Floor_Object), bg::Castrel_House_Floor, false, 256, 256, 0, 16},
      {W(Abandoned_Floor_Object), bg::Abandoned_House_Floor, false, 256, 256, 0, 16},
      {W(Fireplace_Floor_Object), bg::Fire_Floor, false, 32, 64, 0, 1},
      {W(Grass_Object), bg::Grass_Floor_1, true, 256, 256, 0, 1},
      {W(Gloamwood_Grass_Object), bg::Gloamwood_Grass_1, true, 64, 64, 0, 1},
      {W(Gloamwood_Grass_Object_X256), bg::Gloamwood_Grass_1, true, 256, 256, 0, 1},
      {W(Gloamwood_Dirt_Object), bg::Gloamwood_Dirt, false, 256, 256, 0, 1},
      {W(Gloamwood_Dirt_Object_X64), bg::Gloamwood_Dirt, false, 64, 64, 0, 1},
      {W(Gloamwood_Path_Object), bg::Gloamwood_Path, false, 256, 256, 0, 1},
      {W(Wood_Plank_Ver_Object), bg::Wood_Plank_Ver, false, 64, 256, 1, 1},
      {W(Wood_Plank_Hor_Object), bg::Wood_Plank_Hor, false, 256, 64, 1, 1},
      {W(Dirt_Path_Hor_Object), bg::Dirt_Path_Hor, false, 256, 256, 0, 1},
      {W(Dirt_Path_Ver_Object), bg::Dirt_Path_Ver, false, 256, 256, 0, 1},
      {W(Dirt_Path_Inter_1_Object), bg::Dirt_Path_Inter_1, false, 256, 256, 0, 1},
  };
#undef W
  int checked = 0;
  Run(
      Idle(4),
      [&](const Frame& f) {
        if (f.step != 2) return;
        ScopedRecorder rec;
        auto expectCreated = [](CInstance* i, const char* what) {
          EXPECT_EQ(SlotOf(i, islot::z), 0) << what;
          EXPECT_EQ(SlotOf(i, islot::ztop), 0) << what;
          EXPECT_EQ(SlotOf(i, islot::zbottom), -1) << what;
          EXPECT_EQ(i->depth, 0) << what;
        };
        double x = 1000;
        for (const WallCase& c : walls) {
          const double y = 3000 + 32 * (checked % 3);
          CInstance* piece = Make(x, y, c.object);
          ASSERT_NE(piece, nullptr);
          const std::string what = "wall " + std::to_string(c.object);
          expectCreated(piece, what.c_str());
          EXPECT_EQ(TexOf(piece), TextureOf(c.background)) << what;
          GameLink_DrawColour(0x0000FF);
          const double x2 = c.alongX ? x + c.length : x, y2 = c.alongX ? y : y + c.length;
          const Corner want[4] = {
              {x, y, 0, 0, 0}, {x2, y2, 0, c.along, 0}, {x2, y2, c.height, c.along, c.up}, {x, y, c.height, 0, c.up}};
          ExpectQuad(rec.Draw(c.draw, piece), TexOf(piece), want, what.c_str());
          EXPECT_EQ(DrawColour(), 16777215) << what;
          EXPECT_TRUE(WorldIsIdentity()) << what;
          x += 300;
          ++checked;
        }
        for (const FloorCase& c : floors) {
          const double y = 3000 + 16 * (checked % 3);
          CInstance* piece = Make(x, y, c.object);
          ASSERT_NE(piece, nullptr);
          const std::string what = "floor " + std::to_string(c.object);
          expectCreated(piece, what.c_str());
          int32_t background = c.background;
          if (c.grass) {
            const double g = SlotOf(piece, islot::g);
            EXPECT_TRUE(g >= 0 && g <= 7 && g == std::floor(g)) << what << " g " << g;
            background += static_cast<int32_t>(g);
          }
          EXPECT_EQ(TexOf(piece), TextureOf(background)) << what;
          GameLink_DrawColour(0x00FF00);
          const double r = c.repeat, z = c.drawZ, x2 = x + c.width, y2 = y + c.height;
          const Corner want[4] = {{x, y, z, 0, 0}, {x, y2, z, 0, r}, {x2, y2, z, r, r}, {x2, y, z, r, 0}};
          ExpectQuad(rec.Draw(c.draw, piece), TexOf(piece), want, what.c_str());
          EXPECT_EQ(DrawColour(), 16777215) << what;
          EXPECT_TRUE(WorldIsIdentity()) << what;
          x += 300;
          ++checked;
        }
      },
      3);
  ExpectNoErrors();
  EXPECT_EQ(checked, 37);
}

// Grass draws its own texture from the eight, each piece on its own.
TEST_F(LevelPieces, GrassPicksEachOfItsEightTextures) {
  std::vector<int> counts(8);
  Run(
      Idle(4),
      [&](const Frame& f) {
        if (f.step != 2) return;
        for (int i = 0; i < 400; ++i) {
          CInstance* piece = Make(5000 + i, 5000, obj::Gloamwood_Grass_Object);
          const int g = static_cast<int>(SlotOf(piece, islot::g));
          ASSERT_TRUE(g >= 0 && g < 8);
          ++counts[g];
          ASSERT_EQ(TexOf(piece), TextureOf(bg::Gloamwood_Grass_1 + g));
        }
      },
      3);
  ExpectNoErrors();
  for (int k = 0; k < 8; ++k) EXPECT_GT(counts[k], 20) << k;  // 50 expected; 20 is far in the tail
}

TEST_F(LevelPieces, WallsBlockThroughTheirParentsWhateverTheHeight) {
  const int32_t side = obj::Castrel_House_Wall_Side_Object, updown = obj::Castrel_House_Wall_UpDown_Object;
  const std::vector<MoveCase> cases = {
      {"into an along-y wall: x back", {{side, 0, 0}}, -6, 16, 8, 0, -6, 16},
      {"diagonally into it: slides along y", {{side, 0, 0}}, -6, 10, 8, 3, -6, 13},
      {"into an along-x wall: y back", {{updown, 0, 0}}, 16, -6, 0, 8, 16, -6},
      {"diagonally into it: slides along x", {{updown, 0, 0}}, 10, -6, 3, 8, 13, -6},
      // Against both walls of a corner and still on both after either restore.
      {"into a corner: both back", {{side, 0, 0}, {updown, 0, 0}}, -3, -3, 2, 2, -3, -3},
      {"invisible along-y", {{obj::Wall_Invisible_Vertical_Object, 0, 0}}, -6, 16, 8, 0, -6, 16},
      {"invisible along-x", {{obj::Wall_Invisible_Horizontal_Object, 0, 0}}, 16, -6, 0, 8, 16, -6},
      {"the inside door passes", {{obj::Castrel_House_Door_Inside_Object, 0, 0}}, 16, -6, 0, 8, 16, 2},
      {"the town door passes", {{obj::House_Door_Outside_Brightmere_Object, 0, 0}}, 16, -6, 0, 8, 16, 2},
      {"the light panel passes", {{obj::Light_Wall_Object, 0, 0}}, 16, -6, 0, 8, 16, 2},
      {"a fence blocks", {{obj::Fence_Vertical_Object, 0, 0}}, -6, 16, 8, 0, -6, 16},
  };
  const auto ends = Moves(cases);
  ExpectNoErrors();
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(ends[i], std::make_pair(cases[i].ex, cases[i].ey)) << cases[i].name;
  }
}

struct SpriteDraw {
  std::vector<double> args;
  Matrix world;
};
std::vector<SpriteDraw>& SpriteDraws() {
  static std::vector<SpriteDraw> draws;
  return draws;
}
void RecordSpriteExt(SValue*, CInstance*, CInstance*, int32_t argc, SValue* args) {
  SpriteDraw d;
  for (int i = 0; i < argc; ++i) d.args.push_back(game::Real(args[i]));
  GR_D3D_GetMatrix(MATRIX_WORLD, &d.world);
  SpriteDraws().push_back(d);
}

// Billboards stand up, turn by the camera's heading (all by the same angle) and sit on their
// position; the world transform is the identity again after each, and the colour white.
TEST_F(LevelPieces, BillboardsStandUpTurnedByTheCameraHeading) {
  struct Case {
    int32_t object;
    EventFn draw;
    int32_t sprite;
    double ztop;
  };
  const Case cases[] = {
      {obj::obj_deco1, cvl_Object_obj_deco1_Draw_0, game::spr::spr_stalagmite1, 16},
      {obj::Fire_Fireplace_Object, cvl_Object_Fire_Fireplace_Object_Draw_0, game::spr::Fire_Fireplace, 16},
      {obj::Non_Gloamwood_Tree_Object, cvl_Object_Non_Gloamwood_Tree_Object_Draw_0, game::spr::Tree_Non_Gloamwood, 64},
      {obj::Tree_Gloamwood_Object, cvl_Object_Tree_Gloamwood_Object_Draw_0, game::spr::Tree_Gloamwood, 64}};
  bool checked = false;
  Run(
      Idle(4),
      [&](const Frame& f) {
        if (f.step != 2) return;
        checked = true;
        ScopedRecorder rec;  // the transforms are kept only while a device is there
        RecordBuiltin(fnref::draw_sprite_ext, "draw_sprite_ext", RecordSpriteExt);
        for (double heading : {0.0, 90.0, 30.0}) {
          CodeValue_SetReal(&Code_GameGlobals()[gslot::cameradirection], heading);
          double x = 700;
          for (const Case& c : cases) {
            CInstance* b = Make(x, 900, c.object);
            EXPECT_EQ(SlotOf(b, islot::my_sprite), c.sprite);
            EXPECT_EQ(SlotOf(b, islot::zbottom), 0);
            EXPECT_EQ(SlotOf(b, islot::ztop), c.ztop) << c.object;
            b->image_index = 3;
            SpriteDraws().clear();
            GameLink_DrawColour(0x123456);
            c.draw(b, b);
            ASSERT_EQ(SpriteDraws().size(), 1u);
            const SpriteDraw& d = SpriteDraws()[0];
            EXPECT_EQ(d.args, (std::vector<double>{double(c.sprite), 3, 0, 0, 0.5, 0.5, 0, 16777215, 1}));
            // The picture's origin sits on the piece; its right edge runs along the heading's
            // right (x at heading 0), its downward direction goes down in z.
            const double t = heading * M_PI / 180;
            const auto origin = Apply(d.world, 0, 0, 0);
            const auto right = Apply(d.world, 1, 0, 0);
            const auto down = Apply(d.world, 0, 1, 0);
            EXPECT_NEAR(origin[0], x, 1e-3);
            EXPECT_NEAR(origin[1], 900, 1e-3);
            EXPECT_NEAR(origin[2], 0, 1e-3);
            EXPECT_NEAR(std::fabs(right[0] - x), std::fabs(std::cos(t)), 1e-5);
            EXPECT_NEAR(std::fabs(right[1] - 900), std::fabs(std::sin(t)), 1e-5);
            EXPECT_NEAR(right[2], 0, 1e-5);
            EXPECT_NEAR(down[0] - x, 0, 1e-5);
            EXPECT_NEAR(down[1] - 900, 0, 1e-5);
            EXPECT_NEAR(down[2], -1, 1e-5);
            EXPECT_TRUE(WorldIsIdentity());
            EXPECT_EQ(DrawColour(), 16777215);
            x += 100;
          }
        }
      },
      3);
  ExpectNoErrors();
  EXPECT_TRUE(checked);
}

}  // namespace
