// The walker's figure: its table after the Create, checked cell by cell against the sixteen parts as
// listed by hand below; the draw's calls against the chain worked out here from that list; and each
// part drawn alone on the GL device with the game's own backgrounds, where its projected centre must
// show its picture's colour.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "game/GameIndex.h"
#include "game/GameLink.h"
#include "game/PlayerModel.h"
#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_Value.h"
#include "runner/Code/Code_ValueArray.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/Graphics/Graphics_3D.h"
#include "runner/Graphics/Graphics_Batch.h"
#include "runner/Graphics/Graphics_Draw.h"
#include "runner/Graphics/Graphics_Testing.h"
#include "tests/game/BoxModelRecording.h"
#include "tests/game/BoxModelRegistryHost.h"
#include "tests/game/GameHarness.h"
#include "tests/support/GameFixture.h"

namespace {

using boxtest::RecordingHost;
namespace S = game::islot;

constexpr double kFace = 62, kHair = 63, kSkin = 64, kBow = 65;

// The parts in row order: part number, name, background, column 11, position, size, turn z, tilt x.
struct Part {
  double id;
  const char* name;
  double background, c11;
  double x, y, z, sx, sy, sz, rz, rx;
  int32_t textureSlot;
};
const Part kParts[] = {
    {6, "fawnling neck", kSkin, 1, 0, -2.5, 6, 1, 1, 1.5, 0, 0, S::tex_fawnling_neck},
    {7, "fawnling head", kFace, 1, 0, -3.5, 7.5, 4, 4, 4, 0, 0, S::tex_fawnling_head},
    {8, "fawnling head hide other faces", kSkin, 1, 0, -3.45, 7.45, 4.05, 4, 4.1, 0, 0,
     S::tex_fawnling_head_hide_other_faces},
    {1, "fawnling front right leg", kSkin, 0, -1.25, 2.25, 0, 1.5, 1.5, 3, 0, 0, S::tex_fawnling_front_right_leg},
    {2, "fawnling front left leg", kSkin, 0, 1.25, 2.25, 0, 1.5, 1.5, 3, 0, 0, S::tex_fawnling_front_left_leg},
    {3, "fawnling back left leg", kSkin, 0, 1.25, -2.25, 0, 1.5, 1.5, 3, 0, 0, S::tex_fawnling_back_left_leg},
    {4, "fawnling back right leg", kSkin, 0, -1.25, -2.25, 0, 1.5, 1.5, 3, 0, 0, S::tex_fawnling_back_right_leg},
    {5, "fawnling body", kSkin, 1, 0, 0, 3, 4, 6, 3, 0, 0, S::tex_fawnling_body},
    {12, "fawnling hair 1", kHair, 1, 0, -3.5, 11.5, 2.8, 8.5, 1.5, 135, 0, S::tex_fawnling_hair_1},
    {13, "fawnling hair 2", kHair, 1, 3, -6.5, 6.5, 2, 2, 6.5, 0, 0, S::tex_fawnling_hair_2},
    {14, "fawnling hair 3", kHair, 1, -3, -0.5, 6.5, 2, 2, 6.5, 0, 0, S::tex_fawnling_hair_3},
    {17, "fawnling tail 1", kHair, 1, 0, 3.55, 6.05, 1, 2.5, 1, 0, -45, S::tex_fawnling_tail_1},
    {18, "fawnling tail 2", kHair, 1, 0, 6.1, 5.75, 2, 4, 2, 0, 0, S::tex_fawnling_tail_2},
    {19, "fawnling tail 3", kHair, 1, 0, 7.1, 0.75, 2, 2, 5, 0, 0, S::tex_fawnling_tail_3},
    {20, "fawnling bow 1", kBow, 1, -0.3, 1, 11.05, 4, 2, 3, -35, -22.5, S::tex_fawnling_bow_1},
    {21, "fawnling bow 2", kBow, 1, -1.85, 1, 11.05, 4, 2, 3, 35, -22.5, S::tex_fawnling_bow_2},
};

// Two colours within a step of rounding on every channel.
bool Near(uint32_t a, uint32_t b) {
  for (int shift = 0; shift < 24; shift += 8) {
    const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    if (d < -2 || d > 2) return false;
  }
  return true;
}

const SValue& Cell(RecordingHost& host, int32_t row, int32_t column) {
  return host.Own(S::shapes).arr->rows[row].items[column];
}

TEST(PlayerModel, TheCreateWritesTheSixteenBlocksAndTheAnimationState) {
  RecordingHost host;
  game::PlayerModelCreate(host, nullptr);
  SValue* shapes = &host.Own(S::shapes);
  ASSERT_EQ(CodeValue_ArrayHeight(shapes), 17);

  // Row 0, the root, and rows 1-16 in full: 16 header columns, then one key at frame 0.
  auto expectRow = [&](int32_t r, const std::vector<double>& cells, const char* name) {
    SCOPED_TRACE(name);
    ASSERT_EQ(CodeValue_ArrayRowLength(shapes, r), 32);
    EXPECT_STREQ(Cell(host, r, 2).str, name);
    ASSERT_EQ(CodeValue_Kind(&Cell(host, r, 4)), static_cast<uint32_t>(VALUE_STRING));
    for (int32_t c = 0; c < 32; ++c) {
      if (c == 2 || c == 4) continue;
      ASSERT_EQ(CodeValue_Kind(&Cell(host, r, c)), static_cast<uint32_t>(VALUE_REAL)) << c;
      EXPECT_EQ(Cell(host, r, c).val, cells[c]) << c;
    }
  };
  expectRow(0, {0, 0, 0, 0, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 16777215, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0},
            "all");
  EXPECT_STREQ(Cell(host, 0, 4).str, "");
  for (int32_t r = 1; r <= 16; ++r) {
    const Part& p = kParts[r - 1];
    expectRow(r, {p.id, 3,        0, 0,   0,   p.background, 1,    24,   0,    0, 0, p.c11, 0, 0,    1, 1,
                  0,    16777215, 1, p.x, p.y, p.z,          p.sx, p.sy, p.sz, 0, 0, p.rz,  0, p.rx, 0, 0},
              p.name);
    EXPECT_NE(std::string(Cell(host, r, 4).str), "") << r;
    // Column 5 is the texture variable's value.
    EXPECT_EQ(host.Own(p.textureSlot).val, p.background) << r;
  }

  struct Own {
    int32_t slot;
    double value;
  };
  for (const Own& o :
       {Own{S::version, 1.68}, Own{S::z, 0}, Own{S::playanim, 0}, Own{S::loopanim, 1}, Own{S::playdir, 1},
        Own{S::playbf, 0}, Own{S::animspeed, 1}, Own{S::maxframe, 59}, Own{S::frame, 0}, Own{S::maxshape, 16}}) {
    EXPECT_EQ(host.Own(o.slot).val, o.value) << o.slot;
  }

  // The model's step leaves the player's frame alone: its animation never plays.
  for (int i = 0; i < 3; ++i) game::PlayerModelStep(host, nullptr);
  EXPECT_EQ(host.Own(S::frame).val, 0);
}

// The calls of one part: tilt about x at half height, the part's own turn, its place in the model,
// the player's facing plus 270, the player's feet; then the block on its base.
std::string Chain(const Part& p, double moddir, double x, double y, double z) {
  std::ostringstream o;
  o.precision(15);
  const double h = p.sz;
  o << "I T(0,0," << -h / 2 << ") Rx(" << p.rx << ") T(0,0," << h / 2 << ") Rz(" << p.rz << ") T(" << p.x << ',' << p.y
    << ',' << p.z << ") Rz(" << moddir << ") T(" << x << ',' << y << ',' << z << ") block(" << -p.sx / 2 << ','
    << -p.sy / 2 << ',' << h << ',' << p.sx / 2 << ',' << p.sy / 2 << ",0," << 500 + p.background << ",1,1) I";
  return o.str();
}

TEST(PlayerModel, TheDrawTurnsByTheFacingOfTheSameStepAndKeepsTheTexturesOfTheCreate) {
  RecordingHost host;
  game::PlayerModelCreate(host, nullptr);
  host.builtins[game::varref::x] = 100;
  host.builtins[game::varref::y] = 80;
  host.SetReal(S::z, 5);
  host.colour = 0x123456;
  host.alpha = 0.25;

  for (const double direction : {30.0, 45.0}) {
    SCOPED_TRACE(direction);
    // `moddir` holds last step's value; the draw takes the facing as it is now.
    host.SetReal(S::moddir, 7);
    host.builtins[game::varref::direction] = direction;
    host.calls.clear();
    game::PlayerModelDraw(host, nullptr, nullptr);
    std::string expected;
    for (const Part& p : kParts) expected += (expected.empty() ? "" : " ") + Chain(p, direction + 270, 100, 80, 5);
    EXPECT_EQ(boxtest::Trace(host.calls), expected);
    EXPECT_EQ(host.Own(S::moddir).val, direction + 270);
    EXPECT_EQ(host.colour, 0x123456);
    EXPECT_EQ(host.alpha, 0.25);
    // A texture variable changed after the Create (the death scene does so) changes nothing drawn.
    host.SetReal(S::tex_fawnling_head, 81);
    host.SetReal(S::tex_fawnling_body, 81);
  }
}

// ---- In the running game --------------------------------------------------------------------

std::map<CInstance*, int32_t>& BlocksBy() {
  static std::map<CInstance*, int32_t> counts;
  return counts;
}
void CountBlock(SValue*, CInstance* self, CInstance*, int32_t, SValue*) { ++BlocksBy()[self]; }

class PlayerModelRun : public gametest::GameRun {};

// The bound events: the Create leaves the table and every frame's draw event draws the sixteen
// blocks (the mask sprite never).
TEST_F(PlayerModelRun, ThePlayersDrawEventDrawsItsBlocksEveryFrame) {
  TRoutine realBlock = nullptr;
  std::vector<int32_t> drawn;
  int32_t rows = 0;
  Run(
      gametest::Idle(5),
      [&](const gametest::Frame& f) {
        CInstance* p = gametest::First(game::obj::obj_player);
        if (p == nullptr) return;
        if (f.step == 1) {
          rows = CodeValue_ArrayHeight(&p->slots[S::shapes]);
          int32_t id = -1;
          ASSERT_TRUE(Function_Find("d3d_draw_block", &id));
          realBlock = CodeFunction_GetEntry(id).function;
          Function_Replace("d3d_draw_block", CountBlock);
        }
        if (f.step >= 2 && f.step <= 4) {
          drawn.push_back(BlocksBy()[p]);
        }
        BlocksBy().clear();
        if (f.step == 4) Function_Replace("d3d_draw_block", realBlock);
      },
      5);
  ExpectNoErrors();
  EXPECT_EQ(rows, 17);
  EXPECT_EQ(drawn, (std::vector<int32_t>{16, 16, 16}));
}

// ---- Real pixels ------------------------------------------------------------------------------

class PlayerModelGl : public test::GameDrawing {
 protected:
  void SetUp() override {
    test::GameDrawing::SetUp();
    CompiledGameLink link{};
    CompiledGame_FillLinkRecord(&link);
    ASSERT_NE(link.gameData, nullptr);
    LoadBytes(std::vector<uint8_t>(link.gameData, link.gameData + link.gameDataSize));
    InitCVLFunctions();
    GraphicsDraw_ResetState();
    D3D_SetMode3D(true);
  }
  void TearDown() override {
    D3D_SetMode3D(false);
    Function_Finalize();
    test::GameDrawing::TearDown();
  }
  // The four pixels around the view's centre.
  std::vector<uint32_t> Centre() { return test::GlTest_Read(device, 31, 23, 2, 2); }
  // A view 16 x 12 units around (cx, cy), looking down the z axis: 4 pixels a unit.
  void Look(double cx, double cy) {
    D3D_SetProjectionOrtho(static_cast<float>(cx - 8), static_cast<float>(cy - 6), 16, 12, 0);
  }
};

TEST_F(PlayerModelGl, EachPartsCentreShowsItsPicture) {
  constexpr double kX = 200, kY = 150, kDirection = 30;
  test::RegistryHost host;
  game::PlayerModelCreate(host, nullptr);
  host.builtins[game::varref::x] = kX;
  host.builtins[game::varref::y] = kY;
  host.builtins[game::varref::direction] = kDirection;
  CodeValue_SetReal(&host.slots[S::z], 5);

  // Each picture's colour as the runner draws the background itself, stretched over the view.
  std::map<double, uint32_t> colour;
  for (double bg : {kFace, kHair, kSkin, kBow}) {
    Look(0, 0);
    Draw_Clear(0);
    SValue args[5];
    const double values[5] = {bg, -8, -6, 16, 12};
    for (int i = 0; i < 5; ++i) {
      args[i] = CodeValue_Undefined();
      CodeValue_SetReal(&args[i], values[i]);
    }
    int32_t id = -1;
    ASSERT_TRUE(Function_Find("draw_background_stretched", &id));
    SValue result = CodeValue_Undefined();
    CodeFunction_GetEntry(id).function(&result, nullptr, nullptr, 5, args);
    GR_Batch_Flush();
    colour[bg] = Centre()[0];
    ASSERT_NE(colour[bg], 0xFF000000u) << bg;
  }
  // The pictures differ, so a part showing the wrong one is seen.
  for (double a : {kFace, kHair, kSkin, kBow}) {
    for (double b : {kFace, kHair, kSkin, kBow}) {
      if (a != b) {
        EXPECT_FALSE(Near(colour[a], colour[b])) << a << " " << b;
      }
    }
  }

  // The model turns by the facing plus 270: a model point (a, b) lands at (a cos t + b sin t,
  // b cos t - a sin t) from the feet, t = 300 (the runner's turns run clockwise on the screen).
  const double t = (kDirection + 270) * std::numbers::pi / 180;
  for (int32_t r = 1; r <= 16; ++r) {
    const Part& p = kParts[r - 1];
    SCOPED_TRACE(p.name);
    for (int32_t other = 1; other <= 16; ++other) {
      CodeValue_SetReal(&host.slots[S::shapes].arr->rows[other].items[3], other == r ? 0 : 1);
    }
    const double cx = kX + p.x * std::cos(t) + p.y * std::sin(t);
    const double cy = kY + p.y * std::cos(t) - p.x * std::sin(t);
    Look(cx, cy);
    Draw_Clear(0);
    game::PlayerModelDraw(host, nullptr, nullptr);
    GR_Batch_Flush();
    for (uint32_t pixel : Centre()) EXPECT_TRUE(Near(pixel, colour[p.background])) << std::hex << pixel;
  }
}

}  // namespace
