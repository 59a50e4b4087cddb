// The figures in the running game: the four in the title room are built and drawn by their bound
// events, and the kit's calls reach the runner's real built-ins (the world transform each shape is
// drawn with, the heading's single-precision setter).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <vector>

#include "game/BoxModel/Figures.h"
#include "game/Runtime.h"
#include "platform/graphics/recording/RecordingDevice.h"
#include "runner/Code/Code_Function.h"
#include "runner/Graphics/Graphics_Device.h"
#include "runner/Graphics/Graphics_Matrix.h"
#include "tests/game/GameHarness.h"
#include "tests/support/GraphicsFixture.h"

namespace {

using namespace gametest;
namespace obj = game::obj;
namespace S = game::islot;

// Every block drawn: the instance it was drawn for, its two corners and the world transform then.
struct Block {
  CInstance* self;
  float corners[6];
  Matrix world;
};
std::vector<Block>& Blocks() {
  static std::vector<Block> blocks;
  return blocks;
}
void RecordBlock(SValue*, CInstance* self, CInstance*, int32_t, SValue* args) {
  Block b{self, {}, {}};
  for (int i = 0; i < 6; ++i) b.corners[i] = static_cast<float>(args[i].val);
  GR_D3D_GetMatrix(MATRIX_WORLD, &b.world);
  Blocks().push_back(b);
}

// p x M for a row vector.
std::array<float, 3> Apply(const Matrix& m, float x, float y, float z) {
  return {x * m.m[0] + y * m.m[4] + z * m.m[8] + m.m[12], x * m.m[1] + y * m.m[5] + z * m.m[9] + m.m[13],
          x * m.m[2] + y * m.m[6] + z * m.m[10] + m.m[14]};
}

class FiguresRun : public GameRun {};

TEST_F(FiguresRun, TheTitleRoomsFourFiguresAreBuiltAndDrawn) {
  struct Seen {
    int32_t object;
    double direction;
    int32_t blocks;  // drawn in one frame (Quillamine's horn is a cone)
  };
  const Seen seen[] = {{obj::Carmody_NPC, 90, 24},
                       {obj::Quillamine_NPC, 180, 25},
                       {obj::Castrel_NPC, 270, 13},
                       {obj::Fernwick_NPC, 0, 13}};
  TRoutine realBlock = nullptr;
  bool checked = false;
  Run(Idle(4), [&](const Frame& f) {
    if (f.room != game::rm::Test_Level) return;
    if (f.step == 1) {
      int32_t id = -1;
      ASSERT_TRUE(Function_Find("d3d_draw_block", &id));
      realBlock = CodeFunction_GetEntry(id).function;
      Function_Replace("d3d_draw_block", RecordBlock);
      Blocks().clear();
      return;
    }
    if (f.step != 2 || checked) return;
    checked = true;
    std::map<CInstance*, int32_t> counts;
    for (const Block& b : Blocks()) ++counts[b.self];
    for (const Seen& s : seen) {
      CInstance* figure = First(s.object);
      ASSERT_NE(figure, nullptr) << s.object;
      EXPECT_EQ(SlotOf(figure, S::playanim), 0);
      EXPECT_EQ(GameLink_GetReal(figure, game::VarId(game::varref::direction)), s.direction) << s.object;
      EXPECT_EQ(counts[figure], s.blocks) << s.object;
    }

    // One block of height 4 on Carmody's instance, tilted 90 about x and turned with direction 90:
    // its top centre goes to (2, 0, 2) from the instance, and (1, 0, 0) of the plain form to (0, -1, 0).
    CInstance* figure = First(obj::Carmody_NPC);
    const double x = GameLink_GetReal(figure, game::VarId(game::varref::x));
    const double y = GameLink_GetReal(figure, game::VarId(game::varref::y));
    static const boxmodel::Row rows[] = {
        {"all", "", -1, {0, 0, 0, 0, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 16777215, 1, 0, 0, 0, 1, 1, 1}},
        {"part", "part.png", -1, {1, 3,        0, 0, 0, 69, 1, 24, 0, 0, 0, 1, 0, 0,  1, 1,
                                  0, 16777215, 1, 0, 0, 0,  2, 2,  4, 0, 0, 0, 0, 90, 0, 0}},
    };
    boxmodel::ModelSpec spec;
    spec.rows = rows;
    boxmodel::Create(boxmodel::RunnerHost(), figure, spec);
    GameLink_SetReal(figure, game::VarId(game::varref::direction), 90);
    struct Case {
      boxmodel::Tilt tilt;
      float px, py, pz;  // a point of the part
      float ex, ey, ez;  // where it is drawn, from the instance
    };
    const Case cases[] = {{boxmodel::Tilt::X, 0, 0, 4, 2, 0, 2}, {boxmodel::Tilt::None, 1, 0, 0, 0, -1, 0}};
    // The headless run has no device; the transforms are kept only while one is there.
    {
      platform::gfx::RecordingDevice device;
      test::ScopedDevice onRecorder(&device);
      for (const Case& c : cases) {
        Blocks().clear();
        boxmodel::Profile profile;
        profile.tilt = c.tilt;
        boxmodel::Draw(boxmodel::RunnerHost(), figure, figure, profile);
        ASSERT_EQ(Blocks().size(), 1u);
        const Block& b = Blocks()[0];
        EXPECT_EQ(std::vector<float>(b.corners, b.corners + 6), (std::vector<float>{-1, -1, 4, 1, 1, 0}));
        const auto p = Apply(b.world, c.px, c.py, c.pz);
        EXPECT_NEAR(p[0], x + c.ex, 1e-4);
        EXPECT_NEAR(p[1], y + c.ey, 1e-4);
        EXPECT_NEAR(p[2], c.ez, 1e-4);
        // The transform is back at identity after the shape.
        Matrix after;
        GR_D3D_GetMatrix(MATRIX_WORLD, &after);
        EXPECT_EQ(after.m[12], 0);
        EXPECT_EQ(after.m[0], 1);
      }
    }

    // The turning step through the real setter: 359.9 is held in single precision and wraps.
    GameLink_SetReal(figure, game::VarId(game::varref::direction), 359.9);
    boxmodel::Step(boxmodel::RunnerHost(), figure, boxmodel::Figures(boxmodel::Figure::Lissel).step);
    EXPECT_NEAR(GameLink_GetReal(figure, game::VarId(game::varref::direction)), 0.1000061, 1e-7);
    Function_Replace("d3d_draw_block", realBlock);
  });
  EXPECT_TRUE(checked);
  ExpectNoErrors();
}

}  // namespace
