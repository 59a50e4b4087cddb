// The second half of four Draw events, each on its own object's profile and model, on a recording
// host: the shape a row's kind draws and with which arguments, the reset that ends each row, the
// rows the pass visits and the colour and alpha it puts back. Nightmare_Fernwick, Nightmare_Grimwarden,
// Wrenna_1_Object and Ombrisa_1 each have a test of their own; the checks they share are helpers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "game/BoxModel/BoxModel.h"
#include "game/Characters/Characters.h"
#include "game/Enemies/Enemies.h"
#include "game/GameIndex.h"
#include "runner/Code/Code_Value.h"
#include "runner/Code/Code_ValueArray.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/Graphics/Graphics_3D.h"
#include "runner/Graphics/Graphics_Device.h"
#include "runner/Graphics/Graphics_Draw.h"
#include "runner/Graphics/Graphics_Matrix.h"
#include "tests/game/BoxModelRecording.h"
#include "tests/game/BoxModelRegistryHost.h"
#include "tests/support/D3DTestSupport.h"

namespace {

using boxtest::RecordingHost;
using boxtest::Trace;
namespace S = game::islot;
namespace V = game::varref;
namespace F = game::fnref;

struct Drawn {
  const boxmodel::ModelSpec& model;
  const boxmodel::Profile& draw;
  // What the first half makes of a part at (1, 2, 3), 8 high and tilted 45 about x, in an instance at
  // (10, 20, 5) with `direction` 120 and `moddir` 7.
  std::string place;
};

// Made on first use: the kits are built from tables that other files set up.
const Drawn& Fernwick() {
  static const Drawn d{enemies::Kit(enemies::Enemy::Fernwick).model, enemies::Kit(enemies::Enemy::Fernwick).draw,
                       "I T(1,2,3) Rz(270) T(10,20,5)"};
  return d;
}
const Drawn& Grimwarden() {
  static const Drawn d{enemies::Kit(enemies::Enemy::Grimwarden).model, enemies::Kit(enemies::Enemy::Grimwarden).draw,
                       "I T(1,2,3) Rz(30) T(10,20,5)"};
  return d;
}
const Drawn& Wrenna() {
  static const Drawn d{characters::Characters(characters::Character::Wrenna).model,
                       characters::Characters(characters::Character::Wrenna).draw,
                       "I T(0,0,-4) Rx(45) T(0,0,4) T(1,2,3) Rz(120) T(10,20,5)"};
  return d;
}
const Drawn& Ombrisa() {
  static const Drawn d{characters::Characters(characters::Character::Ombrisa).model,
                       characters::Characters(characters::Character::Ombrisa).draw, "I T(1,2,3) Rz(7) T(10,20,5)"};
  return d;
}

SValue R(double d) {
  SValue v = CodeValue_Undefined();
  CodeValue_SetReal(&v, d);
  return v;
}
SValue Text(const char* t) {
  SValue v = CodeValue_Undefined();
  CodeValue_SetString(&v, t);
  return v;
}
SValue Int32(int32_t i) {
  SValue v = CodeValue_Undefined();
  v.v32 = i;
  v.kind = VALUE_INT32;
  return v;
}

// A part of kind `kind` with its own background 5: closed 0.5, 24 steps, repeats 2 across and 3 up,
// one key at (1, 2, 3) sized 4 by 6 by 8 and tilted 45 about x. Every value differs, so a swap shows.
boxmodel::Row Part(double kind) {
  return {"part", "part.png", -1, {1, kind,     0, 0, 0, 5, 0.5, 24, 0, 0, 0, 1, 0, 0,  2, 3,
                                   0, 16777215, 1, 1, 2, 3, 4,   6,  8, 0, 0, 0, 0, 45, 0, 0}};
}

// The instance: `rows` parts (each Part(kind)) after the root row, placed as `place` says.
void Build(RecordingHost& host, const std::vector<boxmodel::Row>& rows) {
  std::vector<boxmodel::Row> table = {boxmodel::kRootRow};
  table.insert(table.end(), rows.begin(), rows.end());
  boxmodel::ModelSpec spec;
  spec.rows = table;
  boxmodel::Create(host, nullptr, spec);
  host.builtins[V::x] = 10;
  host.builtins[V::y] = 20;
  host.builtins[V::direction] = 120;
  host.SetReal(S::z, 5);
  host.SetReal(S::moddir, 7);
  host.colour = 255;
  host.alpha = 0.5;
}

void Put(RecordingHost& host, int32_t row, int32_t column, SValue v) {
  Value_Assign(&host.Own(S::shapes), &v, CodeValue_PackIndex(row, column));
  Value_Free(&v);
}

std::string Draw(RecordingHost& host, const Drawn& d) {
  host.calls.clear();
  boxmodel::Draw(host, nullptr, nullptr, d.draw);
  return Trace(host.calls, true);
}

// What one drawn row of Part() makes, from its texture to its reset.
std::string Row(const Drawn& d, const std::string& shape) {
  return "bg(5) colour(16777215) alpha(1) " + d.place + (shape.empty() ? "" : " " + shape) + " I";
}
const char* const kEnd = "colour(255) alpha(0.5)";

// Each kind cell, truncated toward zero, picks its shape; anything else draws nothing, yet the row is
// coloured, placed and reset like a drawn one. The pass then puts back the caller's colour and alpha.
void ExpectKinds(const Drawn& d) {
  const std::string block = "block(-2,-3,8,2,3,0,505,2,3)", cylinder = "cylinder(-2,-3,8,2,3,0,505,2,3,0.5,24)",
                    ellipsoid = "ellipsoid(-2,-3,8,2,3,0,505,2,3,24)", cone = "cone(-2,-3,8,2,3,0,505,2,3,0.5,24)";
  const struct {
    double kind;
    std::string shape;
  } cases[] = {
      {1, "wall(-2,0,8,2,0,0,505,2,3)"},
      {2, "begin(4,505) v(0,0,8,0,1,0,1,0) v(-2,0,0,0,1,0,0,3) v(2,0,0,0,1,0,2,3) end"},
      {3, block},
      {3.7, block},
      {3.9, block},
      {4, cylinder},
      {4.5, cylinder},
      {5, ellipsoid},
      {5.99, ellipsoid},
      {6, cone},
      {6.2, cone},
      {6.999, cone},
      {0, ""},
      {0.99, ""},
      {-0.5, ""},
      {-1, ""},
      {7, ""},
      {9, ""},
      {255, ""},
      {NAN, ""},
      {3e9, ""},
  };
  for (const auto& c : cases) {
    RecordingHost host;
    Build(host, {Part(c.kind)});
    EXPECT_EQ(Draw(host, d), Row(d, c.shape) + " " + kEnd) << "kind " << c.kind;
    EXPECT_EQ(host.colour, 255) << "kind " << c.kind;
    EXPECT_EQ(host.alpha, 0.5f) << "kind " << c.kind;
  }
}

// The rows the pass visits for `maxshape`, read afresh as a real and compared within the tolerance;
// a hidden row makes no call at all, so the world transform stays what the last drawn row left.
void ExpectPasses(const Drawn& d) {
  const std::string drawn = Row(d, "block(-2,-3,8,2,3,0,505,2,3)") + " ";
  const struct {
    const char* name;
    SValue maxshape;
    double hidden[3];
    std::string trace;
  } cases[] = {
      {"3.5", R(3.5), {0, 0, 0}, drawn + drawn + drawn},
      {"3 - 1e-11", R(3 - 1e-11), {0, 0, 0}, drawn + drawn + drawn},
      {"3 - 1e-9", R(3 - 1e-9), {0, 0, 0}, drawn + drawn},
      {"2.5", R(2.5), {0, 0, 0}, drawn + drawn},
      {"0", R(0), {0, 0, 0}, ""},
      {"0.9", R(0.9), {0, 0, 0}, ""},
      {"a text", Text("3"), {0, 0, 0}, ""},
      {"a 32-bit integer", Int32(3), {0, 0, 0}, ""},
      {"undefined", CodeValue_Undefined(), {0, 0, 0}, ""},
      {"the middle hidden", R(3), {0, 0.51, 0}, drawn + drawn},
      {"the last hidden", R(3), {0, 0, 1}, drawn + drawn},
      {"hidden at 0.5 is drawn", R(3), {0.5, 0.5, 0.5}, drawn + drawn + drawn},
      {"all hidden", R(3), {1, 1, 1}, ""},
  };
  for (const auto& c : cases) {
    RecordingHost host;
    Build(host, {Part(3), Part(3), Part(3), Part(3)});
    for (int32_t r = 1; r <= 3; ++r) Put(host, r, boxmodel::kColHidden, R(c.hidden[r - 1]));
    Value_Free(&host.Own(S::maxshape));
    host.Own(S::maxshape) = c.maxshape;
    EXPECT_EQ(Draw(host, d), c.trace + kEnd) << c.name;
  }
}

// The object's own table, at rest and at frames along and past its timeline: every part row is one
// block of its single key, in white at alpha 1, with its own texture and repeats 1 by 1; row 0 never.
void ExpectOwnModel(const Drawn& d, int32_t parts) {
  ASSERT_EQ(d.model.rows.size(), static_cast<size_t>(parts) + 1);
  for (double frame : {0.0, 1.0, 30.5, 59.0, 1000.0}) {
    RecordingHost host;
    boxmodel::Create(host, nullptr, d.model);
    host.SetReal(S::frame, frame);
    host.colour = 255;
    host.alpha = 0.5;
    Draw(host, d);
    std::vector<std::string> shapes, textures;
    int32_t whites = 0, opaque = 0;
    for (const boxtest::Call& c : host.calls) {
      if (c.fn == F::draw_set_colour && c.args[0].val == 16777215) ++whites;
      if (c.fn == F::draw_set_alpha && c.args[0].val == 1) ++opaque;
      if (c.fn == F::background_get_texture) textures.push_back(Trace({c}, true));
      if (c.fn == F::d3d_draw_wall || c.fn == F::d3d_draw_block || c.fn == F::d3d_draw_cylinder ||
          c.fn == F::d3d_draw_ellipsoid || c.fn == F::d3d_draw_cone || c.fn == F::d3d_primitive_begin_texture) {
        shapes.push_back(Trace({c}));
      }
    }
    std::vector<std::string> want, wantTextures;
    for (int32_t r = 1; r <= parts; ++r) {
      const double* k = d.model.rows[r].cells + boxmodel::kBlockCells;
      const double tex = host.Own(d.model.rows[r].textureSlot).val;
      std::ostringstream o;
      o.precision(15);
      o << "block(" << -k[6] / 2 << ',' << -k[7] / 2 << ',' << k[8] << ',' << k[6] / 2 << ',' << k[7] / 2 << ",0,"
        << 500 + tex << ",1,1)";
      want.push_back(o.str());
      std::ostringstream t;
      t << "bg(" << tex << ')';
      wantTextures.push_back(t.str());
    }
    EXPECT_EQ(shapes, want) << "frame " << frame;
    EXPECT_EQ(textures, wantTextures) << "frame " << frame;
    EXPECT_EQ(whites, parts) << "frame " << frame;
    EXPECT_EQ(opaque, parts) << "frame " << frame;
    EXPECT_EQ(host.colour, 255) << "frame " << frame;
    EXPECT_EQ(host.alpha, 0.5f) << "frame " << frame;
  }
}

// The values reach the built-ins as they stand: no corner is reordered, no size made positive, no
// kind checked; texts are passed as texts.
void ExpectValuesAsTheyStand(const Drawn& d) {
  const struct {
    const char* name;
    double kind;
    int32_t column;
    SValue value;
    std::string shape;
  } cases[] = {
      {"size x -4", 4, boxmodel::kBlockCells + boxmodel::kKeyXSize, R(-4), "cylinder(2,-3,8,-2,3,0,505,2,3,0.5,24)"},
      {"size y -6", 5, boxmodel::kBlockCells + boxmodel::kKeyYSize, R(-6), "ellipsoid(-2,3,8,2,-3,0,505,2,3,24)"},
      {"size z 0", 6, boxmodel::kBlockCells + boxmodel::kKeyZSize, R(0), "cone(-2,-3,0,2,3,0,505,2,3,0.5,24)"},
      {"size x 0", 1, boxmodel::kBlockCells + boxmodel::kKeyXSize, R(0), "wall(-0,0,8,0,0,0,505,2,3)"},
      {"repeat across a text", 4, boxmodel::kColHRepeat, Text("2"), "cylinder(-2,-3,8,2,3,0,505,?,3,0.5,24)"},
      {"repeat up a text", 6, boxmodel::kColVRepeat, Text("3"), "cone(-2,-3,8,2,3,0,505,2,?,0.5,24)"},
      {"closed a text", 4, boxmodel::kColClosed, Text("1"), "cylinder(-2,-3,8,2,3,0,505,2,3,?,24)"},
      {"steps a text", 5, boxmodel::kColSteps, Text("24"), "ellipsoid(-2,-3,8,2,3,0,505,2,3,?)"},
      // The ellipsoid has no closed argument: its column 6 goes nowhere.
      {"ellipsoid closed a text", 5, boxmodel::kColClosed, Text("1"), "ellipsoid(-2,-3,8,2,3,0,505,2,3,24)"},
      {"steps 200", 4, boxmodel::kColSteps, R(200), "cylinder(-2,-3,8,2,3,0,505,2,3,0.5,200)"},
      {"steps 2.5", 6, boxmodel::kColSteps, R(2.5), "cone(-2,-3,8,2,3,0,505,2,3,0.5,2.5)"},
      {"no texture", 3, boxmodel::kColTexture, R(-1), "block(-2,-3,8,2,3,0,-1,2,3)"},
  };
  for (const auto& c : cases) {
    RecordingHost host;
    Build(host, {Part(c.kind)});
    Put(host, 1, c.column, c.value);
    const std::string trace = Draw(host, d);
    // The placement is the first half's (a tilt moves with the height); the shape and what follows it
    // are this half's.
    const std::string head =
        (c.column == boxmodel::kColTexture ? "" : "bg(5) ") + std::string("colour(16777215) alpha(1) I ");
    const std::string tail = " " + c.shape + " I " + kEnd;
    EXPECT_EQ(trace.substr(0, head.size()), head) << c.name;
    ASSERT_GE(trace.size(), tail.size()) << c.name;
    EXPECT_EQ(trace.substr(trace.size() - tail.size()), tail) << c.name;
  }
}

std::vector<boxmodel::Row> Parts(std::initializer_list<double> kinds) {
  std::vector<boxmodel::Row> rows;
  for (double k : kinds) rows.push_back(Part(k));
  return rows;
}

// ---- Nightmare_Fernwick: the round kinds, the row's end, the loop and the end of the pass ------

TEST(ModelKinds, FernwickDrawsTheRoundKindsEndsEachRowAndPutsTheColourBack) {
  ExpectKinds(Fernwick());
  ExpectPasses(Fernwick());
  ExpectValuesAsTheyStand(Fernwick());
  ExpectOwnModel(Fernwick(), 8);
  // Three round parts in a row, each reset after its shape; the colour comes back once, at the end.
  RecordingHost host;
  Build(host, Parts({4, 5, 6}));
  EXPECT_EQ(Draw(host, Fernwick()), Row(Fernwick(), "cylinder(-2,-3,8,2,3,0,505,2,3,0.5,24)") + " " +
                                        Row(Fernwick(), "ellipsoid(-2,-3,8,2,3,0,505,2,3,24)") + " " +
                                        Row(Fernwick(), "cone(-2,-3,8,2,3,0,505,2,3,0.5,24)") + " " + kEnd);
}

// The same round parts through the runner's own built-ins onto the recording device: each one's
// vertices (in the part's frame, before the world transform) fill the part's box and no more, closed
// ends and all; after the pass the world transform is the identity and the colour and alpha byte are
// the caller's.
class RoundKindsOnTheDevice : public test::D3DRecording {
 protected:
  void SetUp() override {
    InitCVLFunctions();
    D3DRecording::SetUp();
    D3D_SetMode3D(true);
  }
  void TearDown() override {
    D3DRecording::TearDown();
    Function_Finalize();
  }
};

// The registry's built-ins, noting the device draws each shape call made.
class ShapeHost final : public boxmodel::Host {
 public:
  explicit ShapeHost(platform::gfx::RecordingDevice& device) : m_device(device) {}
  void Call(int32_t fn, CInstance* self, CInstance* other, SValue* result, int32_t argc, SValue* args) override {
    const size_t before = m_device.draws.size();
    inner.Call(fn, self, other, result, argc, args);
    if (fn != F::d3d_draw_cylinder && fn != F::d3d_draw_ellipsoid && fn != F::d3d_draw_cone) return;
    shapes.emplace_back();
    for (size_t d = before; d < m_device.draws.size(); ++d) shapes.back().push_back(m_device.draws[d]);
  }
  SValue* Slot(CInstance* self, int32_t slot) override { return inner.Slot(self, slot); }
  bool GetBuiltin(CInstance* self, int32_t var, SValue* result) override { return inner.GetBuiltin(self, var, result); }
  bool SetBuiltin(CInstance* self, int32_t var, SValue* value) override { return inner.SetBuiltin(self, var, value); }

  test::RegistryHost inner;
  std::vector<std::vector<platform::gfx::RecDraw>> shapes;

 private:
  platform::gfx::RecordingDevice& m_device;
};

TEST_F(RoundKindsOnTheDevice, FernwicksRoundPartsFillTheirBoxesAndThePassPutsTheStateBack) {
  ShapeHost host(device);
  std::vector<boxmodel::Row> rows = {boxmodel::kRootRow, Part(4), Part(5), Part(6)};
  for (boxmodel::Row& r : rows) {
    r.cells[boxmodel::kColTexture] = -1;
    r.cells[boxmodel::kColClosed] = 1;
  }
  boxmodel::ModelSpec spec;
  spec.rows = rows;
  boxmodel::Create(host, nullptr, spec);
  host.inner.builtins[V::x] = 10;
  host.inner.builtins[V::y] = 20;
  Draw_SetColour(255);
  Draw_SetAlpha(0.5f);
  const uint32_t colour = Draw_GetColour();
  const float alpha = Draw_GetAlpha();
  boxmodel::Draw(host, nullptr, nullptr, Fernwick().draw);

  // 24 steps, in triangles: the cylinder's two discs 24 each and its side 48; the ellipsoid 12 bands
  // of 48; the cone's side 48 and its cap 24.
  const size_t triangles[] = {96, 576, 72};
  ASSERT_EQ(host.shapes.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    size_t drawn = 0;
    float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
    for (const platform::gfx::RecDraw& d : host.shapes[i]) {
      const auto vertices = Vertices(d);
      drawn += d.primitiveCount;
      for (const auto& v : vertices) {
        const float p[3] = {v.x, v.y, v.z};
        for (int a = 0; a < 3; ++a) lo[a] = std::min(lo[a], p[a]), hi[a] = std::max(hi[a], p[a]);
      }
    }
    EXPECT_EQ(drawn, triangles[i]);
    const float wantLo[3] = {-2, -3, 0}, wantHi[3] = {2, 3, 8};
    for (int a = 0; a < 3; ++a) {
      EXPECT_NEAR(lo[a], wantLo[a], 1e-4) << a;
      EXPECT_NEAR(hi[a], wantHi[a], 1e-4) << a;
    }
  }
  Matrix world, identity;
  GR_D3D_GetMatrix(MATRIX_WORLD, &world);
  GraphicsMatrix_Identity(&identity);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(world.m[i], identity.m[i]) << i;
  EXPECT_EQ(Draw_GetColour(), colour);
  EXPECT_EQ(Draw_GetAlpha(), alpha);
}

// ---- Nightmare_Grimwarden: the six primitives and the frame end -------------------------------

TEST(ModelKinds, GrimwardenDrawsEachPrimitiveAndEndsTheFrame) {
  ExpectKinds(Grimwarden());
  ExpectPasses(Grimwarden());
  ExpectValuesAsTheyStand(Grimwarden());
  ExpectOwnModel(Grimwarden(), 8);
  // A triangle of half width 2 and height 4 with repeats 1: apex (0.5, 0), base (0, 1) and (1, 1).
  RecordingHost triangle;
  Build(triangle, {Part(2)});
  Put(triangle, 1, boxmodel::kColHRepeat, R(1));
  Put(triangle, 1, boxmodel::kColVRepeat, R(1));
  Put(triangle, 1, boxmodel::kBlockCells + boxmodel::kKeyZSize, R(4));
  EXPECT_EQ(Draw(triangle, Grimwarden()),
            "bg(5) colour(16777215) alpha(1) I T(1,2,3) Rz(30) T(10,20,5) begin(4,505) v(0,0,4,0,1,0,0.5,0) "
            "v(-2,0,0,0,1,0,0,1) v(2,0,0,0,1,0,1,1) end I " +
                std::string(kEnd));
  // Its own body row (size 4, 6, 3) in its own skin, background 84.
  RecordingHost own;
  boxmodel::Create(own, nullptr, Grimwarden().model);
  const std::string trace = Draw(own, Grimwarden());
  EXPECT_NE(trace.find("block(-2,-3,3,2,3,0,584,1,1)"), std::string::npos) << trace;
}

// ---- Wrenna_1_Object: the part drawn by its kind, the row's end and the pass's end ------------

TEST(ModelKinds, WrennaDrawsEachPartByItsKindAndEndsThePass) {
  ExpectKinds(Wrenna());
  ExpectPasses(Wrenna());
  ExpectValuesAsTheyStand(Wrenna());
  ExpectOwnModel(Wrenna(), 13);
  // Her 13 rows: `maxshape` 13 visits all, 2.5 the first two.
  for (const auto& [maxshape, blocks] : {std::pair{13.0, 13}, std::pair{2.5, 2}, std::pair{0.0, 0}}) {
    RecordingHost host;
    boxmodel::Create(host, nullptr, Wrenna().model);
    host.SetReal(S::maxshape, maxshape);
    Draw(host, Wrenna());
    int32_t n = 0;
    for (const boxtest::Call& c : host.calls) n += c.fn == F::d3d_draw_block;
    EXPECT_EQ(n, blocks) << maxshape;
  }
}

// ---- Ombrisa_1: the part drawn by its shape kind ----------------------------------------------

TEST(ModelKinds, OmbrisaDrawsEachPartByItsShapeKind) {
  ExpectKinds(Ombrisa());
  ExpectPasses(Ombrisa());
  ExpectValuesAsTheyStand(Ombrisa());
  ExpectOwnModel(Ombrisa(), 28);
  // A kind that is not a number (a text) draws nothing; the row is still placed and reset.
  RecordingHost host;
  Build(host, {Part(3)});
  Put(host, 1, boxmodel::kColKind, Text("3"));
  EXPECT_EQ(Draw(host, Ombrisa()), Row(Ombrisa(), "") + " " + kEnd);
}

}  // namespace
