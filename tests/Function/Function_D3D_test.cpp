// The 3-D built-ins called as scripts call them: registration, argument conversions, the matrix,
// frustum and light built-ins, and the model file built-ins.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "runner/Code/Code_Error.h"
#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_State.h"
#include "runner/Code/Code_Value.h"
#include "runner/Core/Core_State.h"
#include "runner/File/File_Folders.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/Graphics/Graphics_Matrix.h"
#include "runner/Graphics/Graphics_Quad.h"
#include "runner/Graphics/Graphics_RenderState.h"
#include "runner/Graphics/Graphics_Testing.h"
#include "runner/Memory/Memory_Manager.h"
#include "tests/support/D3DTestSupport.h"
#include "tests/support/TestSupport.h"

using namespace platform::gfx;

namespace {

// As scripts pass them: reals, strings and arrays of reals.
struct Arg {
  enum Kind { Real, String, Array } kind;
  double real = 0;
  std::string text;
  std::vector<double> items;
  Arg(double d) : kind(Real), real(d) {}                            // NOLINT: literals read as reals
  Arg(int i) : kind(Real), real(i) {}                               // NOLINT
  Arg(const char* s) : kind(String), text(s) {}                     // NOLINT
  Arg(std::vector<double> v) : kind(Array), items(std::move(v)) {}  // NOLINT
};

class D3DBuiltins : public test::D3DRecording {
 protected:
  static void SetUpTestSuite() {
    int32_t id = -1;
    if (!Function_Find("d3d_start", &id)) {
      s_first = CodeFunction_Count();
      D3D_RegisterFunctions();
    }
  }
  void SetUp() override {
    test::D3DRecording::SetUp();
    ResetErrors();
  }
  void TearDown() override {
    ResetErrors();
    Value_Free(&result);
    test::D3DRecording::TearDown();
  }
  static void ResetErrors() {
    MEM_FREE(Code_State().errorLast);
    Code_State().errorLast = nullptr;
    Code_State().errorAborting = false;
    Code_State().errorOccurred = false;
    Core_State().newRoom = -1;
  }
  static std::string LastError() { return Code_State().errorLast != nullptr ? Code_State().errorLast : ""; }

  // Calls the built-in and leaves its result in `result`.
  SValue& Call(const char* name, std::vector<Arg> args = {}) {
    int32_t id = -1;
    EXPECT_TRUE(Function_Find(name, &id)) << name;
    std::vector<SValue> values(args.size());
    for (size_t i = 0; i < args.size(); ++i) {
      values[i] = CodeValue_Undefined();
      if (args[i].kind == Arg::Real) CodeValue_SetReal(&values[i], args[i].real);
      if (args[i].kind == Arg::String) CodeValue_SetString(&values[i], args[i].text.c_str());
      if (args[i].kind == Arg::Array) {
        for (size_t k = args[i].items.size(); k-- > 0;) {
          CodeValue_SetReal(Value_ElementForWrite(&values[i], static_cast<int32_t>(k)), args[i].items[k]);
        }
      }
    }
    Value_Free(&result);
    result = CodeValue_Undefined();
    Code_State().currentBuiltin = id;
    CodeFunction_GetEntry(id).function(&result, nullptr, nullptr, static_cast<int32_t>(values.size()), values.data());
    for (SValue& v : values) Value_Free(&v);
    return result;
  }
  double Real() const { return CodeValue_Kind(&result) == VALUE_REAL ? result.val : -999999; }
  std::vector<double> Reals() {
    std::vector<double> out;
    if (CodeValue_Kind(&result) != VALUE_ARRAY || result.arr == nullptr || result.arr->rowCount < 1) return out;
    for (int32_t i = 0; i < result.arr->rows[0].length; ++i) out.push_back(result.arr->rows[0].items[i].val);
    return out;
  }

  static int32_t s_first;
  SValue result = CodeValue_Undefined();
  test::ScopedTestHost host;
  test::ScopedConsoleCapture console;
};
const bool kD3DBuiltinsKept = test::KeepRunnerAcrossTests("D3DBuiltins");
int32_t D3DBuiltins::s_first = 0;

TEST_F(D3DBuiltins, NinetyFourNamesInTheirOrder) {
  struct Row {
    const char* name;
    int32_t args;
  };
  const Row expected[] = {
      {"d3d_start", 0},
      {"d3d_end", 0},
      {"d3d_set_perspective", 1},
      {"d3d_set_hidden", 1},
      {"d3d_set_depth", 1},
      {"d3d_set_lighting", 1},
      {"d3d_set_shading", 1},
      {"d3d_set_fog", 4},
      {"d3d_set_culling", 1},
      {"d3d_set_zwriteenable", 1},
      {"d3d_primitive_begin", 1},
      {"d3d_primitive_begin_texture", 2},
      {"d3d_primitive_end", 0},
      {"d3d_vertex", 3},
      {"d3d_vertex_color", 5},
      {"d3d_vertex_colour", 5},
      {"d3d_vertex_texture", 5},
      {"d3d_vertex_texture_color", 7},
      {"d3d_vertex_texture_colour", 7},
      {"d3d_vertex_normal", 6},
      {"d3d_vertex_normal_color", 8},
      {"d3d_vertex_normal_colour", 8},
      {"d3d_vertex_normal_texture", 8},
      {"d3d_vertex_normal_texture_color", 10},
      {"d3d_vertex_normal_texture_colour", 10},
      {"d3d_draw_block", 9},
      {"d3d_draw_cylinder", 11},
      {"d3d_draw_cone", 11},
      {"d3d_draw_ellipsoid", 10},
      {"d3d_draw_wall", 9},
      {"d3d_draw_floor", 9},
      {"d3d_set_projection", 9},
      {"d3d_set_projection_ext", 13},
      {"d3d_set_projection_ortho", 5},
      {"d3d_set_projection_perspective", 5},
      {"d3d_transform_set_identity", 0},
      {"d3d_transform_set_translation", 3},
      {"d3d_transform_set_scaling", 3},
      {"d3d_transform_set_rotation_x", 1},
      {"d3d_transform_set_rotation_y", 1},
      {"d3d_transform_set_rotation_z", 1},
      {"d3d_transform_set_rotation_axis", 4},
      {"d3d_transform_add_translation", 3},
      {"d3d_transform_add_scaling", 3},
      {"d3d_transform_add_rotation_x", 1},
      {"d3d_transform_add_rotation_y", 1},
      {"d3d_transform_add_rotation_z", 1},
      {"d3d_transform_add_rotation_axis", 4},
      {"d3d_transform_stack_clear", 0},
      {"d3d_transform_stack_empty", 0},
      {"d3d_transform_stack_push", 0},
      {"d3d_transform_stack_pop", 0},
      {"d3d_transform_stack_top", 0},
      {"d3d_transform_stack_discard", 0},
      {"d3d_transform_vertex", 3},
      {"matrix_get", 1},
      {"matrix_set", 2},
      {"matrix_build", 9},
      {"matrix_multiply", 2},
      {"frustum_build", 0},
      {"frustum_test_sphere", 4},
      {"d3d_light_define_ambient", 1},
      {"d3d_light_define_direction", 5},
      {"d3d_light_define_point", 6},
      {"d3d_light_enable", 2},
      {"d3d_model_create", 0},
      {"d3d_model_destroy", 1},
      {"d3d_model_clear", 1},
      {"d3d_model_load", 2},
      {"d3d_model_save", 2},
      {"d3d_model_draw", 5},
      {"d3d_model_primitive_begin", 2},
      {"d3d_model_primitive_end", 1},
      {"d3d_model_vertex", 4},
      {"d3d_model_vertex_color", 6},
      {"d3d_model_vertex_colour", 6},
      {"d3d_model_vertex_texture", 6},
      {"d3d_model_vertex_texture_color", 8},
      {"d3d_model_vertex_texture_colour", 8},
      {"d3d_model_vertex_normal", 7},
      {"d3d_model_vertex_normal_color", 9},
      {"d3d_model_vertex_normal_colour", 9},
      {"d3d_model_vertex_normal_texture", 9},
      {"d3d_model_vertex_normal_texture_color", 11},
      {"d3d_model_vertex_normal_texture_colour", 11},
      {"d3d_model_block", 9},
      {"d3d_model_cylinder", 11},
      {"d3d_model_cone", 11},
      {"d3d_model_ellipsoid", 10},
      {"d3d_model_wall", 9},
      {"d3d_model_floor", 9},
      {"Qovo_EnableAlphaBlend", 1},
      {"draw_enable_alphablend", 1},
      {"draw_texture_flush", 0},
  };
  ASSERT_EQ(sizeof expected / sizeof expected[0], 94u);
  ASSERT_GE(CodeFunction_Count(), s_first + 94);
  for (int32_t i = 0; i < 94; ++i) {
    const SBuiltinFunction& e = CodeFunction_GetEntry(s_first + i);
    EXPECT_STREQ(e.name, expected[i].name) << i;
    EXPECT_EQ(e.argCount, expected[i].args) << expected[i].name;
  }
  // Twin names are one built-in.
  EXPECT_EQ(CodeFunction_GetEntry(s_first + 14).function, CodeFunction_GetEntry(s_first + 15).function);
  EXPECT_EQ(CodeFunction_GetEntry(s_first + 91).function, CodeFunction_GetEntry(s_first + 92).function);
}

TEST_F(D3DBuiltins, ModeSwitchesOnceAndDepthFollowsIt) {
  EXPECT_EQ(Call("d3d_start").val, 1.0);
  EXPECT_TRUE(Graphics_Get3DMode());
  EXPECT_EQ(RenderStateCache::GetRenderState(1), 1u);  // hidden-surface removal came with it
  EXPECT_EQ(Call("d3d_start").val, 1.0);
  Call("d3d_set_depth", {20000});
  EXPECT_EQ(Graphics_GetDrawDepth(), 16000.0f);
  Call("d3d_set_depth", {-12.5});
  EXPECT_EQ(Graphics_GetDrawDepth(), -12.5f);
  EXPECT_EQ(Call("d3d_end").val, 1.0);
  EXPECT_FALSE(Graphics_Get3DMode());
  Call("d3d_set_depth", {100});
  EXPECT_EQ(Graphics_GetDrawDepth(), 0.0f);
}

TEST_F(D3DBuiltins, FogRangeIsTruncatedToSixteenBits) {
  Call("d3d_set_fog", {1, 0xFFFFFF, 10.7, 70000});
  const FogState fog = Graphics_GetFog();
  EXPECT_TRUE(fog.on);
  EXPECT_EQ(fog.start, 10.0f);
  EXPECT_EQ(fog.end, 4464.0f);
  EXPECT_EQ(fog.colour, 0xFFFFFFFFu);
  Call("d3d_set_fog", {0.4, 0, 0, 0});
  EXPECT_FALSE(Graphics_GetFog().on);
}

TEST_F(D3DBuiltins, MatrixBuildCases) {
  struct Case {
    std::vector<Arg> args;
    std::vector<double> expected;
  } cases[] = {
      {{0, 0, 0, 0, 0, 0, 1, 1, 1}, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
      {{5, 6, 7, 0, 0, 0, 2, 3, 4}, {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 5, 6, 7, 1}},
      {{0, 0, 0, 0, 0, 90, 1, 1, 1}, {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
  };
  for (Case& c : cases) {
    Call("matrix_build", c.args);
    const auto got = Reals();
    ASSERT_EQ(got.size(), 16u);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(got[i], c.expected[i], 1e-6) << i;
  }
}

TEST_F(D3DBuiltins, MatricesGoInAndOutAsArraysOfSixteen) {
  std::vector<double> world = {1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 3, 0, 4, 5, 6, 1};
  Call("matrix_set", {2, world});
  Call("matrix_get", {2});
  EXPECT_EQ(Reals(), world);
  Call("d3d_transform_vertex", {1, 1, 1});
  EXPECT_EQ(Reals(), (std::vector<double>{5, 7, 9}));
  Call("matrix_multiply", {world, world});
  EXPECT_EQ(Reals(), (std::vector<double>{1, 0, 0, 0, 0, 4, 0, 0, 0, 0, 9, 0, 8, 15, 24, 1}));
  EXPECT_TRUE(LastError().empty());

  Call("matrix_set", {1, std::vector<double>(15, 1.0)});
  EXPECT_NE(LastError().find("FATAL"), std::string::npos);
  EXPECT_NE(LastError().find("Illegal matrix\n"), std::string::npos);
  Call("matrix_get", {2});
  EXPECT_EQ(Reals(), world);  // unchanged
  struct Bad {
    const char* name;
    std::vector<Arg> args;
    const char* message;
  } bad[] = {
      {"matrix_get", {7}, "Illegal matrix type"},
      {"matrix_get", {"x"}, "Illegal argument type"},
      {"matrix_multiply", {world, 3}, "Illegal argument type"},
      {"matrix_build", {1, 2}, "Illegal argument count or type"},
      {"frustum_build", {1}, "Illegal argument count or type"},
      {"frustum_test_sphere", {1, 2, 3}, "Illegal argument count"},
      {"d3d_transform_vertex", {1, "a", 3}, "Illegal argument type"},
  };
  for (Bad& b : bad) {
    ResetErrors();
    Call(b.name, b.args);
    EXPECT_NE(LastError().find(std::string(b.message) + "\n"), std::string::npos) << b.name << ": " << LastError();
    EXPECT_NE(LastError().find("FATAL"), std::string::npos) << b.name;
  }
}

TEST_F(D3DBuiltins, FrustumTestsSpheresAgainstTheBuiltPlanes) {
  // Before any build the planes reject anything reaching positive coordinates.
  EXPECT_EQ(Call("frustum_test_sphere", {1, 1, 1, 1}).val, 0.0);
  EXPECT_EQ(Call("frustum_test_sphere", {-1, -1, -1, 0}).val, 1.0);
  // Looking down +z from the origin: 90 degrees, square, planes 10 and 1000.
  Call("d3d_set_projection_ext", {0, 0, 0, 0, 0, 1, 0, 1, 0, 90, 1, 10, 1000});
  EXPECT_EQ(Call("frustum_build").val, 0.0);
  EXPECT_EQ(Call("frustum_test_sphere", {0, 0, 500, 1}).val, 1.0);
  EXPECT_EQ(Call("frustum_test_sphere", {0, 0, 8, 5}).val, 1.0);        // behind near, reaching across it
  EXPECT_EQ(Call("frustum_test_sphere", {0, 0, 8, 1}).val, 0.0);        // wholly behind near
  EXPECT_EQ(Call("frustum_test_sphere", {-600, 0, 500, 50}).val, 0.0);  // wholly left
  EXPECT_EQ(Call("frustum_test_sphere", {0, 0, 1100, 50}).val, 0.0);    // beyond far
}

// Each projection built-in leaves its planes, its kind and the sprite-culling switch as the fog range
// and the sprite drawing read them, and the view area as it was.
TEST_F(D3DBuiltins, ProjectionsRecordTheirPlanesKindAndCulling) {
  struct Case {
    const char* name;
    std::vector<Arg> args;
    float nearPlane, farPlane;
    bool orthographic, cullingOff;
  };
  const Case cases[] = {
      {"d3d_set_projection_ortho", {0, 0, 64, 48, 0}, 1.0f, 32000.0f, true, true},
      {"d3d_set_projection_ext", {0, 0, 0, 0, 0, 1, 0, 1, 0, 90, 1, 10, 1000}, 10.0f, 1000.0f, false, false},
      {"d3d_set_projection_ortho", {0, 0, 64, 48, 0}, 1.0f, 32000.0f, true, true},
      {"d3d_set_projection_perspective", {0, 0, 64, 48, 0}, 1.0f, 32000.0f, false, false},
  };
  // None of them moves the view area the room drawing set.
  GR_ComputeViewArea(5, 5, 50, 40, 0);
  const IntRect area = Graphics_GetViewArea();
  for (const Case& c : cases) {
    Call(c.name, c.args);
    const IntRect now = Graphics_GetViewArea();
    EXPECT_TRUE(now.left == area.left && now.top == area.top && now.right == area.right && now.bottom == area.bottom)
        << c.name;
    const ProjectionInfo p = Graphics_GetProjectionInfo();
    EXPECT_EQ(p.nearPlane, c.nearPlane) << c.name;
    EXPECT_EQ(p.farPlane, c.farPlane) << c.name;
    EXPECT_EQ(p.orthographic, c.orthographic) << c.name;
    EXPECT_EQ(Graphics_GetSpriteCullingOff(), c.cullingOff) << c.name;
  }
}

TEST_F(D3DBuiltins, LightsFillTheShaderTablesAndTheDevice) {
  EXPECT_EQ(Call("d3d_light_define_direction", {1, 0, 0, -2, 0x0000FF}).val, -1.0);
  const ShaderLightState& s = Graphics_LightsGetShaderState();
  EXPECT_EQ(s.direction[1][2], 1.0f);
  EXPECT_EQ(s.direction[1][3], 1.0f);
  EXPECT_EQ(s.colour[1][0], 1.0f);
  EXPECT_EQ(s.colour[1][3], 1.0f);
  EXPECT_EQ(device.State().lights[1].direction.z, -1.0f);  // normalised
  Call("d3d_light_define_point", {2, 10, 20, 30, 100, 0x00FF00});
  EXPECT_EQ(s.positionRange[2][3], 100.0f);
  EXPECT_EQ(s.direction[2][3], 0.0f);
  EXPECT_EQ(device.State().lights[2].type, static_cast<uint32_t>(LIGHT_POINT));
  Call("d3d_light_enable", {2, 1});
  EXPECT_EQ(s.enabled[2], 1.0f);
  Call("d3d_light_define_ambient", {0x102030});
  EXPECT_EQ(s.ambient, 0x102030u);
  Call("d3d_set_lighting", {1});
  EXPECT_TRUE(s.lighting);
  EXPECT_TRUE(LastError().empty());

  // Index 8 is refused (not taken modulo 8), without a fatal error and with the tables unchanged.
  const ShaderLightState before = s;
  EXPECT_EQ(Call("d3d_light_define_direction", {8, 1, 0, 0, 0xFFFFFF}).val, -1.0);
  EXPECT_NE(LastError().find("Light index out of range - must be between 0 and 7 (inclusive)"), std::string::npos);
  EXPECT_EQ(LastError().find("FATAL"), std::string::npos);
  EXPECT_EQ(std::memcmp(&before, &s, sizeof s), 0);
  EXPECT_EQ(device.State().lights[0].diffuse.r, 0.0f);

  // A zero direction lights nothing rather than turning into NaNs.
  Call("d3d_light_define_direction", {3, 0, 0, 0, 0xFFFFFF});
  EXPECT_EQ(s.direction[3][0], 0.0f);
  EXPECT_FALSE(std::isnan(device.State().lights[3].direction.x));
}

TEST_F(D3DBuiltins, AlphaBlendSwitchChecksItsArgument) {
  Call("draw_enable_alphablend", {0});
  EXPECT_EQ(RenderStateCache::GetRenderState(12), 0u);
  EXPECT_EQ(Real(), 0.0);
  Call("Qovo_EnableAlphaBlend", {1.9});
  EXPECT_EQ(RenderStateCache::GetRenderState(12), 1u);
  Call("draw_enable_alphablend", {"yes"});
  EXPECT_NE(LastError().find("Illegal argument type: true/false expected"), std::string::npos);
  ResetErrors();
  Call("draw_enable_alphablend", {1, 2});
  EXPECT_NE(LastError().find("Illegal argument count"), std::string::npos);
  EXPECT_EQ(LastError().find("FATAL"), std::string::npos);
}

TEST_F(D3DBuiltins, ModelsSaveToAndLoadFromTheSaveArea) {
  test::TempDir dir;
  File_SetSaveArea(dir.path().c_str());
  const double id = Call("d3d_model_create").val;
  Call("d3d_model_cylinder", {id, 0, 0, 0, 1, 1, 1, 1, 1, 0.5, 24.5});
  Call("d3d_model_vertex_colour", {id, 1, 2, 3, 255.6, 0.5});
  EXPECT_EQ(Call("d3d_model_save", {id, "models/one.txt"}).val, -1.0);
  const std::string text = test::ReadFile(dir.File("models/one.txt"));
  EXPECT_NE(text.find("11     0.0000     0.0000     0.0000     1.0000     1.0000     1.0000     1.0000     1.0000"
                      "     1.0000    24.0000\r\n"),
            std::string::npos)
      << text;  // closed from 0.5, steps rounded half to even
  EXPECT_NE(text.find("3     1.0000     2.0000     3.0000   256.0000     0.5000"), std::string::npos) << text;

  const double other = Call("d3d_model_create").val;
  EXPECT_EQ(Call("d3d_model_load", {other, "models/one.txt"}).val, 1.0);
  EXPECT_EQ(GraphicsModel3D_Get(static_cast<int32_t>(other))->commandCount, 2);
  EXPECT_EQ(Call("d3d_model_load", {other, "nothing.txt"}).val, 0.0);
  EXPECT_NE(console.text.find("d3d_model_load - unable to find file nothing.txt\n"), std::string::npos);
  EXPECT_EQ(Call("d3d_model_load", {other, "no\x1b[2J\r\nthing\xc0.txt"}).val, 0.0);
  EXPECT_NE(console.text.find("d3d_model_load - unable to find file no\\x1b[2J\\r\\nthing\\xc0.txt\n"),
            std::string::npos)
      << console.text;
  EXPECT_EQ(Call("d3d_model_load", {other, 3}).val, -1.0);
  EXPECT_EQ(Call("d3d_model_load", {other, "../../etc/passwd"}).val, 0.0);
  // A file that is found answers 1 whatever it holds; one that is not a model leaves the model empty.
  std::FILE* bad = std::fopen(dir.File("models/bad.txt").c_str(), "wb");
  ASSERT_NE(bad, nullptr);
  std::fputs("101\r\n1\r\n2 1 2 3\r\n", bad);
  std::fclose(bad);
  console.text.clear();
  EXPECT_EQ(Call("d3d_model_load", {other, "models/bad.txt"}).val, 1.0);
  EXPECT_EQ(GraphicsModel3D_Get(static_cast<int32_t>(other))->commandCount, 0);
  EXPECT_EQ(console.text, "");
  // Names that leave the save area are refused, for saving too; every save answers -1, also one whose
  // arguments are of the wrong kinds.
  const std::vector<std::vector<Arg>> saves = {{id, "../escaped.txt"}, {id, 3}, {"a", "b.txt"}};
  for (const std::vector<Arg>& args : saves) {
    Call("d3d_model_save", args);
    EXPECT_EQ(Real(), -1.0) << args[0].text << args[1].text;
  }
  EXPECT_TRUE(test::ReadFile(dir.path() + "/../escaped.txt").empty());
  File_ResetFolders();
}

}  // namespace
