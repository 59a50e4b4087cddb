// The characters drawn for real on the GL device offscreen, seen from above (4 pixels a model unit,
// the figure at the centre): the head lies on the side the heading turns it to, the caller's colour
// and alpha neither tint the parts nor get lost, and Umberlee's two cones show.
#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <set>

#include "game/Characters/Characters.h"
#include "game/GameIndex.h"
#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_Value.h"
#include "runner/Code/Code_ValueArray.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/Graphics/Graphics_3D.h"
#include "runner/Graphics/Graphics_Batch.h"
#include "runner/Graphics/Graphics_Draw.h"
#include "runner/Graphics/Graphics_Matrix.h"
#include "runner/Graphics/Graphics_Testing.h"
#include "tests/game/BoxModelRegistryHost.h"
#include "tests/support/GlTestContext.h"
#include "tests/support/GraphicsFixture.h"

namespace {

using characters::Character;
using characters::Characters;
namespace S = game::islot;

constexpr int kW = static_cast<int>(test::kGlTestWidth), kH = static_cast<int>(test::kGlTestHeight);
constexpr float kScale = 4;  // pixels a model unit
constexpr int kCx = kW / 2, kCy = kH / 2;

class CharactersGl : public ::testing::Test {
 protected:
  void SetUp() override {
    device = test::GlTest_Device();
    ASSERT_NE(device, nullptr) << "no OpenGL 3.3 core context: " << test::GlTest_Context().error;
    InitCVLFunctions();
    test::Graphics_Begin(device, kW, kH);
    GraphicsDraw_ResetState();
    D3D_SetMode3D(true);
    // The figure stands at (100, 100); the view is centred on it.
    D3D_SetProjectionOrtho(100 - kW / (2 * kScale), 100 - kH / (2 * kScale), kW / kScale, kH / kScale, 0);
  }
  void TearDown() override {
    D3D_SetMode3D(false);
    test::Graphics_End();
    Function_Finalize();
  }

  // Draws the character with only the rows `shown` (the rest hidden) after the caller set red at 0.5.
  void DrawOnly(Character c, std::initializer_list<int32_t> shown, double moddir = -1) {
    const characters::CharacterKit& kit = Characters(c);
    test::RegistryHost host;
    boxmodel::Create(host, nullptr, kit.model);
    // No backgrounds are loaded here: every part goes untextured (white).
    SValue none = CodeValue_Undefined(), hidden = CodeValue_Undefined();
    CodeValue_SetReal(&none, -1);
    CodeValue_SetReal(&hidden, 1);
    for (int32_t r = 0; r < static_cast<int32_t>(kit.model.rows.size()); ++r) {
      Value_Assign(&host.slots[S::shapes], &none, CodeValue_PackIndex(r, 5));
      if (r > 0 && !std::set<int32_t>(shown).count(r))
        Value_Assign(&host.slots[S::shapes], &hidden, CodeValue_PackIndex(r, 3));
    }
    if (moddir >= 0) CodeValue_SetReal(&host.slots[S::moddir], moddir);
    host.builtins[game::varref::x] = 100;
    host.builtins[game::varref::y] = 100;
    Draw_Clear(0);
    Draw_SetColour(0x0000FF);
    Draw_SetAlpha(0.5f);
    const float alpha = Draw_GetAlpha();  // as the runner holds it
    boxmodel::Draw(host, nullptr, nullptr, kit.draw);
    GR_Batch_Flush();
    EXPECT_EQ(Draw_GetColour() & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(Draw_GetAlpha(), alpha);
  }
  // White within a step of rounding: untinted, unblended.
  bool White(int x, int y) {
    const uint32_t p = test::GlTest_Pixel(device, x, y);
    return ((p >> 16) & 0xFF) >= 0xF0 && ((p >> 8) & 0xFF) >= 0xF0 && (p & 0xFF) >= 0xF0;
  }
  bool Lit(int x, int y) { return (test::GlTest_Pixel(device, x, y) & 0xFFFFFF) != 0; }

  platform::gfx::IDevice* device = nullptr;
};

// Only the head: it lies 3.5 or 4 units from the figure's centre, on its facing side.
TEST_F(CharactersGl, TheHeadFacesWhereTheHeadingTurnsIt) {
  struct Case {
    const char* name;
    Character character;
    int32_t head;
    double moddir;
    int dx, dy;  // the side the head lies on
  };
  const Case cases[] = {
      {"Wrenna, direction left at 0", Character::Wrenna, 2, -1, 0, -1},
      {"Lissel, direction 90", Character::Lissel, 2, -1, -1, 0},
      {"Tamberlin, a constant 270", Character::Tamberlin, 2, -1, 1, 0},
      {"Umberlee, a constant 180", Character::Umberlee, 3, -1, 0, 1},
      {"Ombrisa, moddir 90", Character::Ombrisa, 2, 90, -1, 0},
      {"Carmody_1, moddir 180", Character::Carmody1, 2, -1, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrawOnly(c.character, {c.head}, c.moddir);
    const int off = static_cast<int>(3.5 * kScale);
    EXPECT_TRUE(White(kCx + c.dx * off, kCy + c.dy * off));
    EXPECT_FALSE(Lit(kCx - c.dx * off, kCy - c.dy * off));
    EXPECT_FALSE(Lit(kCx + c.dy * off, kCy + c.dx * off));
    EXPECT_FALSE(Lit(kCx - c.dy * off, kCy - c.dx * off));
  }
}

TEST_F(CharactersGl, UmberleesConesShow) {
  // The horn, at the front (+y, since the figure is turned 180), and the tail behind.
  struct Case {
    int32_t row;
    int side;
  };
  for (const Case& c : {Case{2, 1}, Case{13, -1}}) {
    SCOPED_TRACE(c.row);
    DrawOnly(Character::Umberlee, {c.row});
    int lit = 0, onSide = 0;
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        if (!Lit(x, y)) continue;
        ++lit;
        if ((y - kCy) * c.side > 0) ++onSide;
      }
    }
    EXPECT_GT(lit, 4);
    EXPECT_EQ(onSide, lit);
  }
}

// Where the runner's matrices put a point of a part, through each character's chain: the worked
// examples of the turns (a heading of 90 sends +x to -y), the tilts about the part's mid-height and
// the figure's own place.
TEST_F(CharactersGl, PointsOfAPartLandWhereTheChainPutsThem) {
  struct Case {
    const char* name;
    Character character;
    double moddir;                  // -1: as the Create left it
    double px, py, pz, sz, rx, ry;  // the part's place, depth and tilts
    double fx, fy;                  // the figure's place
    float x, y, z;                  // a point of the part
    float ex, ey, ez;               // where it lands
  };
  const Case cases[] = {
      {"Lissel faces 90", Character::Lissel, -1, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, 0, 0, -1, 0},
      {"a tilt about x, facing 0", Character::Wrenna, -1, 0, 0, 0, 2, 90, 0, 0, 0, 0, 0, 2, 0, 1, 1},
      {"a tilt about y", Character::Carmody2, -1, 0, 0, 0, 4, 0, 90, 0, 0, 0, 0, 0, 2, 0, 2},
      {"Tamberlin at 270", Character::Tamberlin, -1, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0},
      {"Umberlee at 180", Character::Umberlee, -1, 10, 4, 0, 2, 0, 0, 100, 200, 0, 0, 0, 90, 196, 0},
      {"Ombrisa at moddir 90", Character::Ombrisa, 90, 0, -2.5, 7, 2, 0, 0, 128, 64, 0, 0, 0, 125.5f, 64, 7},
  };
  static std::vector<Matrix> worlds;
  static TRoutine realBlock = nullptr;
  int32_t id = -1;
  ASSERT_TRUE(Function_Find("d3d_draw_block", &id));
  realBlock = CodeFunction_GetEntry(id).function;
  Function_Replace("d3d_draw_block", [](SValue*, CInstance*, CInstance*, int32_t, SValue*) {
    Matrix m;
    GR_D3D_GetMatrix(MATRIX_WORLD, &m);
    worlds.push_back(m);
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const characters::CharacterKit& kit = Characters(c.character);
    const boxmodel::Row rows[] = {
        {"all", "", -1, {0, 0, 0, 0, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 16777215, 1, 0, 0, 0, 1, 1, 1}},
        {"part", "part.png", -1, {1, 3,        0, 0,    0,    -1,   1, 24, 0,    0, 0, 1, 0, 0,    1,    1,
                                  0, 16777215, 1, c.px, c.py, c.pz, 2, 2,  c.sz, 0, 0, 0, 0, c.rx, c.ry, 0}},
    };
    boxmodel::ModelSpec one = kit.model;
    one.rows = rows;
    one.textures = {};
    test::RegistryHost host;
    boxmodel::Create(host, nullptr, one);
    if (c.moddir >= 0) CodeValue_SetReal(&host.slots[S::moddir], c.moddir);
    host.builtins[game::varref::x] = c.fx;
    host.builtins[game::varref::y] = c.fy;
    worlds.clear();
    boxmodel::Draw(host, nullptr, nullptr, kit.draw);
    ASSERT_EQ(worlds.size(), 1u);
    const Matrix& m = worlds[0];
    const std::array<float, 3> p = {c.x * m.m[0] + c.y * m.m[4] + c.z * m.m[8] + m.m[12],
                                    c.x * m.m[1] + c.y * m.m[5] + c.z * m.m[9] + m.m[13],
                                    c.x * m.m[2] + c.y * m.m[6] + c.z * m.m[10] + m.m[14]};
    EXPECT_NEAR(p[0], c.ex, 1e-4);
    EXPECT_NEAR(p[1], c.ey, 1e-4);
    EXPECT_NEAR(p[2], c.ez, 1e-4);
  }
  Function_Replace("d3d_draw_block", realBlock);
}

}  // namespace
