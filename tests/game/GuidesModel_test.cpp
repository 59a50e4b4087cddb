// The guide's model: her table against the idle figure's, the margins that decide which faces show,
// and the transform chain of her two facings, on a recording host.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/BoxModel/Figures.h"
#include "game/Guides/Guides.h"
#include "tests/game/BoxModelRecording.h"

namespace {

using boxmodel::Row;
namespace S = game::islot;

// Her table is the idle figure's in every cell but the flank sigil's pose, which is 1.5 a side and
// sits on the body's front.
TEST(GuidesModel, HerTableIsTheFiguresButForTheSigil) {
  const auto rows = guides::QuillamineRows();
  const auto figure = boxmodel::Figures(boxmodel::Figure::Quillamine).model.rows;
  ASSERT_EQ(rows.size(), 27u);
  ASSERT_EQ(figure.size(), 27u);
  for (size_t r = 0; r < 26; ++r) {
    SCOPED_TRACE(r);
    EXPECT_STREQ(rows[r].name, figure[r].name);
    EXPECT_STREQ(rows[r].file, figure[r].file);
    EXPECT_EQ(rows[r].textureSlot, figure[r].textureSlot);
    EXPECT_TRUE(std::equal(std::begin(rows[r].cells), std::end(rows[r].cells), std::begin(figure[r].cells)));
  }
  const Row& sigil = rows[26];
  EXPECT_STREQ(sigil.name, "fawnling flank sigil");
  EXPECT_EQ(sigil.textureSlot, S::tex_fawnling_flank_sigil);
  const double pose[] = {0, -2.3, 5.05, 1.5, 1.5, 1.5};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(sigil.cells[19 + i], pose[i]) << i;
  // Only the pose differs from the figure's row.
  for (int c = 0; c < 32; ++c) {
    if (c < 19 || c > 24) {
      EXPECT_EQ(sigil.cells[c], figure[26].cells[c]) << c;
    }
  }
}

// A shape's box without turn or tilt: x and y centred on its position, z upward from it.
struct Box {
  double lo[3], hi[3];
};
Box BoxOf(const Row& row) {
  const double* k = row.cells + 16;
  return {{k[3] - k[6] / 2, k[4] - k[7] / 2, k[5]}, {k[3] + k[6] / 2, k[4] + k[7] / 2, k[5] + k[8]}};
}

// How far `inner` reaches past `outer` on each of the six faces (-x, -y, -z, +x, +y, +z); 0 inside.
std::vector<double> Overhang(const Box& inner, const Box& outer) {
  std::vector<double> out;
  for (int a = 0; a < 3; ++a) out.push_back(std::max(0.0, outer.lo[a] - inner.lo[a]));
  for (int a = 0; a < 3; ++a) out.push_back(std::max(0.0, inner.hi[a] - outer.hi[a]));
  for (double& d : out) d = std::round(d * 1000) / 1000;
  return out;
}

// The face shows only on the head's front and the sigil only on the body's front, each 0.05 proud.
TEST(GuidesModel, OnlyTheFaceAndTheSigilStandProudAtTheFront) {
  const auto rows = guides::QuillamineRows();
  EXPECT_EQ(Overhang(BoxOf(rows[3]), BoxOf(rows[4])), (std::vector<double>{0, 0.05, 0, 0, 0, 0}));
  EXPECT_EQ(Overhang(BoxOf(rows[26]), BoxOf(rows[9])), (std::vector<double>{0, 0.05, 0, 0, 0, 0}));
}

// The road form turns the whole model by `direction`, the others by `moddir`; the horn's chain is
// the tilt at mid-height, its own turn, its place, the facing and the instance's place.
TEST(GuidesModel, TheFormsTurnByTheirOwnFacing) {
  struct Case {
    const boxmodel::Profile& profile;
    const char* horn;
  };
  const Case cases[] = {
      {guides::RoadProfile(),
       "I T(0,0,-1.5) Rx(135) T(0,0,1.5) Rz(0) T(0,-5.5,11.6) Rz(90) T(100,200,0) "
       "cone(-1,-1,3,1,1,0,575,1,1,0,24)"},
      {guides::ModdirProfile(),
       "I T(0,0,-1.5) Rx(135) T(0,0,1.5) Rz(0) T(0,-5.5,11.6) Rz(270) T(100,200,0) "
       "cone(-1,-1,3,1,1,0,575,1,1,0,24)"},
  };
  for (const Case& c : cases) {
    boxtest::RecordingHost host;
    boxmodel::Create(host, nullptr, guides::QuillamineModel({}));
    host.builtins[game::varref::direction] = 90;
    host.builtins[game::varref::x] = 100;
    host.builtins[game::varref::y] = 200;
    host.SetReal(S::moddir, 270);
    boxmodel::Draw(host, nullptr, nullptr, c.profile);
    const std::string trace = boxtest::Trace(host.calls);
    EXPECT_EQ(trace.substr(0, std::string(c.horn).size()), c.horn);
    // One cone and 25 blocks, each followed by the identity.
    size_t cones = 0, blocks = 0;
    for (const auto& call : host.calls) {
      cones += call.fn == game::fnref::d3d_draw_cone;
      blocks += call.fn == game::fnref::d3d_draw_block;
    }
    EXPECT_EQ(cones, 1u);
    EXPECT_EQ(blocks, 25u);
  }
}

}  // namespace
