// The props drawn by the runner's own built-ins on the recording device: every shape's vertices taken
// into world space through the world transform in force when it was drawn, against the sizes the
// models are meant to have. The gem's whole call sequence and the tables' writer on a recording host.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "game/BoxModel/BoxModel.h"
#include "game/GameIndex.h"
#include "game/Props/Props.h"
#include "runner/Code/Code_Value.h"
#include "runner/Code/Code_ValueArray.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/Graphics/Graphics_3D.h"
#include "runner/Graphics/Graphics_Batch.h"
#include "runner/Graphics/Graphics_Draw.h"
#include "tests/game/BoxModelRecording.h"
#include "tests/game/BoxModelRegistryHost.h"
#include "tests/support/D3DTestSupport.h"

namespace {

using props::Prop;
using props::Props;
namespace F = game::fnref;
namespace S = game::islot;
namespace V = game::varref;

using Point = std::array<float, 3>;

// One shape as drawn: its kind, the background it asked for, and its vertices in world space.
struct Shape {
  std::string kind;
  double background = -1;
  std::vector<Point> points;
  Point Min() const {
    Point m = points.front();
    for (const Point& p : points) {
      for (int i = 0; i < 3; ++i) m[i] = std::min(m[i], p[i]);
    }
    return m;
  }
  Point Max() const {
    Point m = points.front();
    for (const Point& p : points) {
      for (int i = 0; i < 3; ++i) m[i] = std::max(m[i], p[i]);
    }
    return m;
  }
};

// The runner's built-ins over the registry, on the recording device. Backgrounds are not loaded here:
// their textures answer -1 (untextured) and the index asked for is kept with the shape.
class WorldHost final : public boxmodel::Host {
 public:
  explicit WorldHost(platform::gfx::RecordingDevice& device) : m_device(device) {}

  void Call(int32_t fn, CInstance* self, CInstance* other, SValue* result, int32_t argc, SValue* args) override {
    if (fn == F::background_get_texture) {
      m_background = args[0].val;
      Value_Free(result);
      CodeValue_SetReal(result, -1);
      return;
    }
    const size_t before = m_device.draws.size();
    inner.Call(fn, self, other, result, argc, args);
    static const std::map<int32_t, const char*> kinds = {
        {F::d3d_draw_wall, "wall"},           {F::d3d_draw_block, "block"}, {F::d3d_draw_cylinder, "cylinder"},
        {F::d3d_draw_ellipsoid, "ellipsoid"}, {F::d3d_draw_cone, "cone"},   {F::d3d_primitive_end, "triangle"},
    };
    auto kind = kinds.find(fn);
    if (kind == kinds.end()) return;
    // The shape's draws have reached the device by now: each shape flushes the batch behind it.
    Shape shape{kind->second, m_background, {}};
    const float* w = m_device.State().world;
    for (size_t d = before; d < m_device.draws.size(); ++d) {
      for (size_t o = 0; o + 36 <= m_device.draws[d].vertices.size(); o += 36) {
        float v[3];
        std::memcpy(v, m_device.draws[d].vertices.data() + o, sizeof v);
        shape.points.push_back({v[0] * w[0] + v[1] * w[4] + v[2] * w[8] + w[12],
                                v[0] * w[1] + v[1] * w[5] + v[2] * w[9] + w[13],
                                v[0] * w[2] + v[1] * w[6] + v[2] * w[10] + w[14]});
      }
    }
    shapes.push_back(shape);
  }
  SValue* Slot(CInstance* self, int32_t slot) override { return inner.Slot(self, slot); }
  bool GetBuiltin(CInstance* self, int32_t var, SValue* result) override { return inner.GetBuiltin(self, var, result); }
  bool SetBuiltin(CInstance* self, int32_t var, SValue* value) override { return inner.SetBuiltin(self, var, value); }

  test::RegistryHost inner;
  std::vector<Shape> shapes;

 private:
  platform::gfx::RecordingDevice& m_device;
  double m_background = -1;
};

class PropsWorld : public test::D3DRecording {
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
  // The prop built by its table and drawn once at (x, y), facing 0.
  std::vector<Shape> Drawn(Prop prop, double x, double y) {
    WorldHost host(device);
    boxmodel::Create(host, nullptr, Props(prop).model);
    host.inner.builtins[V::x] = x;
    host.inner.builtins[V::y] = y;
    host.inner.builtins[V::direction] = 0;
    Draw_SetColour(0x123456);
    Draw_SetAlpha(0.25f);
    const uint32_t colour = Draw_GetColour();
    const float alpha = Draw_GetAlpha();
    boxmodel::Draw(host, nullptr, nullptr, Props(prop).draw);
    EXPECT_EQ(Draw_GetColour(), colour);
    EXPECT_EQ(Draw_GetAlpha(), alpha);
    for (const Shape& s : host.shapes) EXPECT_FALSE(s.points.empty()) << s.kind;
    return host.shapes;
  }
};

// A shape's world box, from its instance's position, against the expected one.
struct Box {
  const char* kind;
  double background;
  Point min, max;
};
void ExpectBoxes(const std::vector<Shape>& shapes, double x, double y, const std::vector<Box>& boxes, float tol) {
  ASSERT_EQ(shapes.size(), boxes.size());
  for (size_t i = 0; i < boxes.size(); ++i) {
    const Shape& s = shapes[i];
    const Box& b = boxes[i];
    EXPECT_EQ(s.kind, b.kind) << i;
    EXPECT_EQ(s.background, b.background) << i;
    const Point lo = s.Min(), hi = s.Max();
    const double origin[3] = {x, y, 0};
    for (int a = 0; a < 3; ++a) {
      EXPECT_NEAR(lo[a] - origin[a], b.min[a], tol) << "shape " << i << " axis " << a;
      EXPECT_NEAR(hi[a] - origin[a], b.max[a], tol) << "shape " << i << " axis " << a;
    }
  }
}

TEST_F(PropsWorld, TheWellStandsAtItsSizes) {
  const double x = 2688, y = 64;
  // Rim radius 30 and 8 high; the inner disc a little higher; the small disc turned about y through its
  // half height at (-30.8, 0, 39.6), so it is 2 thick along x and 8 across; posts at +-28.8, 40 high;
  // the beam from 39.2 to 41.2; the rope a thin cylinder 40 high.
  ExpectBoxes(Drawn(Prop::Well, x, y), x, y,
              {{"cylinder", 56, {-30, -30, 0}, {30, 30, 8}},
               {"cylinder", 81, {-28, -28, 0}, {28, 28, 8.2f}},
               {"cylinder", 89, {-31.8f, -4, 36.6f}, {-29.8f, 4, 44.6f}},
               {"block", 89, {27.8f, -1, 0}, {29.8f, 1, 40}},
               {"block", 89, {-29.8f, -1, 0}, {-27.8f, 1, 40}},
               {"block", 89, {-29.8f, -1, 39.2f}, {29.8f, 1, 41.2f}},
               {"cylinder", 91, {-1, -1, 0}, {1, 1, 40}}},
              2e-3f);
}

TEST_F(PropsWorld, TablesWholeAndEaten) {
  const double x = 544, y = 1824;
  // The top 20 x 10 x 2 with its underside at 6, legs 2 x 2 x 6 centred at (+-9, +-4), the cup, the plate
  // and the food on it.
  const std::vector<Box> whole = {
      {"block", 61, {-10, -5, 6}, {10, 5, 8}},
      {"block", 61, {8, 3, 0}, {10, 5, 6}},
      {"block", 61, {-10, 3, 0}, {-8, 5, 6}},
      {"block", 61, {-10, -5, 0}, {-8, -3, 6}},
      {"block", 61, {8, -5, 0}, {10, -3, 6}},
      {"cylinder", 89, {4.7f, -0.5f, 8}, {5.7f, 0.5f, 9.5f}},
      {"cylinder", 98, {-7.3f, -2, 8}, {-3.3f, 2, 8.12f}},
      {"ellipsoid", 87, {-6.3f, -1, 7.1f}, {-4.3f, 1, 9.1f}},
  };
  ExpectBoxes(Drawn(Prop::Table, x, y), x, y, whole, 2e-3f);
  // The eaten table: the same seven shapes, no food.
  ExpectBoxes(Drawn(Prop::TableEaten, x, y), x, y, std::vector<Box>(whole.begin(), whole.end() - 1), 2e-3f);
}

TEST_F(PropsWorld, TheClotheslineIsScaledAlongXOnlyAndItsConesHangPointDown) {
  const double x = 1664, y = 2816;
  const std::vector<Shape> shapes = Drawn(Prop::Clothesline, x, y);
  ExpectBoxes(shapes, x, y,
              {{"cylinder", 69, {19.5f, -0.25f, 0}, {20.5f, 0.25f, 10}},
               {"cylinder", 69, {-20.5f, -0.25f, 0}, {-19.5f, 0.25f, 10}},
               {"block", 68, {-20.35f, -0.25f, 9.65f}, {20.35f, 0.25f, 10.15f}},
               {"cone", 72, {8, -0.3f, 4.85f}, {12, 0.3f, 9.85f}},
               {"cone", 63, {-2, -0.3f, 4.85f}, {2, 0.3f, 9.85f}},
               {"cone", 87, {-12, -0.3f, 4.85f}, {-8, 0.3f, 9.85f}}},
              2e-3f);
  // Each cone's lowest point is its apex, on the cone's axis.
  for (size_t i = 3; i < 6; ++i) {
    const Shape& cone = shapes[i];
    const auto low = *std::min_element(cone.points.begin(), cone.points.end(),
                                       [](const Point& a, const Point& b) { return a[2] < b[2]; });
    const double axis = x + (i == 3 ? 10 : i == 4 ? 0 : -10);
    EXPECT_NEAR(low[0], axis, 1e-3) << i;
    EXPECT_NEAR(low[1], y, 1e-3) << i;
  }
}

TEST_F(PropsWorld, TheGemStandsOnItsBaseWithItsTipUp) {
  const double x = 100, y = 2528;
  const std::vector<Shape> shapes = Drawn(Prop::RedGem, x, y);
  ASSERT_EQ(shapes.size(), 1u);
  EXPECT_EQ(shapes[0].kind, "cone");
  EXPECT_EQ(shapes[0].background, 97);
  int ring = 0, tip = 0;
  for (const Point& p : shapes[0].points) {
    if (std::fabs(p[2]) < 1e-3) {
      ++ring;
      EXPECT_NEAR(std::hypot(p[0] - x, p[1] - y), 7.5, 1e-3);
    } else {
      ++tip;
      EXPECT_NEAR(p[2], 10.5, 1e-3);
      EXPECT_NEAR(p[0], x, 1e-3);
      EXPECT_NEAR(p[1], y, 1e-3);
    }
  }
  EXPECT_GE(ring, 7);
  EXPECT_GE(tip, 1);
}

TEST_F(PropsWorld, TheCranksThreeBlocksLieFlat) {
  const double x = 48, y = 464;
  ExpectBoxes(Drawn(Prop::Crank, x, y), x, y,
              {{"block", 84, {1.5f, -2.5f, 0}, {2.5f, -0.5f, 1}},
               {"block", 100, {-2.5f, -0.5f, 0}, {2.5f, 0.5f, 1}},
               {"block", 100, {-2.5f, 0.5f, 0}, {-1.5f, 2.5f, 1}}},
              1e-4f);
}

// Every prop as the device receives it: each call with its arguments, each draw's kind, count, layout
// and vertex bytes, and each shape's points in world space through the transform in force, folded into
// digests (taken with each shape drawn as its own fans, strips and lists, texture repeat switched
// around it), so that work on the shapes or the kit for speed shows any change it makes.
TEST_F(PropsWorld, EveryPropReachesTheDeviceByteForByteAsBefore) {
  struct Case {
    Prop prop;
    double x, y;
    uint64_t digest;
  } cases[] = {
      {Prop::Well, 2688, 64, 8934874554212058925ull},        {Prop::Table, 544, 1824, 7919632680801105495ull},
      {Prop::TableEaten, 384, 1824, 5583411383652822747ull}, {Prop::Clothesline, 1664, 2816, 5005649790719683188ull},
      {Prop::RedGem, 100, 2528, 17451010979851920174ull},    {Prop::Crank, 48, 464, 5191727651863809904ull},
  };
  uint64_t h = 14695981039346656037ull;
  auto fold = [&h](const void* p, size_t n) {
    for (size_t i = 0; i < n; ++i) h = (h ^ static_cast<const uint8_t*>(p)[i]) * 1099511628211ull;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Props(c.prop).object);
    device.ClearLog();
    h = 14695981039346656037ull;
    for (const Shape& s : Drawn(c.prop, c.x, c.y)) fold(s.points.data(), s.points.size() * sizeof(Point));
    GR_Batch_Flush();
    for (const platform::gfx::RecCall& call : device.calls) {
      const uint32_t words[5] = {static_cast<uint32_t>(call.op), call.a, call.b, call.c, call.d};
      fold(words, sizeof words);
    }
    for (const platform::gfx::RecDraw& d : device.draws) {
      const uint32_t words[4] = {d.type, d.primitiveCount, d.fvf, d.stride};
      fold(words, sizeof words);
      fold(d.vertices.data(), d.vertices.size());
    }
    EXPECT_EQ(h, c.digest);
  }
}

// The gem's Draw, call for call: the colour saved and put back, one part turned over about x through
// its scaled half height, and the open seven-step cone.
TEST(PropsCalls, TheGemsDrawInOrder) {
  boxtest::RecordingHost host;
  boxmodel::Create(host, nullptr, Props(Prop::RedGem).model);
  host.builtins[V::x] = 100;
  host.builtins[V::y] = 2528;
  host.builtins[V::direction] = 0;
  host.colour = 65280;
  host.alpha = 0.5;
  boxmodel::Draw(host, nullptr, nullptr, Props(Prop::RedGem).draw);
  EXPECT_EQ(host.calls.front().fn, F::draw_get_color);
  EXPECT_EQ(host.calls[1].fn, F::draw_get_alpha);
  EXPECT_EQ(boxtest::Trace(host.calls, true),
            "bg(97) colour(16777215) alpha(1) I T(0,0,-5.25) Rx(180) T(0,0,5.25) T(0,0,0) Rz(0) T(100,2528,0) "
            "cone(-7.5,-7.5,10.5,7.5,7.5,0,597,1,1,0,7) I colour(65280) alpha(0.5)");
}

// The tables' writer: texture cells copy their variable as it stands when the row is written, the
// eaten table is the table without its food, and the well's count starts at 0 on every Create.
TEST(PropsCalls, WritersCopyTexturesAndLeaveTheFoodOut) {
  auto cell = [](boxtest::RecordingHost& h, int32_t row, int32_t column) {
    const SValue* v = Value_GetArrayElement(&h.Own(S::shapes), CodeValue_PackIndex(row, column));
    return v != nullptr && CodeValue_Kind(v) == VALUE_REAL ? v->val : NAN;
  };
  boxtest::RecordingHost table, eaten;
  boxmodel::Create(table, nullptr, Props(Prop::Table).model);
  boxmodel::Create(eaten, nullptr, Props(Prop::TableEaten).model);
  EXPECT_EQ(table.Own(S::maxshape).val, 8);
  EXPECT_EQ(eaten.Own(S::maxshape).val, 7);
  EXPECT_EQ(CodeValue_ArrayHeight(&table.Own(S::shapes)), 9);
  EXPECT_EQ(CodeValue_ArrayHeight(&eaten.Own(S::shapes)), 8);
  EXPECT_EQ(table.Own(S::tex_food).val, 87);
  EXPECT_EQ(eaten.Own(S::tex_food).val, 0);  // never written
  for (int32_t r = 0; r < 8; ++r) {
    for (int32_t c = 0; c < 32; ++c) {
      if (c == 2 || c == 4) continue;
      const double a = cell(table, r, c), b = cell(eaten, r, c);
      EXPECT_TRUE(a == b || (std::isnan(a) && std::isnan(b))) << r << "," << c;
    }
  }
  const double textures[] = {-1, 61, 61, 61, 61, 61, 89, 98, 87};
  for (int32_t r = 0; r < 9; ++r) EXPECT_EQ(cell(table, r, 5), textures[r]) << r;

  boxtest::RecordingHost well;
  well.SetReal(S::eaten, 5);
  boxmodel::Create(well, nullptr, Props(Prop::Well).model);
  EXPECT_EQ(well.Own(S::eaten).val, 0);
  EXPECT_EQ(cell(well, 3, 30), 90);  // the small disc's turn about y
  boxtest::RecordingHost gem;
  boxmodel::Create(gem, nullptr, Props(Prop::RedGem).model);
  EXPECT_EQ(cell(gem, 1, 29), 180);  // the gem's turn about x
}

}  // namespace
