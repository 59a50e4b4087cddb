// The nightmares' tables and drawing profiles on the runner's real transform built-ins: where each
// profile puts a part in the world and the tables the Creates write.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <vector>

#include "game/BoxModel/BoxModel.h"
#include "game/Enemies/Enemies.h"
#include "game/GameIndex.h"
#include "platform/graphics/recording/RecordingDevice.h"
#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_ValueArray.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/Graphics/Graphics_Device.h"
#include "runner/Graphics/Graphics_Matrix.h"
#include "tests/game/BoxModelRegistryHost.h"
#include "tests/support/GraphicsFixture.h"

namespace {

using enemies::Enemy;
using enemies::Kit;
namespace S = game::islot;
namespace V = game::varref;

// Every block drawn: its corners and the world transform it was drawn with.
struct Block {
  float corners[6];
  Matrix world;
};
std::vector<Block>& Blocks() {
  static std::vector<Block> blocks;
  return blocks;
}
void RecordBlock(SValue*, CInstance*, CInstance*, int32_t, SValue* args) {
  Block b{};
  for (int i = 0; i < 6; ++i) b.corners[i] = static_cast<float>(args[i].val);
  GR_D3D_GetMatrix(MATRIX_WORLD, &b.world);
  Blocks().push_back(b);
}
// Textures by background: 1000 + the index, so a part's texture tells where column 5 came from.
void FakeTexture(SValue* result, CInstance*, CInstance*, int32_t, SValue* args) {
  CodeValue_SetReal(result, 1000 + args[0].val);
}
std::vector<double>& Textures() {
  static std::vector<double> textures;
  return textures;
}
void RecordBlockTexture(SValue* result, CInstance* self, CInstance* other, int32_t argc, SValue* args) {
  Textures().push_back(args[6].val);
  RecordBlock(result, self, other, argc, args);
}

// p x M for a row vector.
std::array<double, 3> Apply(const Matrix& m, double x, double y, double z) {
  return {x * m.m[0] + y * m.m[4] + z * m.m[8] + m.m[12], x * m.m[1] + y * m.m[5] + z * m.m[9] + m.m[13],
          x * m.m[2] + y * m.m[6] + z * m.m[10] + m.m[14]};
}

class EnemyKit : public ::testing::Test {
 protected:
  void SetUp() override {
    InitCVLFunctions();
    Function_Replace("d3d_draw_block", RecordBlock);
    Function_Replace("background_get_texture", FakeTexture);
    Blocks().clear();
    Textures().clear();
  }
  void TearDown() override { Function_Finalize(); }
  // Draws `host`'s model with the enemy's profile and answers the blocks drawn.
  const std::vector<Block>& DrawWith(Enemy enemy, test::RegistryHost& host) {
    Blocks().clear();
    boxmodel::Draw(host, nullptr, nullptr, Kit(enemy).draw);
    return Blocks();
  }
  platform::gfx::RecordingDevice device;
  test::ScopedDevice onRecorder{&device};
};

// One part whose origin sits at (ox, oy, oz) in the model.
void OnePart(test::RegistryHost& host, double ox, double oy, double oz) {
  static boxmodel::Row rows[2] = {
      {"all", "", -1, {0, 0, 0, 0, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 16777215, 1, 0, 0, 0, 1, 1, 1}},
      {"part", "part.png", -1, {1, 3,        0, 0, 0, 81, 1, 24, 0, 0, 0, 1, 0, 0, 1, 1,
                                0, 16777215, 1, 0, 0, 0,  2, 2,  2, 0, 0, 0, 0, 0, 0, 0}},
  };
  rows[1].cells[19] = ox;
  rows[1].cells[20] = oy;
  rows[1].cells[21] = oz;
  boxmodel::ModelSpec spec;
  spec.rows = rows;
  boxmodel::Create(host, nullptr, spec);
}

TEST_F(EnemyKit, EachProfilePlacesAPartWhereItsHeadingSays) {
  struct Case {
    const char* name;
    Enemy enemy;
    double moddir, direction, x, y;
    double ox, oy, oz;
    double ex, ey, ez;  // the part's origin in the world
  };
  const Case cases[] = {
      {"moddir 90", Enemy::Tamberlin, 90, 0, 100, 50, 2, 0, 0, 100, 48, 0},
      {"moddir 90, generic", Enemy::Generic, 90, 0, 100, 50, 2, 0, 0, 100, 48, 0},
      // Grimwardens turn by direction - 90.
      {"direction 0", Enemy::Grimwarden, 45, 0, 100, 200, 1, 2, 3, 98, 201, 3},
      {"direction 90", Enemy::Grimwarden, 45, 90, 100, 200, 1, 2, 3, 101, 202, 3},
      {"direction 180", Enemy::Grimwarden, 45, 180, 100, 200, 1, 2, 3, 102, 199, 3},
      {"direction 270", Enemy::Grimwarden, 45, 270, 100, 200, 1, 2, 3, 99, 198, 3},
      // Fernwick stands at 270 whatever either heading holds.
      {"fernwick", Enemy::Fernwick, 33, 120, 100, 200, 2, 0, 0, 100, 202, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::RegistryHost host;
    OnePart(host, c.ox, c.oy, c.oz);
    CodeValue_SetReal(&host.slots[S::moddir], c.moddir);
    CodeValue_SetReal(&host.slots[S::z], 0);
    host.builtins[V::x] = c.x;
    host.builtins[V::y] = c.y;
    host.builtins[V::direction] = c.direction;
    const auto& blocks = DrawWith(c.enemy, host);
    ASSERT_EQ(blocks.size(), 1u);
    const auto p = Apply(blocks[0].world, 0, 0, 0);
    EXPECT_NEAR(p[0], c.ex, 1e-4);
    EXPECT_NEAR(p[1], c.ey, 1e-4);
    EXPECT_NEAR(p[2], c.ez, 1e-4);
  }
}

TEST_F(EnemyKit, TheHeadSitsAtTheSamePlaceForTamberlinAndForFernwickWhateverItsHeading) {
  // The head (row 2) at (0, -3.5, 8.5): turned by 270 it lands 3.5 along +x.
  for (auto [enemy, moddir] : {std::pair{Enemy::Tamberlin, 270.0}, {Enemy::Fernwick, 0.0}, {Enemy::Fernwick, 123.0}}) {
    SCOPED_TRACE(moddir);
    test::RegistryHost host;
    boxmodel::Create(host, nullptr, Kit(enemy).model);
    CodeValue_SetReal(&host.slots[S::moddir], moddir);
    CodeValue_SetReal(&host.slots[S::z], 2);
    host.builtins[V::x] = 64;
    host.builtins[V::y] = 32;
    host.builtins[V::direction] = 45;
    const auto& blocks = DrawWith(enemy, host);
    ASSERT_EQ(blocks.size(), 8u);
    const auto p = Apply(blocks[1].world, 0, 0, 0);
    EXPECT_NEAR(p[0], 64 + 3.5, 1e-4);
    EXPECT_NEAR(p[1], 32, 1e-4);
    EXPECT_NEAR(p[2], 2 + 8.5, 1e-4);
  }
}

TEST_F(EnemyKit, LisselsFirstTailTiltsAboutItsMidHeight) {
  test::RegistryHost host;
  boxmodel::Create(host, nullptr, Kit(Enemy::Lissel).model);
  CodeValue_SetReal(&host.slots[S::moddir], 0);
  host.builtins[V::x] = 100;
  host.builtins[V::y] = 100;
  const auto& blocks = DrawWith(Enemy::Lissel, host);
  ASSERT_EQ(blocks.size(), 13u);
  // Row 12: at (0, 3.1, 6.4), 1 high, tilted -22.5 about x. Its mid-height point stays put; its top
  // swings off the vertical by 22.5 degrees, half its height away. Every other part stands upright.
  const Block& tail = blocks[11];
  const auto mid = Apply(tail.world, 0, 0, 0.5);
  EXPECT_NEAR(mid[0], 100, 1e-4);
  EXPECT_NEAR(mid[1], 103.1, 1e-4);
  EXPECT_NEAR(mid[2], -15 + 6.4 + 0.5, 1e-4);
  const auto top = Apply(tail.world, 0, 0, 1);
  const double pi = std::acos(-1.0);
  EXPECT_NEAR(top[0] - mid[0], 0, 1e-5);
  EXPECT_NEAR(std::fabs(top[1] - mid[1]), 0.5 * std::sin(22.5 * pi / 180), 1e-5);
  EXPECT_NEAR(top[2] - mid[2], 0.5 * std::cos(22.5 * pi / 180), 1e-5);
  for (size_t i = 0; i < blocks.size(); ++i) {
    if (i == 11) continue;
    const auto a = Apply(blocks[i].world, 0, 0, 0), b = Apply(blocks[i].world, 0, 0, 1);
    EXPECT_NEAR(b[1] - a[1], 0, 1e-5) << "row " << i + 1;
  }
}

TEST_F(EnemyKit, TablesAndTexturesPerEnemy) {
  struct Case {
    Enemy enemy;
    int32_t rows;
    double z;
    double head, skin;  // column 5 of the head (row 2) and of every other body row
  };
  const Case cases[] = {
      {Enemy::Lissel, 14, -15, 83, 78},  {Enemy::Tamberlin, 9, 0, 80, 81}, {Enemy::Wrenna, 9, 0, 80, 81},
      {Enemy::Castrel, 9, 0, 80, 81},    {Enemy::Generic, 9, -14, 80, 81}, {Enemy::Grimwarden, 9, 0, 82, 84},
      {Enemy::Fernwick, 9, -14, 80, 81},
  };
  Function_Replace("d3d_draw_block", RecordBlockTexture);
  for (const Case& c : cases) {
    SCOPED_TRACE(Kit(c.enemy).object);
    test::RegistryHost host;
    boxmodel::Create(host, nullptr, Kit(c.enemy).model);
    ASSERT_EQ(CodeValue_ArrayHeight(&host.slots[S::shapes]), c.rows);
    EXPECT_EQ(host.slots[S::maxshape].val, c.rows - 1);
    EXPECT_EQ(host.slots[S::z].val, c.z);
    EXPECT_EQ(host.slots[S::playanim].val, 0);
    Textures().clear();
    DrawWith(c.enemy, host);
    ASSERT_EQ(Textures().size(), static_cast<size_t>(c.rows - 1));
    for (int32_t r = 1; r <= 8; ++r) EXPECT_EQ(Textures()[r - 1], 1000 + (r == 2 ? c.head : c.skin)) << r;
    // Lissel's hair and tail parts are in the nightmare skin.
    for (int32_t r = 9; r < c.rows; ++r) EXPECT_EQ(Textures()[r - 1], 1081) << r;
  }
  // The closing stores of the chasers, the one rotated part of Lissel's table, the Grimwarden's turn
  // to its point from where it stands.
  test::RegistryHost tamberlin;
  boxmodel::Create(tamberlin, nullptr, Kit(Enemy::Tamberlin).model);
  EXPECT_EQ(tamberlin.builtins[V::direction], 90);
  EXPECT_EQ(tamberlin.slots[S::talk].val, 1);
  test::RegistryHost generic;
  boxmodel::Create(generic, nullptr, Kit(Enemy::Generic).model);
  EXPECT_EQ(generic.builtins[V::direction], 90);
  EXPECT_EQ(CodeValue_Kind(&generic.slots[S::canfollow]), VALUE_REAL);
  test::RegistryHost lissel;
  boxmodel::Create(lissel, nullptr, Kit(Enemy::Lissel).model);
  EXPECT_EQ(lissel.slots[S::rise].val, 1);
  int rotated = 0;
  for (int32_t r = 0; r < 14; ++r) {
    const SValue* c = Value_GetArrayElement(&lissel.slots[S::shapes], CodeValue_PackIndex(r, 29));
    if (c->val != 0) {
      ++rotated;
      EXPECT_EQ(r, 12);
      EXPECT_EQ(c->val, -22.5);
    }
  }
  EXPECT_EQ(rotated, 1);
  test::RegistryHost grim;
  grim.builtins[V::x] = 5216;
  grim.builtins[V::y] = 1568;
  boxmodel::Create(grim, nullptr, Kit(Enemy::Grimwarden).model);
  EXPECT_EQ(grim.builtins[V::direction], 315);
}

// Tamberlin's timeline clamps with min(frame + speed, maxframe), the others with the limit first:
// a speed that is not a number tells the two orders apart.
TEST_F(EnemyKit, OnlyTamberlinClampsWithTheMovedFrameFirst) {
  std::map<Enemy, double> frames;
  for (Enemy e : {Enemy::Lissel, Enemy::Tamberlin, Enemy::Wrenna, Enemy::Castrel, Enemy::Generic, Enemy::Grimwarden,
                  Enemy::Fernwick}) {
    test::RegistryHost host;
    boxmodel::Create(host, nullptr, Kit(e).model);
    CodeValue_SetReal(&host.slots[S::playanim], 1);
    CodeValue_SetReal(&host.slots[S::animspeed], NAN);
    boxmodel::StepProfile timeline = Kit(e).step;
    timeline.postHook = nullptr;  // the behaviour needs the running game
    boxmodel::Step(host, nullptr, timeline);
    frames[e] = host.slots[S::frame].val;
  }
  auto same = [](double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; };
  for (const auto& [e, frame] : frames) {
    SCOPED_TRACE(Kit(e).object);
    EXPECT_EQ(same(frame, frames[Enemy::Lissel]), e != Enemy::Tamberlin) << frame;
  }
}

}  // namespace
